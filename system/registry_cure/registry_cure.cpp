// system/registry_cure/registry_cure.cpp
// The cure's order: processes suspended, references applied, the process
// that ran the file terminated. Suspending first keeps a running program
// from writing its entries back between the cure and the file's removal.
#include "system/registry_cure/registry_cure.h"

#include <optional>
#include <utility>

#include "common/path_rules.h"
#include "system/registry_cure/cure_switch.h"
#include "system/registry_cure/reference_repair.h"
#include "system/startup_catalogue/startup_paths.h"

namespace zorva::registry_cure {

using startup::CureRecord;
using startup::ListCatchObjects;

RegistryCure::RegistryCure(const RegistryCurePlatform& platform, CureLog log)
    : platform_(platform), log_(std::move(log))
{
}

int RegistryCure::RepairStartupReferences(const std::string& path, CureMode mode,
                                          const startup::CCheckStartup& catalogue, CureJournal* journal,
                                          processes::SuspendedThreads* suspended)
{
    if (!RegistryCureAllowed())
        return 0;
    // Without the caller's holder, threads are held only while this cure runs.
    std::optional<processes::SuspendedThreads> ownThreads;
    bool running = false;
    if (platform_.processes) {
        if (!suspended && platform_.processes->Threads())
            suspended = &ownThreads.emplace(*platform_.processes->Threads());
        // Without any holder, nothing is suspended and running stays false, so no termination
        // follows.
        if (suspended)
            running = platform_.processes->SuspendFileProcesses(path, suspended);
    }
    const int result = mode == CureMode::kClearRegistry ? ClearRegistry(path, catalogue, journal)
                                                        : CureRegistry(path, catalogue, journal);
    // When a process ran the file, the termination result replaces ClearRegistry's or
    // CureRegistry's result.
    if (running)
        return platform_.processes->TerminateFileProcess(path);
    return result;
}

int RegistryCure::ClearRegistry(const std::string& path, const startup::CCheckStartup& catalogue, CureJournal* journal)
{
    Log(kLabelStart, path);
    const ListCatchObjects* element = Lookup(path, catalogue);
    if (!element) {
        Log(kLabelResult, "0");
        return 0;
    }
    int changed = 0;
    // The Winsock fix concerns the file, not the place that named it: once is enough.
    bool providersDone = false;
    for (const CureRecord& reference : element->references) {
        // std::exchange returns the old flag, so the first code-9 reference runs and every later
        // one is skipped.
        if (reference.cure == startup::WAK_LSP_fix && std::exchange(providersDone, true))
            continue;
        changed += Apply(reference, element->path, journal) ? 1 : 0;
    }
    // Companion files are deleted whether or not any reference changed something, and deletion
    // results are not checked.
    for (const std::string& companion : element->companionFiles)
        platform_.system->DeleteFile(companion);
    // A found element yields 1 even when no reference changed anything; the count is only logged.
    Log(kLabelResult, "1");
    Log(kLabelCount, std::to_string(changed));
    return 1;
}

int RegistryCure::CureRegistry(const std::string& path, const startup::CCheckStartup& catalogue, CureJournal* journal)
{
    const ListCatchObjects* element = Lookup(path, catalogue);
    if (!element)
        return 0;
    int changed = 0;
    for (const CureRecord& reference : element->references) {
        // This mode applies only code-5 references; all other codes are ignored.
        if (reference.cure == startup::WAK_replace_value)
            changed += Apply(reference, element->path, journal) ? 1 : 0;
    }
    Log(kLabelCount, std::to_string(changed));
    return 1;
}

const ListCatchObjects* RegistryCure::Lookup(const std::string& path, const startup::CCheckStartup& catalogue) const
{
    const std::vector<std::string> paths = startup::ExtractStartupPaths(path, *platform_.files);
    // The path must extract to exactly one file; a command line naming two files, or none, gives
    // nullptr.
    return paths.size() == 1 ? catalogue.Find(paths.front()) : nullptr;
}

bool RegistryCure::Apply(const CureRecord& reference, const std::string& filePath, CureJournal* journal)
{
    // A file found outside the registry carries a reference without a key.
    if (reference.hive == 0)
        return false;
    CureJournalEntry entry{reference, {}};
    // The snapshot is taken before the change, and only when there is a journal to keep it.
    if (journal)
        entry.snapshot = SnapshotOf(*platform_.registry, reference);
    // The cured file's folder is the first place searched, so list parts naming files beside it
    // resolve to them.
    const startup::StartupCandidate candidates(*platform_.files, {}, FolderOfPath(filePath));
    const RepairResult result = ApplyReference(RepairContext{platform_, filePath, candidates}, reference);
    const std::string codeName = CureCodeName(reference.cure);
    if (result.changed) {
        std::string text = PlaceOf(reference);
        // Text is appended when something was written or the code is 5 or above (enum order), so
        // an emptied list still logs "". Code 9 logs ": N providers removed" rather than a quoted
        // value.
        if (!result.written.empty() || reference.cure >= startup::WAK_replace_value)
            text += reference.cure == startup::WAK_LSP_fix ? ": " + result.written : " = \"" + result.written + "\"";
        Log(codeName, text);
    }
    // A failure is logged even when the result also changed, as with a partly deleted key tree.
    if (!result.failure.empty()) {
        Log(kLabelFailed, codeName + " " + PlaceOf(reference) + ": " + result.failure);
        if (journal)
            journal->failures.push_back({reference, result.failure});
    }
    if (result.changed && journal) {
        // For codes 6 to 8, the journal records the text actually written instead of the
        // reference's newValue.
        if (reference.cure >= startup::WAK_clear_part && reference.cure <= startup::WAK_clear_part_or_default)
            entry.reference.newValue = result.written;
        journal->entries.push_back(entry);
        LogJournalEntry(log_, entry);
    }
    return result.changed;
}

void RegistryCure::Log(const std::string& label, const std::string& text) const
{
    if (log_)
        log_(label, text);
}

}  // namespace zorva::registry_cure
