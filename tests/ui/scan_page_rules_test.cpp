// tests/ui/scan_page_rules_test.cpp
// The selection page's rules without a window: the three scan buttons, the
// run state, what Start, Pause, Stop and Run queue post, the Express and
// Complete queues and the mode descriptions.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/jobs/job_request.h"
#include "ui/scan_page_rules.h"

namespace zorva::ui {
namespace {

using jobs::kRequestExpress;
using jobs::kRequestPause;
using jobs::kRequestScan;
using jobs::kRequestStop;

// Exercises the selection page's rule functions with hand-built job views and run states, so no
// window is needed. Job fills a JobView from flags in the order scanning, busy, paused,
// memoryPending, queueEmpty, and loopRunning defaults to true. Most tests loop over tables of
// named cases under SCOPED_TRACE, so a failure names its case. The handlers are judged by the
// PageStep they return: the request bits to post, the next run state and whether the object text
// gets selected. File and drive queries reach the path builders as lambdas over fixed sets, so
// existence and drive kinds are fully controlled.
JobView Job(bool scanning, bool busy, bool paused, bool memoryPending, bool queueEmpty, bool loopRunning = true)
{
    JobView job;
    job.scanning = scanning;
    job.busy = busy;
    job.paused = paused;
    job.memoryPending = memoryPending;
    job.loopRunning = loopRunning;
    job.queueEmpty = queueEmpty;
    return job;
}

TEST(ScanPageRules, ButtonStates)
{
    struct Case {
        const char* name;
        ScanMode mode;
        JobView job;
        bool start, pause, stop;
    };
    // While idle, Start is on in Express and Complete mode whatever the queue holds, but in Custom
    // mode only when paths are queued (queueEmpty false). In every scanning case here Stop is on;
    // Pause is on only for a busy, unpaused job with no memory test pending, and Start comes back
    // only to resume a paused job that is still busy.
    const Case cases[] = {
        {"idle express", ScanMode::kExpress, Job(false, false, false, false, true), true, false, false},
        {"idle complete", ScanMode::kComplete, Job(false, false, false, false, true), true, false, false},
        {"idle custom, nothing marked", ScanMode::kCustom, Job(false, false, false, false, true), false, false, false},
        {"idle custom, paths marked", ScanMode::kCustom, Job(false, false, false, false, false), true, false, false},
        {"scanning", ScanMode::kCustom, Job(true, true, false, false, false), false, true, true},
        {"scanning, memory test pending", ScanMode::kExpress, Job(true, true, false, true, true), false, false, true},
        {"paused: Start resumes", ScanMode::kCustom, Job(true, true, true, false, false), true, false, true},
        {"paused but the job already ended", ScanMode::kExpress, Job(true, false, true, false, true), false, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanButtons b = ComputeScanButtons(c.mode, c.job);
        EXPECT_EQ(b.start, c.start);
        EXPECT_EQ(b.pause, c.pause);
        EXPECT_EQ(b.stop, c.stop);
    }
}

TEST(ScanPageRules, RunStateFollowsTheJob)
{
    struct Case {
        const char* name;
        RunState from;
        JobView job;
        RunState to;
    };
    // Once the job reports scanning and busy, the paused flag alone picks Scanning or Paused,
    // whatever the previous state, so a page that missed updates catches up. When not scanning, a
    // non-empty queue or a running loop gives Ready and anything else gives Nothing; the sixth
    // flag must be passed false to reach Nothing because Job defaults it to true, and a leftover
    // paused flag is then ignored.
    const Case cases[] = {
        {"nothing stays nothing without queue or loop", RunState::kNothing,
         Job(false, false, false, false, true, false), RunState::kNothing},
        {"queued paths make it ready", RunState::kNothing, Job(false, false, false, false, false, false),
         RunState::kReady},
        {"a running loop makes it ready", RunState::kNothing, Job(false, false, false, false, true, true),
         RunState::kReady},
        {"ready and busy is scanning", RunState::kReady, Job(true, true, false, false, false), RunState::kScanning},
        {"catches up from nothing to scanning", RunState::kNothing, Job(true, true, false, false, true),
         RunState::kScanning},
        {"catches up from nothing to paused", RunState::kNothing, Job(true, true, true, false, true),
         RunState::kPaused},
        {"scanning and paused is paused", RunState::kScanning, Job(true, true, true, false, false), RunState::kPaused},
        {"paused and resumed is scanning", RunState::kPaused, Job(true, true, false, false, false),
         RunState::kScanning},
        {"scan over, paths left", RunState::kScanning, Job(false, false, false, false, false), RunState::kReady},
        {"scan over, queue empty", RunState::kPaused, Job(false, false, true, false, true, false), RunState::kNothing},
        {"ready stays ready while idle", RunState::kReady, Job(false, false, false, false, false), RunState::kReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdateRunState(c.from, c.job), c.to);
    }
}

TEST(ScanPageRules, StartPostsByModeAndState)
{
    struct Case {
        const char* name;
        ScanMode mode;
        RunState afterUpdate;
        bool queueEmptyAfterRebuild;
        uint32_t requests;
        RunState next;
        bool selectObjectText;
    };
    // Start resumes a paused job by posting the pause request again and posts nothing while
    // already scanning. Express posts its own request when the rebuilt queue has paths or the
    // update already left the page Ready, e.g. a running loop with an empty queue; Complete and a
    // Ready Custom page post a plain scan. With nothing to scan, no request is posted, the state
    // stays Nothing and the object text is selected.
    const Case cases[] = {
        {"express queued", ScanMode::kExpress, RunState::kNothing, false, kRequestExpress, RunState::kScanning, false},
        {"express nothing found, loop running", ScanMode::kExpress, RunState::kReady, true, kRequestExpress,
         RunState::kScanning, false},
        {"express nothing found, no loop", ScanMode::kExpress, RunState::kNothing, true, 0, RunState::kNothing, true},
        {"complete queued", ScanMode::kComplete, RunState::kNothing, false, kRequestScan, RunState::kScanning, false},
        {"custom ready", ScanMode::kCustom, RunState::kReady, false, kRequestScan, RunState::kScanning, false},
        {"custom nothing", ScanMode::kCustom, RunState::kNothing, true, 0, RunState::kNothing, true},
        {"paused: resume", ScanMode::kExpress, RunState::kPaused, false, kRequestPause, RunState::kScanning, false},
        {"scanning: nothing", ScanMode::kComplete, RunState::kScanning, false, 0, RunState::kScanning, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageStep step = OnStart(c.mode, c.afterUpdate, c.queueEmptyAfterRebuild);
        EXPECT_EQ(step.requests, c.requests);
        EXPECT_EQ(step.next, c.next);
        EXPECT_EQ(step.selectObjectText, c.selectObjectText);
    }
}

TEST(ScanPageRules, OnlyExpressAndCompleteRebuildAndNeverWhileAScanRuns)
{
    for (ScanMode mode : {ScanMode::kExpress, ScanMode::kComplete}) {
        EXPECT_TRUE(StartRebuildsQueue(mode, RunState::kNothing));
        EXPECT_TRUE(StartRebuildsQueue(mode, RunState::kReady));
        EXPECT_FALSE(StartRebuildsQueue(mode, RunState::kScanning));
        EXPECT_FALSE(StartRebuildsQueue(mode, RunState::kPaused));
    }
    // Custom mode is checked in all four states, so a rebuild in any of them fails the test.
    for (RunState state : {RunState::kNothing, RunState::kReady, RunState::kScanning, RunState::kPaused})
        EXPECT_FALSE(StartRebuildsQueue(ScanMode::kCustom, state));
}

TEST(ScanPageRules, PauseAndStop)
{
    struct Case {
        RunState state;
        bool queueEmpty;
        uint32_t pauseRequests;
        RunState afterPause;
        uint32_t stopRequests;
        RunState afterStop;
    };
    // Pause acts only on a running scan; from Paused it posts nothing, since Start does the
    // resuming. Stop posts its request from Scanning or Paused and then lands on Ready or Nothing
    // depending on whether the queue still holds paths; from Nothing or Ready both handlers leave
    // the state as it was.
    const Case cases[] = {
        {RunState::kNothing, true, 0, RunState::kNothing, 0, RunState::kNothing},
        {RunState::kReady, false, 0, RunState::kReady, 0, RunState::kReady},
        {RunState::kScanning, true, kRequestPause, RunState::kPaused, kRequestStop, RunState::kNothing},
        {RunState::kScanning, false, kRequestPause, RunState::kPaused, kRequestStop, RunState::kReady},
        {RunState::kPaused, false, 0, RunState::kPaused, kRequestStop, RunState::kReady},
        {RunState::kPaused, true, 0, RunState::kPaused, kRequestStop, RunState::kNothing},
    };
    for (const Case& c : cases) {
        // The cases carry no names, so the state is traced as its integer value.
        SCOPED_TRACE(static_cast<int>(c.state));
        const PageStep pause = OnPause(c.state);
        EXPECT_EQ(pause.requests, c.pauseRequests);
        EXPECT_EQ(pause.next, c.afterPause);
        EXPECT_FALSE(pause.selectObjectText);
        const PageStep stop = OnStop(c.state, c.queueEmpty);
        EXPECT_EQ(stop.requests, c.stopRequests);
        EXPECT_EQ(stop.next, c.afterStop);
        EXPECT_FALSE(stop.selectObjectText);
    }
}

TEST(ScanPageRules, RunQueueStopsABusyJobOrScansTheQueue)
{
    struct Case {
        bool busy, queueEmpty;
        uint32_t requests;
        bool selectObjectText;
        RunState next;
    };
    // A busy job is stopped, with the next state chosen by the queue as in OnStop. An idle job
    // with queued paths gets a scan request, yet the page stays Ready until UpdateRunState sees
    // the job busy; an idle job with an empty queue posts nothing and selects the object text.
    const Case cases[] = {
        {true, false, kRequestStop, false, RunState::kReady},
        {true, true, kRequestStop, false, RunState::kNothing},
        {false, false, kRequestScan, false, RunState::kReady},
        {false, true, 0, true, RunState::kNothing},
    };
    for (const Case& c : cases) {
        const PageStep step = OnRunQueue(c.busy, c.queueEmpty);
        // The two flags are streamed into each message because the cases have no names.
        EXPECT_EQ(step.requests, c.requests) << c.busy << c.queueEmpty;
        EXPECT_EQ(step.selectObjectText, c.selectObjectText) << c.busy << c.queueEmpty;
        EXPECT_EQ(step.next, c.next) << c.busy << c.queueEmpty;
    }
}

TEST(ScanPageRules, ExpressQueuesTheExistingPlacesInOrder)
{
    ExpressPlaces places;
    places.systemFolder = "C:\\WINDOWS\\system32";
    places.userTemp = "C:\\Users\\ann\\AppData\\Local\\Temp\\";
    places.documents = "C:\\Users\\ann\\Documents";
    places.windowsFolder = "C:\\WINDOWS";
    // The missing file sits between two present ones, showing that root files are filtered one by
    // one yet keep their listed order.
    places.windowsRootFiles = {"C:\\boot.ini", "C:\\gone.sys", "C:\\pagefile.sys"};
    // The user temp entry here has no trailing backslash although userTemp has one, so that folder
    // is trimmed before the existence check and is queued trimmed.
    std::set<std::string> present = {"C:\\WINDOWS\\system32",
                                     "C:\\Users\\ann\\AppData\\Local\\Temp",
                                     "C:\\Users\\ann\\Documents",
                                     "C:\\WINDOWS\\temp",
                                     "C:\\boot.ini",
                                     "C:\\pagefile.sys"};
    // Captured by reference, so erasing from or clearing present further down changes what
    // ExpressPaths sees.
    places.exists = [&present](const std::string& path) { return present.count(path) != 0; };

    // The order is system folder, user temp, documents, the Windows temp folder built from
    // windowsFolder, then the root files that exist.
    const std::vector<std::string> all = {"C:\\WINDOWS\\system32",
                                          "C:\\Users\\ann\\AppData\\Local\\Temp",
                                          "C:\\Users\\ann\\Documents",
                                          "C:\\WINDOWS\\temp",
                                          "C:\\boot.ini",
                                          "C:\\pagefile.sys"};
    EXPECT_EQ(ExpressPaths(places), all);

    // A place that does not exist, or that the platform could not name, is left out.
    present.erase("C:\\Users\\ann\\Documents");
    places.userTemp.clear();
    EXPECT_EQ(ExpressPaths(places), (std::vector<std::string>{"C:\\WINDOWS\\system32", "C:\\WINDOWS\\temp",
                                                              "C:\\boot.ini", "C:\\pagefile.sys"}));

    // A Windows folder given with its backslash still gives one "temp".
    places.windowsFolder = "C:\\WINDOWS\\";
    // Index 1 is the Windows temp entry because user temp and documents were dropped above.
    EXPECT_EQ(ExpressPaths(places)[1], "C:\\WINDOWS\\temp");

    // Nothing exists: nothing is queued.
    present.clear();
    EXPECT_TRUE(ExpressPaths(places).empty());
}

TEST(ScanPageRules, TheRegistryNamesTheDocumentsFolderOnlyWhereTheQueryIsMissing)
{
    int registryReads = 0;
    // Counts its calls so the test can show when the registry fallback is used.
    const auto personal = [&registryReads] {
        ++registryReads;
        return std::string("C:\\Documents and Settings\\ann\\My Documents");
    };
    // With the first argument true the given folder comes back unchanged and the callback is left
    // alone.
    EXPECT_EQ(ChooseDocumentsFolder(true, "C:\\Users\\ann\\Documents", personal), "C:\\Users\\ann\\Documents");
    // The query failed: no folder, and the registry is not asked.
    EXPECT_EQ(ChooseDocumentsFolder(true, "", personal), "");
    EXPECT_EQ(registryReads, 0);
    // Only with the first argument false is the callback's result used, and it is called exactly
    // once.
    EXPECT_EQ(ChooseDocumentsFolder(false, "", personal), "C:\\Documents and Settings\\ann\\My Documents");
    EXPECT_EQ(registryReads, 1);
}

TEST(ScanPageRules, WindowsDiskRootIsUpToTheFirstBackslashAfterAColon)
{
    // The root runs from the start through the first backslash after a colon; a UNC path, a name
    // without a drive letter and the empty string all give an empty root, while a trailing
    // backslash or a bare root gives the same drive root.
    const std::map<std::string, std::string> cases = {
        {"C:\\WINDOWS", "C:\\"}, {"D:\\WINNT\\", "D:\\"},
        {"C:\\", "C:\\"},        {"\\\\server\\share\\WINDOWS", ""},
        {"WINDOWS", ""},         {"", ""},
    };
    for (const auto& [folder, root] : cases)
        EXPECT_EQ(WindowsDiskRoot(folder), root) << folder;
}

TEST(ScanPageRules, CompleteQueuesEveryLocalDriveButNeverANetworkOne)
{
    // Bit n of the mask stands for drive letter 'A' + n. Removable, fixed, CD-ROM and RAM disk
    // drives are queued; remote drives and the kinds 0 and 1 are not.
    const std::map<char, int> kinds = {
        {'A', kDriveRemovable}, {'C', kDriveFixed},     {'D', kDriveCdRom},     {'E', kDriveRamDisk},
        {'F', kDriveRemote},    {'G', 1 /* no root */}, {'H', 0 /* unknown */}, {'Z', kDriveFixed},
    };
    // Letters outside the map report a fixed drive, so any letter past Z that got queried would be
    // queued and fail the second check.
    const auto kind = [&kinds](char letter) {
        const auto found = kinds.find(letter);
        return found != kinds.end() ? found->second : kDriveFixed;
    };
    // Built from the map's keys: bits 0, 2, 3, 4, 5, 6, 7 and 25.
    uint32_t mask = 0;
    for (const auto& [letter, k] : kinds)
        mask |= uint32_t{1} << (letter - 'A');
    EXPECT_EQ(CompleteRoots(mask, kind), (std::vector<std::string>{"A:\\", "C:\\", "D:\\", "E:\\", "Z:\\"}));
    // Only present drives are asked about; bits past Z name no drive.
    EXPECT_EQ(CompleteRoots((uint32_t{1} << 2) | (uint32_t{1} << 26) | (uint32_t{1} << 31), kind),
              (std::vector<std::string>{"C:\\"}));
    // An empty mask queues nothing.
    EXPECT_TRUE(CompleteRoots(0, kind).empty());
}

TEST(ScanPageRules, ModeDescriptions)
{
    // Each mode text starts with a CRLF and this heading, and each item is another CRLF followed
    // by an asterisk and a tab.
    const std::string heading = "\r\nIn this mode the following objects are scanned:";
    EXPECT_EQ(ModeDescription(ScanMode::kExpress), heading +
                                                       "\r\n*\tRandom access memory"
                                                       "\r\n*\tBoot sectors of all disks"
                                                       "\r\n*\tStartup objects"
                                                       "\r\n*\tBoot disk root directory"
                                                       "\r\n*\tRoot directory of Windows installation disk"
                                                       "\r\n*\tWindows system folder"
                                                       "\r\n*\tUser documents folder (\"My documents\")"
                                                       "\r\n*\tSystem temporary folder"
                                                       "\r\n*\tUser temporary folder");
    EXPECT_EQ(ModeDescription(ScanMode::kComplete), heading +
                                                        "\r\n*\tBoot sectors of all disks"
                                                        "\r\n*\tAll removable media"
                                                        "\r\n*\tAll local disks");
    // Custom mode has no description at all, not even the heading.
    EXPECT_EQ(ModeDescription(ScanMode::kCustom), "");
}

}  // namespace
}  // namespace zorva::ui
