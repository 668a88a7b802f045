// tests/config/command_line/command_line_startup_test.cpp
// The command line in the start-up's order: precedence over the INI file,
// the reports of rejected options and invalid INI lines, list files, the
// scan interval, help, the debug file and the update question.
#include "config/command_line/command_line_fixture.h"
#include "config/command_line/command_line_info.h"
#include "config/command_line/list_files.h"
#include "config/command_line/scan_interval.h"
#include "config/persisted_settings.h"
#include "config/settings_lifecycle.h"
#include "i18n/message_format.h"

namespace zorva::config::testing {
namespace {

// Each option sets the opposite of its INI line, so the values only agree with the options if the
// options were applied after the file was read.
TEST_F(CommandLineTest, OptionsOverrideTheIniFile)
{
    const std::string ini =
        "[Windows]\r\n"
        "InfectedFiles = Delete\r\n"
        "ScanPriority = 10\r\n"
        "CheckArchives = No\r\n"
        "LogToFile = No\r\n"
        "LngFileName = \"francais.lng\"\r\n";
    // /CU overrides Delete, /SCP:40 overrides 10, /AR turns archives back on, /RP turns logging
    // on, and /LNG replaces the file's language name.
    ASSERT_TRUE(StartAndApply({"/CU", "/SCP:40", "/AR", "/RP", "/LNG:deutsch.lng"}, ini));
    EXPECT_EQ(CurrentScanSettings().InfectedFiles, kActionCure);
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 40);
    EXPECT_EQ(CurrentScanSettings().CheckArchives, 1);
    EXPECT_EQ(Settings().LogToFile, 1);
    EXPECT_STREQ(Settings().LngFileName, "deutsch.lng");

    // Without options the file's values stand.
    ASSERT_TRUE(StartAndApply({}, ini));
    EXPECT_EQ(CurrentScanSettings().InfectedFiles, kActionDelete);
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 10);
    EXPECT_EQ(CurrentScanSettings().CheckArchives, 0);
    EXPECT_STREQ(Settings().LngFileName, "francais.lng");
}

// An option overrides the file for its run only: the save at exit writes the
// file's values back, whichever rule asks for the save, and the next run
// without options works with them.
struct OneRunCase {
    std::vector<std::string> arguments;
    // Each is looked for followed by "\r\n", so a line such as "ScanPriority = 10" cannot match a
    // longer value like "ScanPriority = 100".
    std::vector<std::string> savedLines;  // lines the saved file holds
};

class OneRunOptionTest : public CommandLineTest, public ::testing::WithParamInterface<OneRunCase> {};

// The run with options saves at exit, and the saved text then becomes the INI of a run without
// options. That second run must see the Report actions and TestStartup on, so nothing an option
// set has leaked into the file.
TEST_P(OneRunOptionTest, TheSaveAtExitKeepsTheFilesValues)
{
    const OneRunCase& c = GetParam();
    const std::string ini =
        "[Windows]\r\nInfectedFiles = Report\r\nScanFiles = ByType\r\nScanPriority = 10\r\n"
        "LngFileName = \"francais.lng\"\r\nLogFileName = \"D:\\logs\\zorva.log\"\r\n";
    ASSERT_TRUE(StartAndApply(c.arguments, ini));
    // The default hooks make the same save the program makes at exit, and IniText reads back what
    // was written.
    SaveSettingsOnClose(SettingsSaveHooks());
    const std::string saved = IniText();
    for (const std::string& line : c.savedLines)
        EXPECT_NE(saved.find(line + "\r\n"), std::string::npos) << line << "\n" << saved;

    ASSERT_TRUE(StartAndApply({}, saved));
    EXPECT_EQ(CurrentScanSettings().InfectedFiles, kActionReport);
    EXPECT_EQ(CurrentScanSettings().IncurableFiles, kActionReport);
    EXPECT_EQ(Settings().TestStartup, 1);
}

