// core/startup/startup_catalogue_win32.h
// The program's one startup catalogue: built on the task thread when a
// startup check starts (its files become the "Startup objects" scan
// target), reached lazily by the action code and by the open service's
// service-account lookup from the scan thread. One lock keeps readers away
// while it enumerates. The other users' hives it loaded are unloaded when
// the program ends.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "system/profiles/profile_list_win32.h"
#include "system/startup_catalogue/check_startup.h"

namespace zorva {

// The DBG level at which the catalogue's paths go to the log.
constexpr uint32_t kDebugLevelStartupPaths = 213;

class ProgramStartupCatalogue {
public:
    // `progress` shows the registry table's progress (range, position).
    explicit ProgramStartupCatalogue(std::function<void(int range, int position)> progress);
    ~ProgramStartupCatalogue();

    // The startup check at the start of a scan: a fresh enumeration, during
    // which each corrupt autorun.inf goes to `corruptAutorun`, then every
    // file handed to `addFile` in catalogue order; at DBG 213 each path is
    // also written to the log through `log`.
    void CheckForScan(uint32_t debugLevel, const std::function<void(const std::string& path)>& corruptAutorun,
                      const std::function<void(const std::string& path)>& addFile,
                      const std::function<void(const std::string& line)>& log);
    // The account of the service whose image `path` is, enumerating first
    // when this run has not done so yet.
    std::optional<startup::ServiceAccount> ServiceAccountOf(const std::string& path);
    // Runs `use` on the catalogue, enumerating (without progress) when this
    // run has not done so yet.
    void WithCatalogue(const std::function<void(startup::CCheckStartup& catalogue)>& use);
    // Unloads the other users' hives (at program exit).
    void UnloadProfiles();

private:
    class Catalogue;
    void EnumerateOnce();

    std::mutex lock_;
    std::unique_ptr<startup::StartupRegistry> registry_;
    std::unique_ptr<startup::StartupFiles> files_;
    std::unique_ptr<startup::StartupSources> sources_;
    profiles::ProfileList profiles_;
    std::unique_ptr<Catalogue> catalogue_;
};

// True when the process token holds the Administrators group (always on the 9x family).
bool ProcessIsAdministrator();

// The engine services that need the catalogue or the process table: opening
// a file only a service's account may read, and stopping the process that
// runs a file before deleting it. None: back to the plain answers.
void InstallStartupCatalogueHooks(ProgramStartupCatalogue* catalogue);

}  // namespace zorva
