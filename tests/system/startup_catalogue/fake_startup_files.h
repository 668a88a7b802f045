// tests/system/startup_catalogue/fake_startup_files.h
// Files and folders in memory for path extraction: paths compared in lower
// case, environment variables from a table, the program search over a list
// of folders (the system directory first), file contents for shortcuts.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/text_case.h"
#include "system/startup_catalogue/startup_files.h"

namespace zorva::startup::test {

// RecordedSources::SystemDirectory reports this same folder, so the sources and the files agree on
// where the system directory is.
constexpr char kSystemDirectory[] = "c:\\windows\\system32";

class FakeStartupFiles : public StartupFiles {
public:
    FakeStartupFiles()
    {
        // Names are stored in lower case with their percent signs, because ExpandEnvironment looks
        // for them in a lowered copy of the text; a name added with capitals would never match.
        variables["%systemroot%"] = "c:\\windows";
        variables["%windir%"] = "c:\\windows";
        variables["%sysdir%"] = kSystemDirectory;
        // Searched in this order, so a program found in both folders resolves to the system
        // directory's copy.
        searchFolders = {kSystemDirectory, "c:\\windows"};
    }
    void AddFile(const std::string& path, const std::string& content = {}) { files[LowerAscii(path)] = content; }
    void AddFolder(const std::string& path) { folders.insert(LowerAscii(path)); }

    bool IsFile(const std::string& path) override
    {
        // Counts every test, found or not, so a test can check how many lookups a reader made.
        ++fileTests;
        return files.count(LowerAscii(path)) != 0;
    }
    bool IsDirectory(const std::string& path) override { return folders.count(LowerAscii(path)) != 0; }
    std::string ExpandEnvironment(const std::string& text) override
    {
        std::string result = text;
        // Variables are applied in the map's alphabetical order, and each occurrence is matched in
        // any case: "%SystemRoot%\\a.exe" becomes "c:\\windows\\a.exe".
        for (const auto& [name, value] : variables) {
            for (size_t at = LowerAscii(result).find(name); at != std::string::npos; at = LowerAscii(result).find(name))
                result.replace(at, name.size(), value);
        }
        return result;
    }
    std::string SearchFile(const std::string& name) override
    {
        searched.push_back(name);
        // A name with a folder in it is a path, not something to search for; it is still recorded
        // in `searched`.
        if (name.find('\\') != std::string::npos)
            return {};
        for (const std::string& folder : searchFolders) {
            // The result keeps the folder's spelling and the name as given.
            if (files.count(LowerAscii(folder + "\\" + name)))
                return folder + "\\" + name;
        }
        return {};
    }
    std::string FullLongPath(const std::string& path) override
    {
        const auto it = longNames.find(LowerAscii(path));
        // Paths without an entry come back unchanged.
        return it == longNames.end() ? path : it->second;
    }
    std::string ReadFileStart(const std::string& path, size_t length) override
    {
        const auto it = files.find(LowerAscii(path));
        // A missing file and an empty one both give an empty string.
        return it == files.end() ? std::string() : it->second.substr(0, length);
    }

    std::map<std::string, std::string> files;  // path -> content
    std::set<std::string> folders;
    std::map<std::string, std::string> variables;  // "%name%" -> value
    std::map<std::string, std::string> longNames;  // short path -> long path
    std::vector<std::string> searchFolders;
    std::vector<std::string> searched;
    long fileTests = 0;
};

}  // namespace zorva::startup::test