// The rows change actions, priority, scan mode, report file, language and the /MWD switch, so
// every saved section is tried. Rows are named by their index because option text is not a valid
// test name.
INSTANTIATE_TEST_SUITE_P(
    Table, OneRunOptionTest,
    ::testing::Values(
        OneRunCase{{"/CU", "/TS-"}, {"InfectedFiles = Report", "IncurableFiles = Report", "TestStartup = Yes"}},
        OneRunCase{{"/SS", "/CUD", "/SCP:40", "/AL"},
                   {"InfectedFiles = Report", "IncurableFiles = Report", "ScanPriority = 10", "ScanFiles = ByType"}},
        OneRunCase{{"/RP+C:\\x.log", "/NR", "/LNG:deutsch.lng", "/MWD"},
                   {"LogFileName = \"D:\\logs\\zorva.log\"", "LogToFile = Yes", "OverwriteLog = No",
                    "LngFileName = \"francais.lng\"", "ActionAdware = Report", "ActionJokes = Ignore"}}),
    [](const ::testing::TestParamInfo<OneRunCase>& row) { return "Case" + std::to_string(row.index); });

// Two lasting changes are made during the run, and both must reach the saved file while the
// options do not: the ScanCD edit and the NextCheck date that /DA:3 advances from 2026-03-10 to
// 03-13-2026, stored month-day-year.
TEST_F(CommandLineTest, OptionsHoldForTheRunWhileLastingChangesAreSaved)
{
    system.now = {2026, 3, 10, 12, 0, 0};
    ASSERT_TRUE(StartAndApply({"/CU", "/TS-", "/DA:3"}, "[Windows]\r\nScanCD = No\r\n"));
    ASSERT_TRUE(CheckScanIntervalAtStartup());
    // An edit made through ChangeSettings counts as a lasting change, unlike an option.
    ChangeSettings([](ProcessSettings& settings, ZorvaMainSettings&) { settings.ScanCD = 1; });
    // The run goes on with its options.
    EXPECT_EQ(CurrentScanSettings().InfectedFiles, kActionCure);
    // /CU sets the incurable action to Delete for this run as well.
    EXPECT_EQ(CurrentScanSettings().IncurableFiles, kActionDelete);
    EXPECT_EQ(Settings().TestStartup, 0);

    SaveSettingsOnClose(SettingsSaveHooks());
    const std::string saved = IniText();
    for (const char* line : {"ScanCD = Yes", "NextCheck = 03-13-2026", "InfectedFiles = Report",
                             "IncurableFiles = Report", "TestStartup = Yes"})
        EXPECT_NE(saved.find(std::string(line) + "\r\n"), std::string::npos) << line << "\n" << saved;
    // Saving writes the file's values but leaves the run's option values in force.
    EXPECT_EQ(CurrentScanSettings().InfectedFiles, kActionCure);
}

// With /NI the file's priority of 10 is never read, so the default of 25 stays; /NI in either case
// is accepted as an option, not rejected.
TEST_F(CommandLineTest, NiInAnyCaseKeepsTheIniFileUnreadAndIsNotRejected)
{
    const std::string ini = "[Windows]\r\nScanPriority = 10\r\n";
    for (const char* option : {"/NI", "/ni"}) {
        ASSERT_TRUE(StartAndApply({option}, ini)) << option;
        EXPECT_EQ(CurrentScanSettings().ScanPriority, 25) << option;
        EXPECT_TRUE(RunFlags().rejected.empty());
    }
}

// Plain arguments reach addScanObject in the order typed, and a repeated option applies each time,
// so the later /SCP:7 wins.
TEST_F(CommandLineTest, PlainArgumentsAreObjectsAndOptionsApplyInOrder)
{
    ASSERT_TRUE(StartAndApply({"C:\\data", "/SCP:5", "/SCP:7", "D:\\x.exe"}));
    EXPECT_EQ(scanObjects, (std::vector<std::string>{"C:\\data", "D:\\x.exe"}));
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 7);
}

TEST_F(CommandLineTest, RejectedOptionsAreLoggedAndShownOnceAfterTheIniLines)
{
    const std::string ini = "[Windows]\r\nScanPriority = 99\r\n";
    EXPECT_FALSE(StartAndApply({"/OK+", "/GO", "/SCP:0", "/STX"}, ini));
    EXPECT_EQ(RunFlags().rejected, (std::vector<std::string>{"OK+", "SCP:0", "STX"}));
    EXPECT_TRUE(RunFlags().doNotAsk);  // the other options still apply

    // Reports wait until the language is loaded. The log gets the INI line first and then every
    // rejected option in one joined line, while only the options get a box.
    LoadLanguageAndReportAtStartup();
    EXPECT_EQ(sink.log,
              "\nInvalid line in INI file 2: 'ScanPriority = 99'. Will restore the default value.\n\n"
              "\nInvalid command line option: OK+, SCP:0, STX\n\n");
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, "Invalid command line option: OK+, SCP:0, STX");
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::kError);
}

