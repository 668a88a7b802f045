// ui/scan_page_rules.cpp
#include "ui/scan_page_rules.h"

#include "core/jobs/job_request.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::ui {

// Start resumes during a scan only when the job is both paused and busy. Outside a scan, the
// custom mode needs a non-empty queue, since it has no list of its own to build. For example,
// custom mode with an empty queue and no scan leaves Start disabled.
ScanButtons ComputeScanButtons(ScanMode mode, const JobView& job)
{
    ScanButtons buttons;
    if (job.scanning)
        buttons.start = job.paused && job.busy;  // Start resumes a paused scan
    else
        buttons.start = mode != ScanMode::kCustom || !job.queueEmpty;
    // The memory test cannot be paused.
    buttons.pause = job.scanning && !job.paused && !job.memoryPending;
    buttons.stop = job.scanning;
    return buttons;
}

// Example: kNothing, with a non-empty queue and a job that is busy and paused, passes kReady, then
// kScanning, then kPaused in this single call.
RunState UpdateRunState(RunState state, const JobView& job)
{
    // One pass in this order, so a state that is several steps behind the
    // job catches up at once.
    if (state == RunState::kNothing && (!job.queueEmpty || job.loopRunning))
        state = RunState::kReady;
    if (state == RunState::kReady && job.busy)
        state = RunState::kScanning;
    // The else keeps a state that has just become kPaused from switching straight back to
    // kScanning within the same pass.
    if (state == RunState::kScanning && job.busy && job.paused)
        state = RunState::kPaused;
    else if (state == RunState::kPaused && job.busy && !job.paused)
        state = RunState::kScanning;
    // Once the job is no longer busy, the queue decides whether anything is left to start.
    if ((state == RunState::kScanning || state == RunState::kPaused) && !job.busy)
        state = job.queueEmpty ? RunState::kNothing : RunState::kReady;
    return state;
}

// Express and complete build their queue afresh when Start is pressed while nothing runs; custom
// keeps the queue the user filled.
bool StartRebuildsQueue(ScanMode mode, RunState afterUpdate)
{
    return mode != ScanMode::kCustom && (afterUpdate == RunState::kNothing || afterUpdate == RunState::kReady);
}

PageStep OnStart(ScanMode mode, RunState afterUpdate, bool queueEmptyAfterRebuild)
{
    RunState state = afterUpdate;
    // A rebuilt queue with entries makes kNothing startable. Example: complete mode, kNothing,
    // rebuilt queue not empty: kReady, so kRequestScan is sent and the next state is kScanning.
    if (StartRebuildsQueue(mode, state) && !queueEmptyAfterRebuild)
        state = RunState::kReady;
    PageStep step;
    step.next = state;
    switch (state) {
    case RunState::kNothing:
        step.selectObjectText = true;
        break;
    case RunState::kReady:
        step.requests = mode == ScanMode::kExpress ? jobs::kRequestExpress : jobs::kRequestScan;
        step.next = RunState::kScanning;
        break;
    case RunState::kPaused:
        // The pause request toggles, so from kPaused it continues the scan.
        step.requests = jobs::kRequestPause;  // resumes
        step.next = RunState::kScanning;
        break;
    case RunState::kScanning:
        break;
    }
    return step;
}

// Pause acts only on a running scan; resuming from kPaused belongs to Start.
PageStep OnPause(RunState afterUpdate)
{
    PageStep step;
    step.next = afterUpdate;
    if (afterUpdate == RunState::kScanning) {
        step.requests = jobs::kRequestPause;
        step.next = RunState::kPaused;
    }
    return step;
}

PageStep OnStop(RunState afterUpdate, bool queueEmpty)
{
    PageStep step;
    step.next = afterUpdate;
    if (afterUpdate == RunState::kScanning || afterUpdate == RunState::kPaused) {
        step.requests = jobs::kRequestStop;
        // The next state follows from the queue at once, without waiting for the job to report
        // that it stopped.
        step.next = queueEmpty ? RunState::kNothing : RunState::kReady;
    }
    return step;
}

// A busy job is stopped first; the next state still follows from the queue.
PageStep OnRunQueue(bool busy, bool queueEmpty)
{
    PageStep step;
    step.next = queueEmpty ? RunState::kNothing : RunState::kReady;
    if (busy)
        step.requests = jobs::kRequestStop;
    else if (!queueEmpty)
        step.requests = jobs::kRequestScan;
    else
        step.selectObjectText = true;
    return step;
}

