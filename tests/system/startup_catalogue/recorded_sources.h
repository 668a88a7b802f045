// tests/system/startup_catalogue/recorded_sources.h
// The catalogue's other sources answered from lists a test fills (as a
// recorded answer of the platform), and other users' hives from a table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "system/profiles/user_hives.h"
#include "system/startup_catalogue/startup_sources.h"
#include "tests/system/startup_catalogue/fake_startup_files.h"

namespace zorva::startup::test {

class RecordedSources : public StartupSources {
public:
    // The folder is set even when the answer is false, so a reader must check the result, not the
    // string.
    bool SystemDirectory(std::string* folder) override
    {
        *folder = kSystemDirectory;
        return hasSystemDirectory;
    }
    long long Now() override { return now; }
    std::vector<AutorunFile> AutorunFiles() override { return autorunFiles; }
    // Always succeeds; the test controls only the list.
    bool ProcessModules(std::vector<ProcessModule>* modules) override
    {
        *modules = processes;
        return true;
    }
    bool IniEntries(std::vector<std::string>* values) override
    {
        *values = iniEntries;
        return true;
    }
    bool StartupFolders(std::string* user, std::string* common) override
    {
        *user = userStartup;
        *common = commonStartup;
        return true;
    }
    // Looked up by exact spelling, unlike the lower-case paths of FakeStartupFiles; an unknown
    // folder lists no files.
    std::vector<std::string> FolderFiles(const std::string& folder) override
    {
        const auto it = folderFiles.find(folder);
        return it == folderFiles.end() ? std::vector<std::string>() : it->second;
    }
    // The paths are handed over even when `tasksAnswer` is false, so a test can check that a
    // failed answer's list is ignored.
    bool ScheduledTaskPaths(std::vector<std::string>* paths) override
    {
        *paths = taskPaths;
        return tasksAnswer;
    }
    bool ServiceImagePaths(std::vector<std::string>* paths) override
    {
        *paths = servicePaths;
        return true;
    }
    // Every call is recorded in order, for tests that check how progress advanced.
    void Progress(int range, int position) override { progress.push_back({range, position}); }

    bool hasSystemDirectory = true;
    // Fixed, so times the catalogue derives from it are the same in every run.
    long long now = 1700000000;
    std::vector<AutorunFile> autorunFiles;
    std::vector<ProcessModule> processes;
    std::vector<std::string> iniEntries;
    std::string userStartup = "c:\\users\\me\\startup";
    std::string commonStartup = "c:\\users\\all\\startup";
    std::map<std::string, std::vector<std::string>> folderFiles;
    std::vector<std::string> taskPaths;
    bool tasksAnswer = true;
    std::vector<std::string> servicePaths;
    std::vector<std::pair<int, int>> progress;
};

// Other users: name -> (opened key, USERPROFILE).
class TableUserHives : public profiles::UserHives {
public:
    // The key a test hands out for that user's hive and the folder that replaces %USERPROFILE% in
    // their paths.
    struct Profile {
        profiles::HiveKey key;
        std::string profileDirectory;
    };
    // Nothing is reread; the count lets a test check that the hives were refreshed.
    void Refresh() override { ++refreshes; }
    // 0 stands for a user with no entry.
    profiles::HiveKey KeyOf(const std::string& name) override
    {
        const auto it = profiles.find(name);
        return it == profiles.end() ? 0 : it->second.key;
    }
    // The first profile holding that key expands the text; false only when no profile has it.
    bool ExpandForKey(profiles::HiveKey key, std::string* text) override
    {
        for (const auto& entry : profiles) {
            if (entry.second.key == key)
                return Expand(entry.second, text);
        }
        return false;
    }
    bool ExpandForName(const std::string& name, std::string* text) override
    {
        const auto it = profiles.find(name);
        return it != profiles.end() && Expand(it->second, text);
    }
    std::string CurrentUserSid() override { return currentSid; }

    std::map<std::string, Profile> profiles;
    std::string currentSid;
    int refreshes = 0;

private:
    static bool Expand(const Profile& profile, std::string* text)
    {
        const size_t at = LowerAscii(*text).find("%userprofile%");
        if (at != std::string::npos)
            text->replace(at, 13, profile.profileDirectory);
        return true;
    }
};

}  // namespace zorva::startup::test
