// system/startup_catalogue/check_startup.cpp
// The enumeration's order, the cache, and adding and finding elements.
#include "system/startup_catalogue/check_startup.h"

#include "common/text_case.h"
#include "system/startup_catalogue/startup_limits.h"

namespace zorva::startup {

CCheckStartup::CCheckStartup(const StartupPlatform& platform) : platform_(platform) {}

// Fails at once when there is no system directory. A catalogue filled within the last
// kCatalogueCacheSeconds is returned as it is, even when withExtras differs from the earlier call.
// An older one is cleared and read again.
bool CCheckStartup::EnumerateStartupObjects(bool withExtras)
{
    std::string systemDirectory;
    if (!platform_.sources->SystemDirectory(&systemDirectory))
        return false;
    const long long now = platform_.sources->Now();
    // An empty catalogue, or a zero timestamp, always leads to a fresh read.
    if (!empty() && lastEnumeration_ != 0) {
        if (lastEnumeration_ >= now - kCatalogueCacheSeconds)
            return true;
        clear();
    }
    std::string currentSid;
    if (allUsers_ && platform_.hives) {
        // The hives are refreshed before the current SID is read, so user hives loaded since the
        // last run are seen.
        platform_.hives->Refresh();
        currentSid = platform_.hives->CurrentUserSid();
    }
    const auto& rows = StartupLocations();
    for (size_t number = 0; number < rows.size(); ++number) {
        ReadLocation(rows[number], rows[number].hive);
        // Only current-user and classes-root rows are repeated for the other users' hives.
        if (allUsers_ && platform_.hives && (rows[number].hive == kCurrentUser || rows[number].hive == kClassesRoot))
            ReadRowForOtherUsers(rows[number], currentSid);
        if (progressEnabled_)
            platform_.sources->Progress(int(rows.size()), int(number));
    }
    ReadAutorunFiles();
    // ok gathers the results of four readers. Each reader still runs after an earlier failure,
    // because its call comes before "&& ok". The autorun files and scheduled tasks do not affect
    // the result.
    bool ok = true;
    if (withExtras) {
        ok = ReadProcesses() && ok;
        ok = ReadIniEntries() && ok;
        ok = ReadStartupFolders(currentSid) && ok;
        ReadScheduledTasks();
        ok = ReadServices() && ok;
        AfterEnumeration();
    }
    // The timestamp is set even when a reader failed, so a partial catalogue is also reused until
    // the cache time runs out.
    lastEnumeration_ = now;
    return ok;
}

std::vector<std::string> CCheckStartup::UserHiveNames()
{
    std::vector<std::string> names;
    std::string name;
    // At most kMaxUserHives indices are tried. Steps other than kName and kEnd are skipped without
    // ending the enumeration.
    for (uint32_t index = 0; index < kMaxUserHives; ++index) {
        const StartupRegistry::EnumStep step = platform_.registry->EnumKeyStep(kUsers, index, &name);
        if (step == StartupRegistry::EnumStep::kEnd)
            break;
        if (step == StartupRegistry::EnumStep::kName)
            names.push_back(name);
    }
    return names;
}

void CCheckStartup::ReadRowForOtherUsers(const StartupLocation& row, const std::string& currentSid)
{
    const bool classes = row.hive == kClassesRoot;
    const std::string own = classes ? currentSid + "_Classes" : currentSid;
    for (const std::string& name : UserHiveNames()) {
        // Classes rows visit only names containing "_Classes", and other rows only names without
        // it. The current user's own hive is skipped, since it was already read through
        // kCurrentUser or kClassesRoot.
        if ((name.find("_Classes") != std::string::npos) != classes || EqualsIgnoreCase(name, own))
            continue;
        const RegistryKey key = platform_.hives->KeyOf(name);
        if (key != 0)
            ReadLocation(row, key);
    }
}

EnvironmentExpander CCheckStartup::ExpanderFor(const CureRecord& origin)
{
    // Any non-zero hive other than the four fixed roots counts as another user's hive.
    const bool otherUser = origin.hive != 0 && origin.hive != kClassesRoot && origin.hive != kCurrentUser &&
                           origin.hive != kLocalMachine && origin.hive != kUsers;
    // Returns an empty function unless all users are read, the origin is another user's hive and
    // hives are available.
    if (!allUsers_ || !otherUser || !platform_.hives)
        return {};
    profiles::UserHives* hives = platform_.hives;
    StartupFiles* files = platform_.files;
    const RegistryKey key = origin.hive;
    // The lambda captures the two pointers by value, so it must not outlive the objects they point
    // to. It falls back to the files' own expansion when ExpandForKey fails.
    return [hives, files, key](const std::string& text) {
        std::string expanded = text;
        if (hives->ExpandForKey(key, &expanded))
            return expanded;
        return files->ExpandEnvironment(text);
    };
}

const ListCatchObjects* CCheckStartup::AddText(const std::string& text, const CureRecord& origin)
{
    if (text.empty() || platform_.files->IsDirectory(text))
        return nullptr;
    const ListCatchObjects* last = nullptr;
    // One text can yield several paths, and each gets this origin appended. Adding the same text
    // twice therefore records the origin twice. The element of the last path is returned.
    for (const std::string& path : ExtractStartupPaths(text, *platform_.files, ExpanderFor(origin))) {
        auto it = find(path);
        if (it == end())
            it = insert(ListCatchObjects{path, {}, {}, {}}).first;
        it->references.push_back(origin);
        last = &*it;
    }
    return last;
}

void CCheckStartup::PublishStartupPaths(const std::function<void(const std::string& path)>& addFile) const
{
    for (const ListCatchObjects& element : *this)
        addFile(element.path);
}

const ListCatchObjects* CCheckStartup::Find(const std::string& path) const
{
    // The argument is lowercased before the lookup, while AddText looks paths up exactly as
    // ExtractStartupPaths gave them.
    const auto it = find(LowerAnsi(path));
    return it == end() ? nullptr : &*it;
}

std::optional<ServiceAccount> CCheckStartup::ServiceAccountOf(const std::string& path) const
{
    const ListCatchObjects* element = Find(path);
    if (element) {
        // The first reference that carries an account wins, in the order the references were
        // added.
        for (const CureRecord& origin : element->references) {
            if (origin.account)
                return origin.account;
        }
    }
    return std::nullopt;
}

}  // namespace zorva::startup