namespace {

bool IsDriveRoot(const std::string& path)
{
    // Only the exact form letter, colon, backslash counts, as in "C:\".
    return path.size() == 3 && path[1] == ':' && path[2] == '\\';
}

std::string WithoutTrailingBackslash(std::string path)
{
    // A lone "\" and a drive root such as "C:\" keep their backslash.
    if (path.size() > 1 && path.back() == '\\' && !IsDriveRoot(path))
        path.pop_back();
    return path;
}

}  // namespace

std::string ChooseDocumentsFolder(bool queryPresent, const std::string& queryAnswer,
                                  const std::function<std::string()>& personalValue)
{
    // Systems without the query keep the folder only in the shell's registry
    // list; where the query exists but fails, that list is no better.
    if (queryPresent)
        return queryAnswer;
    return personalValue ? personalValue() : std::string();
}

std::string WindowsDiskRoot(const std::string& windowsFolder)
{
    const size_t slash = windowsFolder.find('\\');
    // "C:\Windows" gives "C:\". A path that starts with a backslash, or has none at all, gives an
    // empty string.
    if (slash == std::string::npos || slash == 0 || windowsFolder[slash - 1] != ':')
        return std::string();
    return windowsFolder.substr(0, slash + 1);
}

std::vector<std::string> ExpressPaths(const ExpressPlaces& places)
{
    std::vector<std::string> paths;
    auto add = [&](const std::string& place) {
        if (place.empty())
            return;
        const std::string path = WithoutTrailingBackslash(place);
        // A path is kept only when the exists callback is set and accepts it, so a null callback
        // yields no paths; duplicates are not removed.
        if (places.exists && places.exists(path))
            paths.push_back(path);
    };
    add(places.systemFolder);
    add(places.userTemp);
    add(places.documents);
    if (!places.windowsFolder.empty())
        add(WithoutTrailingBackslash(places.windowsFolder) + "\\temp");
    for (const std::string& file : places.windowsRootFiles)
        add(file);
    return paths;
}

std::vector<std::string> CompleteRoots(uint32_t driveMask, const std::function<int(char letter)>& driveKind)
{
    std::vector<std::string> roots;
    for (int n = 0; n < 26; ++n) {
        // Bit n stands for letter 'A' + n: a mask of 0b101 tests A and C, in order from A to Z.
        if ((driveMask & (uint32_t{1} << n)) == 0)
            continue;
        const char letter = static_cast<char>('A' + n);
        // Only removable, fixed, CD-ROM and RAM-disk drives are kept; any other kind the callback
        // returns is skipped.
        switch (driveKind(letter)) {
        case kDriveRemovable:
        case kDriveFixed:
        case kDriveCdRom:
        case kDriveRamDisk:
            roots.push_back(std::string(1, letter) + ":\\");
            break;
        default:
            break;
        }
    }
    return roots;
}

std::string ModeDescription(ScanMode mode)
{
    static constexpr uint32_t kExpressLines[] = {
        i18n::kMsgExpressRandomAccessMemory, i18n::kMsgExpressBootSectors,     i18n::kMsgExpressStartupObjects,
        i18n::kMsgExpressBootDiskRoot,       i18n::kMsgExpressWindowsDiskRoot, i18n::kMsgExpressWindowsSystemFolder,
        i18n::kMsgExpressUserDocuments,      i18n::kMsgExpressSystemTemp,      i18n::kMsgExpressUserTemp};
    static constexpr uint32_t kCompleteLines[] = {i18n::kMsgCompleteBootSectors, i18n::kMsgCompleteRemovableMedia,
                                                  i18n::kMsgCompleteLocalDisks};
    // The description is a multi-line edit control, whose line break is CR LF.
    const char* const kLineBreak = "\r\n";
    std::string text;
    auto line = [&](uint32_t message) {
        // Each line is prefixed with a break, so the text starts with CR LF; the custom mode
        // returns an empty string.
        text += kLineBreak;
        text += i18n::Message(message);
    };
    switch (mode) {
    case ScanMode::kExpress:
        line(i18n::kMsgModeDescriptionHeading);
        for (uint32_t message : kExpressLines)
            line(message);
        break;
    case ScanMode::kComplete:
        line(i18n::kMsgModeDescriptionHeading);
        for (uint32_t message : kCompleteLines)
            line(message);
        break;
    case ScanMode::kCustom:
        break;
    }
    return text;
}

}  // namespace zorva::ui
