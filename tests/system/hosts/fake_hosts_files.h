// tests/system/hosts/fake_hosts_files.h
// An in-memory file system for the HOSTS check and restore: files by full
// path, folders, read-only marks, and one switch per operation that makes it
// fail the way a disk or another program can.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "system/hosts/hosts_files.h"

namespace zorva::hosts::test {

// Paths are matched as exact strings, with no folding of case or separators. Every switch and set
// is public, so a test arranges the state directly.
class FakeHostsFiles : public HostsFiles {
public:
    // A file too long to keep in memory: `head`, then `fill` up to `length` bytes.
    struct LongFile {
        std::string head;
        char fill;
        size_t length;
    };

    // The largest limit ever asked for is kept before anything else. An unreadable mark wins over
    // both maps, and a long file shadows a regular file of the same path. For a long file with
    // head "# ", fill 'x', length 100 and limit 10, the answer is "# " followed by eight 'x'.
    bool ReadHead(const std::string& path, size_t limit, std::string* text) override
    {
        largestReadLimit = std::max(largestReadLimit, limit);
        if (unreadable.count(path) != 0)
            return false;
        const auto longFile = longFiles.find(path);
        if (longFile != longFiles.end()) {
            const size_t length = std::min(limit, longFile->second.length);
            *text = longFile->second.head.substr(0, length);
            text->append(length - text->size(), longFile->second.fill);
            return true;
        }
        const auto file = files.find(path);
        if (file == files.end())
            return false;
        *text = file->second.substr(0, limit);
        return true;
    }
    // Only `files` and `folders` count, so a path that exists only in `longFiles` does not exist
    // here.
    bool Exists(const std::string& path) override { return files.count(path) != 0 || folders.count(path) != 0; }
    bool FolderExists(const std::string& path) override { return folders.count(path) != 0; }
    // Fails when the path is already a file or a folder, as well as under `failCreateFolder`.
    bool CreateFolder(const std::string& path) override
    {
        if (failCreateFolder || Exists(path))
            return false;
        folders.insert(path);
        return true;
    }
    bool IsReadOnly(const std::string& path) override { return readOnly.count(path) != 0; }
    // Never overwrites: an existing target, or a missing source, fails before anything is copied.
    // With `copyBreaksOff`, half the bytes stay at the target and the call fails. With
    // `copyAlters`, the copy gains an extra "x" but still reports success.
    bool CopyToNewFile(const std::string& source, const std::string& target) override
    {
        if (files.count(source) == 0 || Exists(target))
            return false;
        const std::string& bytes = files[source];
        if (copyBreaksOff) {
            files[target] = bytes.substr(0, bytes.size() / 2);  // what a full disk leaves
            return false;
        }
        files[target] = copyAlters ? bytes + "x" : bytes;
        return true;
    }
    // A missing file on either side counts as different content.
    bool SameContent(const std::string& first, const std::string& second) override
    {
        return files.count(first) != 0 && files.count(second) != 0 && files[first] == files[second];
    }
    // Under `failWrite`, the first 10 bytes are left behind and the call reports failure.
    bool WriteNewFile(const std::string& path, const std::string& bytes) override
    {
        if (Exists(path))
            return false;
        files[path] = failWrite ? bytes.substr(0, 10) : bytes;
        return !failWrite;
    }
    // Moves the replacement onto the target, which need not exist yet, and removes the
    // replacement. A read-only target refuses the move.
    bool Replace(const std::string& replacement, const std::string& target) override
    {
        if (failReplace || readOnly.count(target) != 0 || files.count(replacement) == 0)
            return false;
        files[target] = files[replacement];
        files.erase(replacement);
        return true;
    }
    // Fails for a read-only path or one that is absent.
    bool Delete(const std::string& path) override
    {
        if (readOnly.count(path) != 0)
            return false;
        return files.erase(path) != 0;
    }
    // Creates the file when it is absent. It ignores read-only marks and never fails.
    bool AppendText(const std::string& path, const std::string& text) override
    {
        files[path] += text;
        return true;
    }

    std::map<std::string, std::string> files;
    std::map<std::string, LongFile> longFiles;
    std::set<std::string> folders;
    std::set<std::string> readOnly;
    std::set<std::string> unreadable;
    bool failCreateFolder = false;
    bool copyBreaksOff = false;
    bool copyAlters = false;
    bool failWrite = false;
    bool failReplace = false;
    // Only grows, so it shows the widest read across every call.
    size_t largestReadLimit = 0;
};

}  // namespace zorva::hosts::test