// Accepted options and valid INI lines add nothing to the log and show no box.
TEST_F(CommandLineTest, NothingIsReportedWhenAllIsValid)
{
    ASSERT_TRUE(StartAndApply({"/GO", "/CU"}, "[Windows]\r\nScanPriority = 9\r\n"));
    LoadLanguageAndReportAtStartup();
    EXPECT_EQ(sink.log, "");
    EXPECT_TRUE(sink.boxes.empty());
}

// A language file that cannot be found is not reported. Its name is kept in the settings, and the
// built-in English texts remain in force.
TEST_F(CommandLineTest, MissingLanguageFileIsSilentAndKeepsItsName)
{
    ASSERT_TRUE(StartAndApply({"/LNG:C:\\nowhere\\missing.lng"}));
    LoadLanguageAndReportAtStartup();
    EXPECT_EQ(sink.log, "");
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_STREQ(Settings().LngFileName, "C:\\nowhere\\missing.lng");
    EXPECT_TRUE(i18n::ProcessMessageTable().BuiltInTextsInForce());
    EXPECT_STREQ(i18n::Message(i18n::kMsgWindowTitle), "Zorva Scanner for Windows");
}

// Arguments given to the constructor are kept as typed. A flag passed to ParseParam without its
// slash gets "/" back, so the option table sees "/QU". Count is 3 + 2 = 5, and the array is closed
// with a null at index Count.
TEST(CommandLineInfo, KeepsTheArgumentsAsTypedForTheOptionTable)
{
    const char* argv[] = {"zorva32w.exe", "/GO", "C:\\data"};
    CZorvaCommandLineInfo info(3, argv);
    info.ParseParam("QU", true, false);     // a framework hands flags without their slash
    info.ParseParam("D:\\x", false, true);
    ASSERT_EQ(info.Count(), 5);
    const char* const* pointers = info.Argv();
    EXPECT_STREQ(pointers[1], "/GO");
    EXPECT_STREQ(pointers[3], "/QU");
    EXPECT_STREQ(pointers[4], "D:\\x");
    EXPECT_EQ(pointers[5], nullptr);

    // The second constructor builds the same argument array from a program name and a list.
    CZorvaCommandLineInfo split("zorva32w.exe", {"/ST", "C:\\data"});
    ASSERT_EQ(split.Count(), 3);
    EXPECT_STREQ(split.Argv()[1], "/ST");
    EXPECT_STREQ(split.Argv()[2], "C:\\data");
}

// ApplyCommandLineAtStartup(true) turns prompts off and quits after the scan with no option asking
// for either. It also clears the HOSTS check that the INI turned on.
TEST_F(CommandLineTest, UnattendedAgentForcesNoPromptsAndQuitAndSkipsHosts)
{
    Start({});
    platform.PutFile(kIniPath, "[Windows]\r\nCheckHOSTSFile = Yes\r\n");
    ReadStartupSettings();
    ASSERT_TRUE(ApplyCommandLineAtStartup(true));
    EXPECT_TRUE(RunFlags().PromptsOff());
    EXPECT_TRUE(RunFlags().QuitsAfterScan());
    EXPECT_EQ(Settings().CheckHOSTSFile, 0);
}

// The bare name is looked up in the program's folder. Lines may end with CRLF, LF or CR, and empty
// lines are skipped. The "?BOOT" line adds no object but turns boot-sector testing on. The file is
// deleted after reading, and its full path is kept.
TEST_F(CommandLineTest, ListFileGivesObjectsAndBootSectorsAndIsDeleted)
{
    system.PutFile("C:\\Zorva\\objects.lst", "C:\\a.exe\r\n\r\n?BOOT\nD:\\folder\rE:\\\r\n");
    ASSERT_TRUE(StartAndApply({"/TB", "/@objects.lst"}, "[Windows]\r\n"));
    EXPECT_EQ(scanObjects, (std::vector<std::string>{"C:\\a.exe", "D:\\folder", "E:\\"}));
    EXPECT_EQ(CurrentScanSettings().TestBootSectors, 1);
    EXPECT_FALSE(system.HasFile("C:\\Zorva\\objects.lst"));
    EXPECT_EQ(RunFlags().listFile, "C:\\Zorva\\objects.lst");
}

