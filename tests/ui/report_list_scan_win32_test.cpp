// tests/ui/report_list_scan_win32_test.cpp
// The report list end to end: a report-only scan of a real folder with the
// reference engine bin/zorva32.dll fills the main window's list through the
// scan's window channel; the test marks rows and deletes one, moves one and
// cures one from the window. The files on disk, the rows, the log and the
// statistics must agree.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "components/engine/engine_samples.h"
#include "config/command_line/run_flags.h"
#include "config/job_settings.h"
#include "config/process_settings.h"
#include "core/actions/action_files_win32.h"
#include "core/engine/engine_calls_win32.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_service_logic.h"
#include "core/engine/engine_services.h"
#include "core/engine/pe_allocator_win32.h"
#include "core/engine/pe_lib.h"
#include "core/scan/detection_kinds.h"
#include "core/scan/list_action.h"
#include "core/scan/outcome_sinks.h"
#include "core/scan/program_scan_job.h"
#include "core/scan/results/report_settings.h"
#include "core/scan/scan_file_system_win32.h"
#include "i18n/message_table.h"
#include "resources/MainWindowRes.h"
#include "tests/support/built_engine_win32.h"
#include "ui/main_frame_win32.h"
#include "ui/report_list_win32.h"

namespace zorva::ui {
namespace {

using engine_samples::Bytes;

// Turns the engine sample bytes into a string, for writing the files and for comparing what ends
// up on disk.
std::string AsText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Reads the whole file in binary. A missing file gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Drains every queued message of this thread and returns once the queue is empty. It does not
// wait, so anything the scan or a command posts to the window must already be queued when it is
// called.
void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// A command from the window runs with the engine, the real files and the log of the test.
class Session : public ListActionSession {
public:
    // `log_` appends to the test's log string. The members are declared in the order engine_,
    // files_, log_, runner_. Because of that, the pointers Parts() hands to `runner_` refer to
    // members that are already constructed.
    Session(const config::JobSettings& job, ListCommand command, int fallback, std::string* log)
        : log_([log](const std::string& text) { *log += text; }),
          runner_(job, Kind(command), fallback, TheScanCounters(), Parts())
    {
    }
    // Copies the window's order into the runner's row. The flags pass from uint32_t to int32_t and
    // back, so their bit pattern, including 0x200 and 0x8, survives both casts.
    ListActionResult Run(const ListActionOrder& order) override
    {
        scan::ListActionRow row;
        row.path = order.path;
        row.kind = order.kind;
        row.detectionText = order.detectionText;
        row.statusText = order.statusText;
        row.result = static_cast<int32_t>(order.resultFlags);
        row.identity = actions::FileIdentity{order.identityKnown, order.volume, order.fileIndex};
        const scan::ListActionDone done = runner_.Run(row);
        return ListActionResult{static_cast<uint32_t>(done.result), done.statusText, done.actionText};
    }

private:
    // Any command other than Cure, Delete or Rename maps to Move.
    static scan::ListActionKind Kind(ListCommand command)
    {
        return command == ListCommand::kCure     ? scan::ListActionKind::kCure
               : command == ListCommand::kDelete ? scan::ListActionKind::kDelete
               : command == ListCommand::kRename ? scan::ListActionKind::kRename
                                                 : scan::ListActionKind::kMove;
    }
    scan::ListActionParts Parts()
    {
        scan::ListActionParts parts;
        parts.engine = &engine_;
        parts.files = &files_;
        parts.sinks = {&log_};
        return parts;
    }

    engine::Win32EngineCalls engine_;
    actions::Win32ActionFiles files_;
    scan::LogOutcomeSink log_;
    scan::ListActionRunner runner_;
};

// The main window's host for the end-to-end test. Each command gets a fresh Session, which
// dereferences `job` and `log`, so SetUp must set both before any button is pressed.
class ScanHost : public MainWindowHost {
public:
    ScanObjectList& Queue() override { return queue; }
    std::unique_ptr<ListActionSession> BeginListAction(ListCommand command, int fallback) override
    {
        return std::make_unique<Session>(*job, command, fallback, log);
    }

