// tests/config/command_line/fake_command_line_system.h
// An in-memory system for the command line: files and folders (names
// compare without regard to case), a settable clock, and records of what
// the shell and the program starter were asked to do.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/command_line/command_line_system.h"

namespace zorva::config::testing {

// While it is alive, it installs itself as the command line system through SetCommandLineSystem
// and reinstalls the previous one when destroyed, so fakes must be destroyed in reverse order of
// creation. Copying is deleted because a copy would restore the previous system a second time.
class FakeCommandLineSystem final : public CommandLineSystem {
public:
    FakeCommandLineSystem() : previous_(SetCommandLineSystem(this)) {}
    ~FakeCommandLineSystem() override { SetCommandLineSystem(previous_); }
    FakeCommandLineSystem(const FakeCommandLineSystem&) = delete;
    FakeCommandLineSystem& operator=(const FakeCommandLineSystem&) = delete;

    // Stored under the lowercased key, so "C:\A.LST" and "c:\a.lst" address the same entry, and a
    // later PutFile to either name replaces the bytes.
    void PutFile(const std::string& path, const std::string& bytes) { files[Key(path)] = bytes; }
    bool HasFile(const std::string& path) const { return files.count(Key(path)) != 0; }
    std::string File(const std::string& path) const
    {
        auto found = files.find(Key(path));
        return found == files.end() ? std::string() : found->second;
    }
    void AddFolder(const std::string& path) { folders.insert(Key(path)); }

    bool Exists(const std::string& path) const override { return HasFile(path) || IsFolder(path); }
    bool IsFolder(const std::string& path) const override { return folders.count(Key(path)) != 0; }
    bool ReadWholeFile(const std::string& path, std::string* bytes) const override
    {
        auto found = files.find(Key(path));
        if (found == files.end())
            return false;
        *bytes = found->second;
        return true;
    }
    // The path is recorded as given, before its case is folded and whether or not a file was
    // there. The result reports whether an entry was actually erased.
    bool RemoveFile(const std::string& path) override
    {
        deleted.push_back(path);
        return files.erase(Key(path)) != 0;
    }
    // Always succeeds and replaces any earlier bytes, which matches a file that is opened anew
    // rather than appended to.
    bool RewriteFile(const std::string& path, const std::string& bytes) override
    {
        PutFile(path, bytes);
        return true;
    }
    std::string TemporaryFolder() const override { return temporaryFolder; }
    LocalDateTime Now() const override { return now; }
    bool OpenWithShell(const std::string& path) override
    {
        opened.push_back(path);
        return shellWorks;
    }
    bool StartProgram(const std::string& path, const std::string& arguments) override
    {
        started.emplace_back(path, arguments);
        return programStarts;
    }

    // The containers are public so tests can set and inspect them directly. Entries in files and
    // folders must be inserted already lowercased, because every lookup goes through Key.
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    // Ends in a backslash, like the real temporary folder, so callers can append a file name
    // directly.
    std::string temporaryFolder = "C:\\Temp\\";
    // A fixed local time that tests can overwrite before the code reads the clock.
    LocalDateTime now{2026, 3, 10, 14, 30, 0};
    bool shellWorks = true;
    bool programStarts = true;
    std::vector<std::string> deleted;
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> started;

private:
    // Folds only the ASCII letters A to Z; every other byte is kept as it is.
    static std::string Key(std::string path)
    {
        for (char& c : path) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return path;
    }

    // The system that was installed before this one, put back by the destructor.
    CommandLineSystem* previous_;
};

}  // namespace zorva::config::testing