// With "@+" the file is kept. The lower-case "?boot" line still counts and overrides the INI's
// "No".
TEST_F(CommandLineTest, ListFileWithPlusIsKeptAndBootLineOverridesTheIni)
{
    system.PutFile("D:\\lists\\objects.lst", "?boot\r\nC:\\b.com\r\n");
    ASSERT_TRUE(StartAndApply({"/@+D:\\lists\\objects.lst"}, "[Windows]\r\nTestBootSectors = No\r\n"));
    EXPECT_EQ(scanObjects, (std::vector<std::string>{"C:\\b.com"}));
    EXPECT_EQ(CurrentScanSettings().TestBootSectors, 1);
    EXPECT_TRUE(system.HasFile("D:\\lists\\objects.lst"));
    EXPECT_TRUE(RunFlags().listFileKept);
}

// Each of the three is rejected. A missing file marks the list as unreadable even though no list
// file is held.
TEST_F(CommandLineTest, UnreadableOrNamelessListFileIsRejected)
{
    EXPECT_FALSE(StartAndApply({"/@missing.lst", "/@", "/@+"}));
    EXPECT_EQ(RunFlags().rejected, (std::vector<std::string>{"@missing.lst", "@", "@+"}));
    EXPECT_FALSE(RunFlags().HasListFile());
    EXPECT_TRUE(scanObjects.empty());
    EXPECT_TRUE(RunFlags().listFileUnreadable) << "the run must not end as if its objects were clean";
}

// The object file is written after the command line is parsed, so it is read only by
// TakeObjectFileAtStartup. That call returns the object count (3), skips the empty line, keeps
// inner spaces, counts a last line with no CRLF, and deletes the file.
TEST_F(CommandLineTest, ObjectFileIsReadFromTheTemporaryFolderAndDeleted)
{
    ASSERT_TRUE(StartAndApply({"/CDO:job.txt"}));
    system.PutFile("C:\\Temp\\job.txt", "C:\\one\r\n\r\nC:\\two words\r\nC:\\three");
    std::vector<std::string> objects;
    EXPECT_EQ(TakeObjectFileAtStartup([&objects](const std::string& path) { objects.push_back(path); }), 3);
    EXPECT_EQ(objects, (std::vector<std::string>{"C:\\one", "C:\\two words", "C:\\three"}));
    EXPECT_FALSE(system.HasFile("C:\\Temp\\job.txt"));
}

// With no /CDO option, no file, or a folder in the file's place, nothing is returned and nothing
// is deleted.
TEST_F(CommandLineTest, ObjectFileThatIsMissingOrAFolderGivesNothing)
{
    std::vector<std::string> objects;
    auto add = [&objects](const std::string& path) { objects.push_back(path); };
    ASSERT_TRUE(StartAndApply({}));
    EXPECT_EQ(TakeObjectFileAtStartup(add), 0);  // no CDO
    ASSERT_TRUE(StartAndApply({"/CDO:job.txt"}));
    EXPECT_EQ(TakeObjectFileAtStartup(add), 0);  // no file
    system.AddFolder("C:\\Temp\\job.txt");
    EXPECT_EQ(TakeObjectFileAtStartup(add), 0);  // a folder
    EXPECT_TRUE(system.deleted.empty());
    // An empty file yields nothing but is still deleted.
    system.folders.clear();
    system.PutFile("C:\\Temp\\job.txt", "\r\n\r\n");
    EXPECT_EQ(TakeObjectFileAtStartup(add), 0);
    EXPECT_FALSE(system.HasFile("C:\\Temp\\job.txt"));
    EXPECT_TRUE(objects.empty());
}