    ScanObjectList queue;
    const config::JobSettings* job = nullptr;
    std::string* log = nullptr;
};

// Whatever menu the list shows, this always answers "cure, delete what cannot be cured". That is
// what makes Press(IDC_CURE) in the test run a cure.
class ChooseCureWithDelete : public ReportListChoosers {
public:
    UINT ChooseFromMenu(HMENU, int, int, HWND) override { return kListCmdCureDelete; }
};

class ReportListScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        ASSERT_TRUE(i18n::InitMessageTable());
        config::ResetProcessSettings();
        config::ResetRunFlags();
        engine::ResetServiceHooks();
        // Zeroes the run totals, so the detection and action counts checked at the end come from
        // this test's scan alone.
        TheScanCounters().RunTotal() = Statistics();
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // The process id keeps parallel test processes out of each other's folders.
        folder = std::string(temp) + "zorva_list_scan_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);

        ASSERT_TRUE(test::LoadBuiltEngine(&images));

        scan_test::ReportEverything(job.scan);
        job.moveFolder = folder + "\\moved";
        // doNotAsk is on, so the actions run without prompting; this host has no Prompt answers to
        // give.
        config::RunFlags().doNotAsk = true;
        host.job = &job;
        host.log = &log;
        frame = std::make_unique<CMainFrame>(host);
        ASSERT_TRUE(frame->Create());
        ShowWindow(frame->Handle(), SW_SHOW);
        Pump();
        // The choosers are installed after Create(), on the list the frame owns.
        frame->View().Report().SetChoosers(&choosers);
    }

    // The window is destroyed before the engine is unloaded. The moved file and its descript.ion
    // are removed before the folders, because RemoveDirectoryA only removes empty directories.
    void TearDown() override
    {
        if (frame != nullptr && IsWindow(frame->Handle()))
            DestroyWindow(frame->Handle());
        frame.reset();
        Pump();
        engine::UnloadDatabases(&engine::TheEngine());
        engine::UnloadEngine(&engine::TheEngine());
        for (const std::string& path : {folder + "\\moved\\descript.ion", folder + "\\moved\\move.com"})
            DeleteFileA(path.c_str());
        RemoveDirectoryA((folder + "\\moved").c_str());
        for (const char* name : {"delete.com", "move.com", "curable.bin"})
            DeleteFileA((folder + "\\" + std::string(name)).c_str());
        RemoveDirectoryA(folder.c_str());
        engine::ResetServiceHooks();
        config::ResetProcessSettings();
        config::ResetRunFlags();
    }

    std::string Put(const std::string& name, const Bytes& content)
    {
        const std::string path = folder + "\\" + name;
        std::ofstream(path, std::ios::binary) << AsText(content);
        return path;
    }

    // Runs the scan synchronously over the folder, with two sinks: one writes the test log and one
    // feeds the window through its notifier. The final Pump delivers the queued rows to the list.
    void Scan()
    {
        engine::Win32EngineCalls calls;
        actions::Win32ActionFiles files;
        actions::ScanActions actions(TheScanCounters(), {&job, &files, nullptr, nullptr});
        scan::Win32ScanFileSystem walkFiles(&calls);
        scan::ProgramScanJobParts parts;
        parts.engine = &calls;
        parts.actions = &actions;
        parts.files = &walkFiles;
        parts.window = frame->Notifier();
        parts.sinks.push_back(std::make_unique<scan::LogOutcomeSink>([this](const std::string& text) { log += text; }));
        parts.sinks.push_back(std::make_unique<scan::WindowOutcomeSink>(*frame->Notifier(), TheScanCounters()));
        scan::RunProgramScanJob({folder}, job, parts);
        Pump();
    }

