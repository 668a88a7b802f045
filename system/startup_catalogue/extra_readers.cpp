// system/startup_catalogue/extra_readers.cpp
// The readers beside the registry table: autorun.inf files, running
// processes, INI entries, startup folders, scheduled tasks and services.
// Files found there have no registry origin of their own.
#include "system/startup_catalogue/check_startup.h"

#include "common/text_case.h"
#include "system/startup_catalogue/autorun_inf.h"

namespace zorva::startup {

namespace {

// Keys whose values hold the startup folders. The references below give the "User Shell Folders"
// values the type kRegExpandSz and the "Shell Folders" values the type kRegSz.
constexpr char kUserShellFolders[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr char kShellFolders[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Builds a reference that the registry cure handles with WAK_restore_startup_folder. The cure
// writes a value of type `type`, and newValue carries the name of the value (for example
// "Programs") inside which the startup folder must lie.
CureRecord FolderReference(RegistryKey hive, const char* keyPath, const char* valueName, uint32_t type,
                           const char* programsValue)
{
    CureRecord origin;
    origin.hive = hive;
    origin.keyPath = keyPath;
    origin.valueName = valueName;
    origin.cure = WAK_restore_startup_folder;
    origin.valueType = type;
    origin.newValue = programsValue;
    return origin;
}

}  // namespace

// Each entry of an autorun.inf is first tried relative to the drive root and then as written.
// Every file it finds records the inf as a companion. An inf whose command entries all name
// nothing that exists goes to HandleCorruptAutorun instead of the catalogue. Any other inf is
// added as a file itself, including one with no entries or only icon entries.
void CCheckStartup::ReadAutorunFiles()
{
    const CureRecord none;
    for (const AutorunFile& file : platform_.sources->AutorunFiles()) {
        // The first three characters of the inf's path, so "e:\autorun.inf" gives "e:\".
        const std::string root = file.path.substr(0, 3);  // "x:\"
        bool hasCommand = false;
        bool commandTargetExists = false;
        for (const AutorunEntry& entry : ReadAutorunEntries(file.bytes)) {
            hasCommand = hasCommand || !entry.isIcon;
            // "e:\" + "setup.exe" gives "e:\setup.exe". A value that is already absolute, such as
            // "c:\x.exe", becomes "e:\c:\x.exe", finds nothing, and is retried as written. The
            // empty origin has hive 0, meaning no registry key to cure.
            const ListCatchObjects* added = AddText(root + entry.value, none);
            if (!added)
                added = AddText(entry.value, none);
            if (!added)
                continue;
            // companionFiles is mutable, so it can be appended through the const element held by
            // the set. An inf that names the same file twice records itself twice.
            added->companionFiles.push_back(LowerAnsi(file.path));
            // Only command entries count here, so an existing icon does not keep an inf whose
            // commands point nowhere from being treated as corrupt.
            commandTargetExists = commandTargetExists || !entry.isIcon;
        }
        if (hasCommand && !commandTargetExists)
            HandleCorruptAutorun(file.path);
        else
            AddText(file.path, none);
    }
}

// Returns false when the module list cannot be read, and then adds nothing. A module path that
// names no existing file drops its process id. A file loaded by several processes collects one id
// per module row.
bool CCheckStartup::ReadProcesses()
{
    std::vector<ProcessModule> modules;
    if (!platform_.sources->ProcessModules(&modules))
        return false;
    const CureRecord none;
    for (const ProcessModule& module : modules) {
        const ListCatchObjects* element = AddText(module.path, none);
        if (element)
            element->processIds.push_back(module.processId);
    }
    return true;
}

// Each INI value is added as text with an empty origin. Returns false only when the source cannot
// list the entries.
bool CCheckStartup::ReadIniEntries()
{
    std::vector<std::string> values;
    if (!platform_.sources->IniEntries(&values))
        return false;
    for (const std::string& value : values)
        AddText(value, CureRecord());
    return true;
}

// Every file in the current user's and the common startup folder gets all four references, machine
// and user alike, whichever folder it was found in. With the all-users flag and a hive provider,
// other users' folders are read through their own hives.
bool CCheckStartup::ReadStartupFolders(const std::string& currentSid)
{
    std::string userFolder;
    std::string commonFolder;
    if (!platform_.sources->StartupFolders(&userFolder, &commonFolder))
        return false;
    const CureRecord references[4] = {
        FolderReference(kLocalMachine, kUserShellFolders, "Common Startup", kRegExpandSz, "Common Programs"),
        FolderReference(kLocalMachine, kShellFolders, "Common Startup", kRegSz, "Common Programs"),
        FolderReference(kCurrentUser, kUserShellFolders, "Startup", kRegExpandSz, "Programs"),
        FolderReference(kCurrentUser, kShellFolders, "Startup", kRegSz, "Programs"),
    };
    for (const std::string& folder : {userFolder, commonFolder}) {
        for (const std::string& name : platform_.sources->FolderFiles(folder)) {
            for (const CureRecord& origin : references)
                AddText(folder + "\\" + name, origin);
        }
    }
    // Without the flag or a hive provider, only the two local folders are read, and the call still
    // succeeds.
    if (!allUsers_ || !platform_.hives)
        return true;
    for (const std::string& name : UserHiveNames()) {
        // Hives whose name contains "_Classes" are skipped, and so is the current user's SID,
        // compared case-insensitively, because the local folders already covered it.
        if (name.find("_Classes") != std::string::npos || EqualsIgnoreCase(name, currentSid))
            continue;
        // The folder value is read under kUsers by the hive's name. The references use the key
        // that KeyOf returns, and a user whose KeyOf gives 0 is skipped.
        OpenedKey key(*platform_.registry, kUsers, name + "\\" + kUserShellFolders);
        std::string folder;
        const RegistryKey hive = platform_.hives->KeyOf(name);
        if (!key.IsOpen() || !QueryText(key.Key(), "Startup", &folder) || hive == 0)
            continue;
        platform_.hives->ExpandForName(name, &folder);
        // A folder that is empty, or that still starts with '%' after expansion, is not walked.
        if (folder.empty() || folder.front() == '%')
            continue;
        const CureRecord userReferences[2] = {
            FolderReference(hive, kUserShellFolders, "Startup", kRegExpandSz, "Programs"),
            FolderReference(hive, kShellFolders, "Startup", kRegSz, "Programs"),
        };
        for (const std::string& file : platform_.sources->FolderFiles(folder)) {
            for (const CureRecord& origin : userReferences)
                AddText(folder + "\\" + file, origin);
        }
    }
    return true;
}

// Each task path is added with an empty origin. Returns false only when the source cannot list
// tasks.
bool CCheckStartup::ReadScheduledTasks()
{
    std::vector<std::string> paths;
    if (!platform_.sources->ScheduledTaskPaths(&paths))
        return false;
    for (const std::string& path : paths)
        AddText(path, CureRecord());
    return true;
}

// Each service image path is added with an empty origin. Returns false only when the source cannot
// list services.
bool CCheckStartup::ReadServices()
{
    std::vector<std::string> paths;
    if (!platform_.sources->ServiceImagePaths(&paths))
        return false;
    for (const std::string& path : paths)
        AddText(path, CureRecord());
    return true;
}

}  // namespace zorva::startup
