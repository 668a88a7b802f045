// core/startup/startup_catalogue_win32.cpp
#include <windows.h>

#include "core/startup/startup_catalogue_win32.h"

#include "core/engine/engine_service_logic.h"
#include "core/jobs/task_thread_impersonation_win32.h"
#include "system/processes/process_table_win32.h"
#include "system/startup_catalogue/startup_platform_win32.h"

namespace zorva {

bool ProcessIsAdministrator()
{
    // GetVersion sets its high bit on the 9x family, which has no security tokens, so every
    // process there counts as administrator.
    if (GetVersion() & 0x80000000u)
        return true;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    // Builds the SID of the built-in Administrators group: the NT authority with the built-in
    // domain and the admins alias.
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &administrators))
        return false;
    BOOL member = FALSE;
    // A null token checks the caller's own token; a failed check is read as not a member.
    if (!CheckTokenMembership(nullptr, administrators, &member))
        member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
}

// The catalogue hands a corrupt autorun.inf to the startup check that is
// running; an enumeration the action code asks for leaves it to the next
// check, so no action starts in the middle of another.
class ProgramStartupCatalogue::Catalogue : public startup::CCheckStartup {
public:
    using CCheckStartup::CCheckStartup;
    void HandleCorruptAutorun(const std::string& path) override
    {
        if (corruptAutorun)
            corruptAutorun(path);
    }
    std::function<void(const std::string& path)> corruptAutorun;
};

ProgramStartupCatalogue::ProgramStartupCatalogue(std::function<void(int range, int position)> progress)
    : registry_(startup::CreateWin32StartupRegistry()),
      files_(startup::CreateWin32StartupFiles()),
      sources_(startup::CreateWin32StartupSources(std::move(progress))),
      catalogue_(std::make_unique<Catalogue>(
          startup::StartupPlatform{registry_.get(), files_.get(), sources_.get(), &profiles_}))
{
    // Only a process in the Administrators group switches the catalogue to all users.
    catalogue_->SetAllUsers(ProcessIsAdministrator());
}

ProgramStartupCatalogue::~ProgramStartupCatalogue()
{
    // Takes the lock, so it waits for any enumeration that is still running.
    UnloadProfiles();
}

void ProgramStartupCatalogue::CheckForScan(uint32_t debugLevel,
                                           const std::function<void(const std::string& path)>& corruptAutorun,
                                           const std::function<void(const std::string& path)>& addFile,
                                           const std::function<void(const std::string& line)>& log)
{
    std::lock_guard<std::mutex> hold(lock_);
    // The previous contents are dropped, so each scan gets a fresh enumeration, unlike
    // EnumerateOnce, which reuses one.
    catalogue_->clear();
    catalogue_->SetProgressEnabled(true);
    // The guard removes the handler whenever the function leaves, even by an exception, so later
    // enumerations from the action code see none.
    struct HandlerScope {
        Catalogue& catalogue;
        ~HandlerScope() { catalogue.corruptAutorun = nullptr; }
    } scope{*catalogue_};
    catalogue_->corruptAutorun = corruptAutorun;
    catalogue_->EnumerateStartupObjects(true);
    // Paths are logged and handed on while lock_ is still held, so addFile and log must not reach
    // back into this catalogue.
    catalogue_->PublishStartupPaths([&](const std::string& path) {
        if (debugLevel == kDebugLevelStartupPaths)
            log("{DBG: startup paths} " + path + "\n");
        addFile(path);
    });
}

void ProgramStartupCatalogue::EnumerateOnce()
{
    // A nonzero LastEnumeration means this run has enumerated already; every caller holds lock_
    // when it calls this.
    if (catalogue_->LastEnumeration() != 0)
        return;
    // Progress stays off because this enumeration is lazy, started by a lookup or an action rather
    // than by a startup check.
    catalogue_->SetProgressEnabled(false);
    catalogue_->EnumerateStartupObjects(true);
}

std::optional<startup::ServiceAccount> ProgramStartupCatalogue::ServiceAccountOf(const std::string& path)
{
    std::lock_guard<std::mutex> hold(lock_);
    EnumerateOnce();
    return catalogue_->ServiceAccountOf(path);
}

void ProgramStartupCatalogue::WithCatalogue(const std::function<void(startup::CCheckStartup& catalogue)>& use)
{
    std::lock_guard<std::mutex> hold(lock_);
    EnumerateOnce();
    use(*catalogue_);
}

void ProgramStartupCatalogue::UnloadProfiles()
{
    std::lock_guard<std::mutex> hold(lock_);
    profiles_.UnloadAll();
}

void InstallStartupCatalogueHooks(ProgramStartupCatalogue* catalogue)
{
    engine::EngineServiceHooks& hooks = engine::ServiceHooks();
    // A null catalogue resets the hooks to answers that report nothing done.
    if (!catalogue) {
        hooks.terminateFileProcess = [](const std::string&) { return false; };
        hooks.impersonateFileOwner = [](const std::string&) { return false; };
        hooks.stopImpersonation = [] {};
        return;
    }
    // Only a return of 1 from the process table counts as stopped.
    hooks.terminateFileProcess = [](const std::string& path) { return processes::TerminateFileProcess(path) == 1; };
    // One impersonation per thread: the scan thread's open does not meet another thread's.
    static thread_local jobs::EncryptedFileImpersonation impersonation;
    hooks.impersonateFileOwner = [catalogue](const std::string& path) {
        const std::optional<startup::ServiceAccount> owner = catalogue->ServiceAccountOf(path);
        // No service account or a failed Begin gives false; ServiceAccountOf may enumerate first
        // and takes the catalogue's lock.
        return owner && impersonation.Begin({owner->service, owner->user, owner->domain});
    };
    // Ends only what the calling thread began, so Begin and End must run on the same thread.
    hooks.stopImpersonation = [] { impersonation.End(); };
}

}  // namespace zorva