    // Finds a row by its Object cell. It returns -1 when the name is absent, so a test must find
    // each row by name rather than assume its position.
    int RowOf(const std::string& name)
    {
        CReportList& list = frame->View().Report();
        for (int row = 0; row < list.RowCount(); ++row) {
            if (list.Cells(row)[0] == name)
                return row;
        }
        return -1;
    }
    // Sends NM_CLICK to the view the way the list control notifies its parent. The command runs
    // inside SendMessageA, before it returns.
    void Click(int row)
    {
        NMITEMACTIVATE click{};
        click.hdr = NMHDR{frame->View().Report().List(), IDC_REPORT_LIST, static_cast<UINT>(NM_CLICK)};
        click.iItem = row;
        SendMessageA(frame->View().Handle(), WM_NOTIFY, IDC_REPORT_LIST, reinterpret_cast<LPARAM>(&click));
    }
    void Press(int id)
    {
        const HWND view = frame->View().Handle();
        SendMessageA(view, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(view, id)));
        Pump();
    }
    // Reads one part of the status bar into a 128-byte buffer.
    std::string StatusPart(int part)
    {
        char text[128] = {};
        SendMessageA(frame->View().StatusBar(), SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Uses the last occurrence of the path followed by a space, so it returns the newest line.
    // After a delete this is "path - deleted", not the earlier "infected with" line. If there is
    // no newline, find gives npos and substr takes the rest of the log.
    std::string LogLineOf(const std::string& path) const
    {
        const size_t at = log.rfind(path + " ");
        return at == std::string::npos ? "(not logged)" : log.substr(at, log.find('\n', at) - at);
    }

    // The allocator and images come before `frame`, so they are destroyed after it.
    engine::VirtualSectionAllocator allocator{true};
    engine::PE_Lib images{allocator};
    config::JobSettings job;
    std::string folder;
    std::string log;
    ScanHost host;
    ChooseCureWithDelete choosers;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ReportListScan, DeleteMoveAndCureFromTheWindowAgreeWithDiskLogAndStatistics)
{
    const std::string remove = Put("delete.com", engine_samples::EicarFile());
    const std::string move = Put("move.com", engine_samples::EicarFile());
    const std::string cure = Put("curable.bin", engine_samples::InfectedFileA());
    Scan();
    CReportList& list = frame->View().Report();
    ASSERT_EQ(list.RowCount(), 3) << log;
    EXPECT_EQ(LogLineOf(remove), remove + " infected with EICAR-Test-File");
    EXPECT_EQ(list.Cells(RowOf("delete.com"))[1], folder);
    EXPECT_EQ(list.Cells(RowOf("delete.com"))[2], "EICAR-Test-File");
    EXPECT_TRUE(list.Item(RowOf("delete.com"))->identityKnown);
    EXPECT_TRUE(list.AnyPendingRow());
    // All three files are detected, so the window's detection count in the status bar must show 3
    // at the end.
    const uint32_t detections = scan::TotalDetections(TheScanCounters().RunTotal());
    EXPECT_EQ(detections, 3u);

    // The click marks the row, and the button then acts on the marked row alone.
    Click(RowOf("delete.com"));
    Press(IDC_DELETE);
    EXPECT_FALSE(Exists(remove));
    EXPECT_EQ(list.Cells(RowOf("delete.com"))[3], "Deleted.");
    // 0x200 is the bit that IsActionable rejects, so the deleted row stops being pending.
    EXPECT_NE(list.Item(RowOf("delete.com"))->resultFlags & 0x200, 0u);
    EXPECT_EQ(LogLineOf(remove), remove + " - deleted");

    Click(RowOf("move.com"));
    Press(IDC_MOVE);
    EXPECT_FALSE(Exists(move));
    EXPECT_EQ(ReadAll(folder + "\\moved\\move.com"), AsText(engine_samples::EicarFile()));
    EXPECT_EQ(list.Cells(RowOf("move.com"))[3], "Moved.");
    EXPECT_EQ(LogLineOf(move), move + " - moved");

    // Cure runs with the chooser's "delete what cannot be cured" fallback. The file is curable, so
    // it must end up as the clean sample bytes.
    Click(RowOf("curable.bin"));
    Press(IDC_CURE);  // the menu's choice: Cure, delete what cannot be cured
    EXPECT_EQ(ReadAll(cure), AsText(engine_samples::CleanFileA()));
    EXPECT_EQ(list.Cells(RowOf("curable.bin"))[3], "Cured.");
    // 0x8 is the cured bit, the one that makes 0x9 not actionable.
    EXPECT_NE(list.Item(RowOf("curable.bin"))->resultFlags & 0x8, 0u);
    EXPECT_EQ(LogLineOf(cure), cure + " - cured");

    const Statistics& total = TheScanCounters().RunTotal();
    EXPECT_EQ(total.Deleted, 1u);
    EXPECT_EQ(total.Moved, 1u);
    EXPECT_EQ(total.Cured, 1u);
    // The status bar keeps the detection count from the scan, unchanged by the three actions.
    EXPECT_EQ(StatusPart(1), std::to_string(detections));
    EXPECT_EQ(StatusPart(2), std::to_string(total.Scanned));
    // With every row acted on, nothing is pending and Select all is disabled.
    EXPECT_FALSE(list.AnyPendingRow());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame->View().Handle(), IDC_SELECT_ALL)));
}

}  // namespace
}  // namespace zorva::ui
