// tests/report/fake_log_platform.h
// An in-memory LogPlatform: files and folders in maps, an environment, a
// fixed clock and names, and switches to make opening or writing fail. It
// counts every file operation so a test can see that none happened.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "report/log_platform.h"
#include "report/log_settings.h"

namespace zorva::test {

// Answers every query from public fields that a test sets beforehand: environment, documents
// folder, computer and user names, clock and OS version. Each method that touches a file
// increments fileOperations, and OpenAppend also increments openCalls, so a test can prove that
// nothing was opened. Streams from OpenAppend append into the owner's files map under their path
// and keep a reference to the owner, so the platform must outlive them. A folder or file can only
// be made where its parent is in folders, unless the parent is a drive root.
class FakeLogPlatform final : public report::LogPlatform {
public:
    bool GetEnvironment(const std::string& name, std::string* value) const override
    {
        auto it = environment.find(name);
        if (it == environment.end())
            return false;
        *value = it->second;
        return true;
    }
    bool DocumentsFolder(std::string* folder) const override
    {
        if (documents.empty())
            return false;
        *folder = documents;
        return true;
    }
    bool IsFolder(const std::string& path) const override { return folders.count(path) != 0; }
    bool Exists(const std::string& path) const override { return folders.count(path) != 0 || files.count(path) != 0; }
    bool CreateFolder(const std::string& path) override
    {
        ++fileOperations;
        const size_t slash = path.find_last_of('\\');
        // A slash at index 2 or lower, as in "C:\x", means the parent is a drive root, which is
        // taken to exist; for "C:\logs\a" the slash is at 7, so "C:\logs" must exist.
        if (slash != std::string::npos && slash > 2 && folders.count(path.substr(0, slash)) == 0)
            return false;  // the parent must exist
        folders.insert(path);
        createdFolders.push_back(path);
        return true;
    }

    class Stream final : public report::LogStream {
    public:
        Stream(FakeLogPlatform& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
        bool Write(const char* data, size_t length) override
        {
            ++owner_.fileOperations;
            if (owner_.failWrites)
                return false;
            owner_.files[path_].append(data, length);
            return true;
        }
        bool Flush() override { return true; }

    private:
        FakeLogPlatform& owner_;
        std::string path_;
    };

    std::unique_ptr<report::LogStream> OpenAppend(const std::string& path, uint32_t* error) override
    {
        ++fileOperations;
        ++openCalls;
        const size_t slash = path.find_last_of('\\');
        const bool parentMissing = slash != std::string::npos && slash > 2 && folders.count(path.substr(0, slash)) == 0;
        if (folders.count(path) != 0 || unopenable.count(path) != 0 || parentMissing) {
            *error = folders.count(path) != 0 ? 5u : 3u;
            return nullptr;
        }
        // operator[] adds an empty entry, so the file exists after opening even if nothing is
        // written.
        files[path];  // created when missing
        return std::make_unique<Stream>(*this, path);
    }
    bool Truncate(const std::string& path) override
    {
        ++fileOperations;
        // Also creates an empty entry when the file is missing.
        files[path].clear();
        return true;
    }
    bool FileLength(const std::string& path, uint64_t* length) override
    {
        ++fileOperations;
        auto it = files.find(path);
        if (it == files.end())
            return false;
        *length = it->second.size();
        return true;
    }
    bool ReadRange(const std::string& path, uint64_t offset, size_t length, std::string* bytes) override
    {
        ++fileOperations;
        auto it = files.find(path);
        // The whole range must lie inside the file; a read past the end fails instead of returning
        // fewer bytes.
        if (it == files.end() || offset + length > it->second.size())
            return false;
        *bytes = it->second.substr(static_cast<size_t>(offset), length);
        return true;
    }
    // As the real platform does it: a temporary file next to the target takes
    // the bytes and then the target's place; a failed write throws it away.
    bool Rewrite(const std::string& path, const std::string& bytes) override
    {
        ++fileOperations;
        // The temporary file sits in the target's folder: "C:\logs\zorva32w.log" gives
        // "C:\logs\zv.tmp"; with no backslash, npos + 1 is 0 and the name is just "zv.tmp".
        const std::string temporary = path.substr(0, path.find_last_of('\\') + 1) + "zv.tmp";
        // With the default npos limit the whole text is copied; a shorter limit leaves an
        // incomplete temporary file, which is erased while the target keeps its old bytes.
        files[temporary] = bytes.substr(0, rewriteWriteLimit);
        if (bytes.size() > rewriteWriteLimit) {
            files.erase(temporary);
            return false;
        }
        files[path] = files[temporary];
        files.erase(temporary);
        return true;
    }
    std::string SystemErrorText(uint32_t error) const override { return "system error " + std::to_string(error); }
    // A small piece of code page 1252 to 437: enough to see the conversion.
    std::string ToOem(const std::string& text) const override
    {
        std::string out = text;
        for (char& c : out) {
            if (static_cast<unsigned char>(c) == 0xE9)
                c = static_cast<char>(0x82);  // e acute
            else if (static_cast<unsigned char>(c) == 0xFC)
                c = static_cast<char>(0x81);  // u umlaut
        }
        return out;
    }
    report::LocalDateTime Now() const override { return now; }
    bool ComputerName(std::string* name) const override
    {
        if (computer.empty())
            return false;
        *name = computer;
        return true;
    }
    bool UserName(std::string* name) const override
    {
        if (user.empty())
            return false;
        *name = user;
        return true;
    }
    report::OsVersionData OsVersion() const override { return version; }

    std::map<std::string, std::string> environment;
    std::string documents;
    // The program and log folders exist from the start, so the default log path's parent is
    // present.
    std::set<std::string> folders{"C:\\prog", "C:\\logs"};
    std::set<std::string> unopenable;
    std::map<std::string, std::string> files;
    std::vector<std::string> createdFolders;
    bool failWrites = false;
    // Rewrite's write stops after this many bytes (a full disk): the
    // temporary file is incomplete and is thrown away.
    size_t rewriteWriteLimit = std::string::npos;
    int fileOperations = 0;
    int openCalls = 0;
    report::LocalDateTime now{2026, 1, 31, 8, 5, 9};
    std::string computer = "DESK";
    std::string user = "anna";
    // The header test expects its operating-system line to be built from these values.
    report::OsVersionData version = [] {
        report::OsVersionData v;
        v.extended = true;
        v.platformId = report::kPlatformNt;
        v.major = 5;
        v.minor = 1;
        v.build = 2600;
        v.servicePack = "Service Pack 3";
        return v;
    }();
};

// Log settings held by the test.
class FakeLogSettings final : public report::LogSettingsAccess {
public:
    // Read hands out a copy, so a test's change reaches the log only at its next read; SetFileName
    // is how the log stores a fallback name back into the settings.
    report::LogOptions Read() const override { return options; }
    void SetFileName(const std::string& fileName) override { options.fileName = fileName; }
    report::LogOptions options = [] {
        report::LogOptions o;
        o.fileName = "C:\\logs\\zorva32w.log";
        o.defaultFileName = "%USERPROFILE%\\Zorvalab\\zorva32w.log";
        o.oem = false;
        return o;
    }();
};

}  // namespace zorva::test
