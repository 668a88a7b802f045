// tests/report/fake_alert_file_system.h
// An in-memory AlertFileSystem: folders and files in maps, every call
// recorded, and switches that make a step fail. Names compare as written
// (the writer makes lowercase names only).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "report/alert_file_system.h"

namespace zorva::test {

// Stands in for the file system in the writer tests. Folders live in a set and files in a map from
// full path to content, and each method first records a call line such as "create <path>".
// CreateNew and RenameNew report an existing file or folder at the target as kNameTaken before
// they check the fail switches, a missing parent or a missing source, which give kFailed. So a
// taken name is reported even while failing is switched on. EnsureFolder fails when a file holds
// the folder's name.
class FakeAlertFileSystem final : public report::AlertFileSystem {
public:
    bool EnsureFolder(const std::string& folder) override
    {
        calls.push_back("folder " + folder);
        if (failFolder || files.count(folder) != 0)
            return false;
        folders.insert(folder);
        return true;
    }
    report::AlertFileStep CreateNew(const std::string& path, const std::string& bytes) override
    {
        calls.push_back("create " + path);
        if (files.count(path) != 0 || folders.count(path) != 0)
            return report::AlertFileStep::kNameTaken;
        if (failCreate || folders.count(FolderOf(path)) == 0)
            return report::AlertFileStep::kFailed;
        files[path] = bytes;
        return report::AlertFileStep::kDone;
    }
    report::AlertFileStep RenameNew(const std::string& from, const std::string& to) override
    {
        calls.push_back("rename " + to);
        if (files.count(to) != 0 || folders.count(to) != 0)
            return report::AlertFileStep::kNameTaken;
        if (failRename || files.count(from) == 0)
            return report::AlertFileStep::kFailed;
        files[to] = files[from];
        files.erase(from);
        return report::AlertFileStep::kDone;
    }
    void Remove(const std::string& path) override
    {
        calls.push_back("remove " + path);
        files.erase(path);
    }

    // Cuts at the last backslash: "C:\alerts\a.alr" gives "C:\alerts"; a path with no backslash
    // comes back whole, because substr with npos takes everything.
    static std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

    // The files of `folder` (names without the folder).
    std::vector<std::string> NamesIn(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& file : files)
            if (FolderOf(file.first) == folder)
                names.push_back(file.first.substr(folder.size() + 1));
        return names;
    }

    int CallsStartingWith(const std::string& start) const
    {
        int count = 0;
        for (const std::string& call : calls)
            count += call.compare(0, start.size(), start) == 0 ? 1 : 0;
        return count;
    }

    std::set<std::string> folders;
    std::map<std::string, std::string> files;
    std::vector<std::string> calls;
    bool failFolder = false;
    bool failCreate = false;
    bool failRename = false;
};

}  // namespace zorva::test
