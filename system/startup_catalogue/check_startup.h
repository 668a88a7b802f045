// system/startup_catalogue/check_startup.h
// CCheckStartup: the startup catalogue. It lists every file that Windows
// starts by itself (registry table, autorun.inf files, running processes,
// INI entries, startup folders, scheduled tasks, services) with the registry
// references that make it start, one element per file. The "Startup objects"
// scan target scans exactly these files; when one is malicious, the registry
// cure removes or repairs its references. The platform comes through three
// seams (registry, files, other sources) and the other users' hives through
// profiles::UserHives. The catalogue has no lock: its owner keeps readers
// away while it enumerates. Platform-independent.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "system/profiles/user_hives.h"
#include "system/startup_catalogue/cure_record.h"
#include "system/startup_catalogue/startup_files.h"
#include "system/startup_catalogue/startup_locations.h"
#include "system/startup_catalogue/startup_paths.h"
#include "system/startup_catalogue/startup_registry.h"
#include "system/startup_catalogue/startup_sources.h"

namespace zorva::startup {

// One file of the catalogue. (Named _ListCatchObjects in older texts; a name
// starting with an underscore and a capital is reserved in C++.)
struct ListCatchObjects {
    std::string path;  // full path, lower case: the key
    // Every registry entry that starts the file, in the order found; one per reading.
    mutable std::vector<CureRecord> references;
    // Running processes whose image is the file.
    mutable std::vector<uint32_t> processIds;
    // autorun.inf files whose commands start the file; deleted with it.
    mutable std::vector<std::string> companionFiles;
};

struct ListCatchObjectsCmp {
    using is_transparent = void;
    bool operator()(const ListCatchObjects& a, const ListCatchObjects& b) const { return a.path < b.path; }
    bool operator()(const ListCatchObjects& a, const std::string& b) const { return a.path < b; }
    bool operator()(const std::string& a, const ListCatchObjects& b) const { return a < b.path; }
};

struct StartupPlatform {
    StartupRegistry* registry = nullptr;   // required
    StartupFiles* files = nullptr;         // required
    StartupSources* sources = nullptr;     // required
    profiles::UserHives* hives = nullptr;  // required when the all-users flag is set
};

class CCheckStartup : public std::set<ListCatchObjects, ListCatchObjectsCmp> {
public:
    explicit CCheckStartup(const StartupPlatform& platform);
    virtual ~CCheckStartup() = default;

    // A command of the autorun.inf at `path` starts nothing that exists.
    virtual void HandleCorruptAutorun(const std::string& /*path*/) {}
    // Called after the extras were read.
    virtual void AfterEnumeration() {}
    // Fills the catalogue; with `withExtras` also the processes, INI entries,
    // startup folders, scheduled tasks and services. Within
    // kCatalogueCacheSeconds of the last enumeration a non-empty catalogue is
    // kept as it is. True when every reader succeeded; false without the
    // system directory (the catalogue is then left as it was).
    virtual bool EnumerateStartupObjects(bool withExtras);

    // Read every HKEY_CURRENT_USER and HKEY_CLASSES_ROOT row again in every
    // other user's hive, and other users' startup folders.
    void SetAllUsers(bool allUsers) { allUsers_ = allUsers; }
    bool AllUsers() const { return allUsers_; }
    void SetProgressEnabled(bool enabled) { progressEnabled_ = enabled; }
    // Seconds since 1970 of the last enumeration; 0 before the first.
    long long LastEnumeration() const { return lastEnumeration_; }

    // Hands every element's path, in catalogue order, to `addFile`.
    void PublishStartupPaths(const std::function<void(const std::string& path)>& addFile) const;
    // The element of `path` (any case), or none.
    const ListCatchObjects* Find(const std::string& path) const;
    // The account of the first reference of the path's element that has one.
    std::optional<ServiceAccount> ServiceAccountOf(const std::string& path) const;

    // Adds the files `text` names, each with `origin`. Returns the last
    // element touched, or none when nothing was added (an empty text, a
    // directory, a text that names no existing file).
    const ListCatchObjects* AddText(const std::string& text, const CureRecord& origin);
    // Reads one row of the table with `hive` in place of the row's own.
    void ReadLocation(const StartupLocation& row, RegistryKey hive);
    // Adds the file of the COM class `clsid` (its three registration
    // places) with `origin` and with a reference that deletes the class.
    void ResolveClsid(std::string clsid, const CureRecord& origin);

private:
    EnvironmentExpander ExpanderFor(const CureRecord& origin);
    void ReadValues(const StartupLocation& row, RegistryKey hive);
    void ReadSubkeys(const StartupLocation& row, RegistryKey hive);
    void ReadAnyKeyTemplate(const StartupLocation& row, RegistryKey hive);
    void ReadAnyKeyConditions(const StartupLocation& row, RegistryKey hive);
    void ReadExtensionAssociation(const StartupLocation& row, RegistryKey hive);
    void ReadValueItem(const StartupLocation& row, RegistryKey hive);
    void ReadRowForOtherUsers(const StartupLocation& row, const std::string& currentSid);
    void ReadAutorunFiles();
    bool ReadProcesses();
    bool ReadIniEntries();
    bool ReadStartupFolders(const std::string& currentSid);
    bool ReadScheduledTasks();
    bool ReadServices();
    bool QueryText(RegistryKey key, const std::string& valueName, std::string* text);
    CureRecord ReferenceOf(const StartupLocation& row, RegistryKey hive, std::string keyPath,
                           std::string valueName) const;
    std::vector<std::string> UserHiveNames();

    StartupPlatform platform_;
    bool allUsers_ = false;
    bool progressEnabled_ = true;
    long long lastEnumeration_ = 0;
};

}  // namespace zorva::startup
