// tests/core/jobs/memory_files.h
// The temporary-file lists' files held in memory, for the list logic.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/jobs/temp_file_lists.h"

namespace zorva::jobs::test {

// Implements TempFileSystem as a map from path to text, so the temporary-list logic runs without a
// disk. The public members let a test seed files, mark paths that refuse deletion, and read back
// which deletions actually happened.
class MemoryFiles final : public TempFileSystem {
public:
    bool Exists(const std::string& path) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        // A path exists only while it has an entry in files, whatever its text, including empty
        // text.
        return files.count(path) != 0;
    }
    bool ReadText(const std::string& path, std::string* text) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        // On a miss, text is left untouched and false is returned.
        auto found = files.find(path);
        if (found == files.end())
            return false;
        *text = found->second;
        return true;
    }
    bool WriteText(const std::string& path, const std::string& text) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Writing always succeeds, and it replaces any earlier text at that path.
        files[path] = text;
        return true;
    }
    // A path with any entry in locked, whatever its bool, is skipped without error. Only an erase
    // that removed a file is appended to deleted, so deleted lists real removals in the order they
    // happened.
    void Delete(const std::string& path) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (locked.count(path) != 0)
            return;
        if (files.erase(path) != 0)
            deleted.push_back(path);
    }

    std::map<std::string, std::string> files;
    std::map<std::string, bool> locked;  // files that refuse deletion (still open elsewhere)
    std::vector<std::string> deleted;

private:
    // Serialises the four overrides, which the task thread and the test thread call at the same
    // time. The public members are read by tests directly, without taking it.
    std::mutex lock_;
};

}  // namespace zorva::jobs::test