// Object-file lines end only at CRLF, so a lone LF or CR stays inside a name. List-file lines end
// at any of the three endings.
TEST_F(CommandLineTest, ObjectFileLinesEndOnlyWithCrLf)
{
    EXPECT_EQ(SplitObjectFileLines("a\nb\r\nc\rd"), (std::vector<std::string>{"a\nb", "c\rd"}));
    EXPECT_EQ(SplitListFileLines("a\nb\r\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Days count from 1970-01-01. 2000 has a 29 February because it is divisible by 400, and 1900 does
// not because it is divisible by 100 but not by 400.
TEST(ScanIntervalDates, CalendarArithmeticRoundTrips)
{
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);  // leap year
    EXPECT_EQ(DaysFromCivil(1900, 3, 1) - DaysFromCivil(1900, 2, 28), 1);  // not a leap year
    // The round trip covers the day before the epoch, the epoch, the end of February 1970 and
    // later years.
    for (int64_t day : {-1, 0, 59, 10957, 20522, 47482}) {
        const CheckDate date = CivilFromDays(day);
        EXPECT_EQ(DaysFromCivil(date.year, date.month, date.day), day);
    }
    // 2026-12-30 plus 3 days crosses the year end into 2027-01-02.
    const CheckDate newYear = CivilFromDays(DaysFromCivil(2026, 12, 30) + 3);
    EXPECT_EQ(newYear.year, 2027);
    EXPECT_EQ(newYear.month, 1);
    EXPECT_EQ(newYear.day, 2);
}

// The clock reads 2026-03-10 at 23:59, one minute before the next day. A stored date after today
// skips the run and leaves the date as it is. Today, a past date or no date lets the run go ahead
// and stores today plus 3, which is 2026-03-13. Only a run that goes ahead marks the interval as
// advanced.
TEST_F(CommandLineTest, ScanIntervalSkipsTheRunBeforeTheStoredDate)
{
    system.now = {2026, 3, 10, 23, 59, 0};
    const struct {
        const char* stored;  // NextCheck in the INI file, month-day-year; empty: not set
        bool runs;
        CheckDate after;
    } cases[] = {
        {"03-11-2026", false, {3, 11, 2026}},
        {"01-01-2027", false, {1, 1, 2027}},
        {"03-10-2026", true, {3, 13, 2026}},
        {"12-31-2025", true, {3, 13, 2026}},
        {"", true, {3, 13, 2026}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored);
        sink.log.clear();
        std::string ini = "[Windows]\r\n";
        // An empty stored value means the INI gets no NextCheck line at all.
        if (test.stored[0] != '\0')
            ini += std::string("NextCheck = ") + test.stored + "\r\n";
        ASSERT_TRUE(StartAndApply({"/DA:3"}, ini));
        EXPECT_EQ(CheckScanIntervalAtStartup(), test.runs);
        EXPECT_EQ(Settings().NextCheck.year, test.after.year);
        EXPECT_EQ(Settings().NextCheck.month, test.after.month);
        EXPECT_EQ(Settings().NextCheck.day, test.after.day);
        EXPECT_EQ(RunState().scanIntervalAdvanced, test.runs);
        if (test.runs) {
            EXPECT_EQ(sink.log, "");
        } else {
            // The skip message prints the date year-month-day, although the INI stores it
            // month-day-year.
            char expected[80];
            std::snprintf(expected, sizeof expected, "Scanning skipped. Next check will be at %04d-%02d-%02d.\n",
                          test.after.year, test.after.month, test.after.day);
            EXPECT_EQ(sink.log, expected);
        }
    }
}

// Without /DA even a far-future NextCheck neither skips the run nor moves.
TEST_F(CommandLineTest, WithoutDaTheStoredDateIsIgnored)
{
    ASSERT_TRUE(StartAndApply({}, "[Windows]\r\nNextCheck = 01-01-2099\r\n"));
    EXPECT_TRUE(CheckScanIntervalAtStartup());
    EXPECT_FALSE(RunState().scanIntervalAdvanced);
    EXPECT_EQ(sink.log, "");
}

// A bare /DA is a 1-day interval. 2026 is not a leap year, so 2026-02-28 plus 1 day is 1 March.
TEST_F(CommandLineTest, DaWithoutNumberMeansEveryDay)
{
    system.now = {2026, 2, 28, 8, 0, 0};
    ASSERT_TRUE(StartAndApply({"/DA"}));
    EXPECT_TRUE(CheckScanIntervalAtStartup());
    EXPECT_EQ(Settings().NextCheck.month, 3);
    EXPECT_EQ(Settings().NextCheck.day, 1);
}

// Without /? the request is not handled (false) and the shell is not called. With /? or /help it
// is handled (true) whether the help opens or a "Help file not found" box is shown instead.
TEST_F(CommandLineTest, HelpOpensTheHelpFileOrSaysItIsMissing)
{
    ASSERT_TRUE(StartAndApply({}));
    EXPECT_FALSE(HandleHelpRequest("C:\\Zorva\\en-scan.chm"));
    EXPECT_TRUE(system.opened.empty());

    ASSERT_TRUE(StartAndApply({"/?"}));
    EXPECT_TRUE(HandleHelpRequest("C:\\Zorva\\en-scan.chm"));
    EXPECT_EQ(system.opened, std::vector<std::string>{"C:\\Zorva\\en-scan.chm"});
    EXPECT_TRUE(sink.boxes.empty());

    // The shell now fails to open the file, which gives the error box.
    system.shellWorks = false;
    ASSERT_TRUE(StartAndApply({"/help"}));
    EXPECT_TRUE(HandleHelpRequest("C:\\Zorva\\en-scan.chm"));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, "Help file not found");

    // No help file at all: the same box, the shell is not asked.
    system.opened.clear();
    // An empty help path shows the same box without asking the shell.
    EXPECT_TRUE(HandleHelpRequest(""));
    EXPECT_TRUE(system.opened.empty());
    EXPECT_EQ(sink.boxes.size(), 2u);
}

TEST_F(CommandLineTest, MissingObjectsAreLoggedInOneLine)
{
    // An empty list logs nothing; otherwise every path goes into one line, separated by single
    // spaces.
    LogMissingObjects({});
    EXPECT_EQ(sink.log, "");
    LogMissingObjects({"C:\\gone", "D:\\also gone"});
    EXPECT_EQ(sink.log, "Path C:\\gone D:\\also gone does not exist.\n");
}

// Below level 2 there is no debug file. From level 2 it is zorva32w.dbg in the log file's folder.
// Without /RP that folder is Zorvalab under USERPROFILE, and with a relative log name it is
// C:\Work. A bare /DBG counts as level 2 or more.
TEST_F(CommandLineTest, DebugFileLiesBesideTheLogFromLevelTwo)
{
    const struct {
        std::vector<std::string> arguments;
        const char* path;
    } cases[] = {
        {{}, ""},
        {{"/DBG:1"}, ""},
        {{"/DBG:2", "/RPD:\\logs\\scan.log"}, "D:\\logs\\zorva32w.dbg"},
        {{"/DBG"}, "C:\\Users\\me\\Zorvalab\\zorva32w.dbg"},
        {{"/DBG:7", "/RPscan.log"}, "C:\\Work\\zorva32w.dbg"},
    };
    platform.SetEnv("USERPROFILE", "C:\\Users\\me");
    for (const auto& test : cases) {
        ASSERT_TRUE(StartAndApply(test.arguments));
        EXPECT_EQ(PrepareDebugFile(), test.path);
        EXPECT_EQ(DebugFilePath(), test.path);
    }
    // The scan worker rewrites it with each object's name.
    WriteDebugFile("C:\\first.exe");
    WriteDebugFile("C:\\second.exe");
    EXPECT_EQ(system.File("C:\\Work\\zorva32w.dbg"), "C:\\second.exe");
}

TEST_F(CommandLineTest, WithoutDebugFileNothingIsWritten)
{
    // At level 1 there is no path, so WriteDebugFile leaves the file system untouched.
    ASSERT_TRUE(StartAndApply({"/DBG:1"}));
    PrepareDebugFile();
    WriteDebugFile("C:\\first.exe");
    EXPECT_TRUE(system.files.empty());
}

// The update question.
class UpdateQuestionTest : public CommandLineTest {
protected:
    // Databases dated 2026-03-03 14:30; each test sets the clock relative to this.
    UpdateQuestionState State() const
    {
        UpdateQuestionState state;
        state.databaseDate = {2026, 3, 3, 14, 30, 0};
        state.databaseDateText = "2026-03-03";
        state.updaterPath = "C:\\Zorva\\zorvaupw.exe";
        return state;
    }

    // Every box shown is recorded, and each one is answered with `answer`.
    std::vector<PromptBox> asked;
    int answer = kAnswerYes;
    PromptRoutine prompt = [this](const PromptBox& box) {
        asked.push_back(box);
        return answer;
    };
};

// The question is due once 7 full days have passed since the database date, down to the minute. It
// is suppressed by /no_update_request, /SHELL, a missing updater, queued objects or a list file.
TEST_F(UpdateQuestionTest, IsAskedOnlyWhenDue)
{
    system.now = {2026, 3, 10, 14, 30, 0};  // exactly 7 days after the databases
    const struct {
        std::vector<std::string> arguments;
        bool updaterMissing, objectsQueued;
        LocalDateTime now;
        bool due;
    } cases[] = {
        {{}, false, false, {2026, 3, 10, 14, 30, 0}, true},
        {{}, false, false, {2026, 3, 10, 14, 29, 0}, false},  // a minute short of 7 days
        {{}, false, false, {2026, 4, 1, 0, 0, 0}, true},
        {{"/no_update_request"}, false, false, {2026, 4, 1, 0, 0, 0}, false},
        {{"/SHELL"}, false, false, {2026, 4, 1, 0, 0, 0}, false},
        {{}, true, false, {2026, 4, 1, 0, 0, 0}, false},
        {{}, false, true, {2026, 4, 1, 0, 0, 0}, false},
        {{"/@+list.txt"}, false, false, {2026, 4, 1, 0, 0, 0}, false},
    };
    // An empty list.txt exists so that "/@+list.txt" is accepted, and the suppression comes from
    // the list file rather than from a rejected option.
    system.PutFile("C:\\Zorva\\list.txt", "");
    for (const auto& test : cases) {
        ASSERT_TRUE(StartAndApply(test.arguments));
        UpdateQuestionState state = State();
        state.updaterMissing = test.updaterMissing;
        state.objectsQueued = test.objectsQueued;
        EXPECT_EQ(UpdateQuestionDue(RunFlags(), state, test.now), test.due);
    }
}

// The texts come from the English message table. No is the default answer, so a prompt that is
// dismissed does not start the updater.
TEST_F(UpdateQuestionTest, BoxTextsComeFromTheMessageTable)
{
    const PromptBox box = BuildUpdateQuestionBox("2026-03-03");
    EXPECT_EQ(box.heading, "Virus databases are out of date");
    EXPECT_EQ(box.text, "Last update: 2026-03-03\n\nWould you like to launch the Updater now?");
    EXPECT_EQ(box.note, "NOTE: updating requires a working Internet connection.");
    EXPECT_EQ(box.buttonSet, kButtonSetYesNo);
    EXPECT_EQ(box.defaultAnswer, kAnswerNo);

    const PromptBox error = BuildUpdaterLaunchErrorBox();
    EXPECT_EQ(error.heading, "Updater launch error");
    EXPECT_EQ(error.text, "The Updater cannot be found or it is corrupted. Try reinstalling the program.");
    EXPECT_EQ(error.icon, BoxKind::kError);
}

// Yes starts the updater with "/GO" and returns true after exactly one box.
TEST_F(UpdateQuestionTest, YesStartsTheUpdaterWithGo)
{
    system.now = {2026, 3, 20, 9, 0, 0};
    ASSERT_TRUE(StartAndApply({}));
    EXPECT_TRUE(AskUpdateQuestionAtStartup(State(), prompt));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(system.started,
              (std::vector<std::pair<std::string, std::string>>{{"C:\\Zorva\\zorvaupw.exe", "/GO"}}));
}

// /GO turns doNotAsk on, yet the question is still asked. A No answer returns false and starts
// nothing.
TEST_F(UpdateQuestionTest, NoOrTheDefaultStartsNothing)
{
    system.now = {2026, 3, 20, 9, 0, 0};
    ASSERT_TRUE(StartAndApply({"/GO"}));
    answer = kAnswerNo;
    EXPECT_FALSE(AskUpdateQuestionAtStartup(State(), prompt));
    EXPECT_EQ(asked.size(), 1u);
    // Without a prompt routine the box's default (No) is the answer.
    EXPECT_FALSE(AskUpdateQuestionAtStartup(State(), nullptr));
    EXPECT_TRUE(system.started.empty());
}

// When the updater fails to start, a second box shows the launch error, and the call returns
// false.
TEST_F(UpdateQuestionTest, LaunchFailureShowsTheErrorBox)
{
    system.now = {2026, 3, 20, 9, 0, 0};
    system.programStarts = false;
    ASSERT_TRUE(StartAndApply({}));
    EXPECT_FALSE(AskUpdateQuestionAtStartup(State(), prompt));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].heading, "Updater launch error");
}

// Only two days have passed since the databases, so no box is shown and false is returned.
TEST_F(UpdateQuestionTest, NotDueAsksNothing)
{
    system.now = {2026, 3, 5, 9, 0, 0};
    ASSERT_TRUE(StartAndApply({}));
    EXPECT_FALSE(AskUpdateQuestionAtStartup(State(), prompt));
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace zorva::config::testing
