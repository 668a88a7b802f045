// tests/config/command_line/option_table_test.cpp
// Every option's accepted and rejected forms, applied one at a time over the
// defaults (or over a given starting state), and what they change.
#include <functional>
#include <map>

#include "config/command_line/command_line_fixture.h"

namespace zorva::config::testing {
namespace {

// Named access to every value an option may change.
struct Field {
    // Every field is read and written as an int. Boolean flags map to 0 and 1, so one table of
    // expectations covers both kinds.
    std::function<int()> get;
    std::function<void(int)> set;
};

// Each macro turns a field name into a map entry keyed by its own spelling through
// stringification. The lambdas capture nothing and call the accessor on every use, so they always
// reach the current object, even after a reset replaces its contents.
#define ZV_INT(name, object) {#name, {[] { return object.name; }, [](int v) { object.name = v; }}}
#define ZV_FLAG(name) {#name, {[] { return RunFlags().name ? 1 : 0; }, [](int v) { RunFlags().name = v != 0; }}}
#define ZV_STATE(name) {#name, {[] { return RunState().name ? 1 : 0; }, [](int v) { RunState().name = v != 0; }}}

// A function-local static, built once on first use and shared by every case.
const std::map<std::string, Field>& Fields()
{
    // Every name used in a case's before or after list must appear here, because Fields().at
    // throws on an unknown name.
    static const std::map<std::string, Field> fields = {
        ZV_INT(LogToFile, Settings()),
        ZV_INT(OverwriteLog, Settings()),
        ZV_INT(LogScanned, Settings()),
        ZV_INT(LogPacked, Settings()),
        ZV_INT(LogArchived, Settings()),
        ZV_INT(TestMemory, Settings()),
        ZV_INT(TestStartup, Settings()),
        ZV_INT(PromptFloppy, Settings()),
        ZV_INT(PlaySounds, Settings()),
        ZV_INT(WaitAfterScan, Settings()),
        ZV_INT(HeuristicAnalysis, CurrentScanSettings()),
        ZV_INT(ScanSubDirectories, CurrentScanSettings()),
        ZV_INT(TestBootSectors, CurrentScanSettings()),
        ZV_INT(CheckArchives, CurrentScanSettings()),
        ZV_INT(CheckPackedFiles, CurrentScanSettings()),
        ZV_INT(CheckEMailFiles, CurrentScanSettings()),
        ZV_INT(ScanFiles, CurrentScanSettings()),
        ZV_INT(ActionInfectedArchive, CurrentScanSettings()),
        ZV_INT(ActionInfectedMail, CurrentScanSettings()),
        ZV_INT(ActionInfectedContainer, CurrentScanSettings()),
        ZV_INT(IncurableFiles, CurrentScanSettings()),
        ZV_INT(InfectedFiles, CurrentScanSettings()),
        ZV_INT(SuspiciousFiles, CurrentScanSettings()),
        ZV_INT(ActionAdware, CurrentScanSettings()),
        ZV_INT(ActionDialers, CurrentScanSettings()),
        ZV_INT(ActionJokes, CurrentScanSettings()),
        ZV_INT(ActionRiskware, CurrentScanSettings()),
        ZV_INT(ActionHacktools, CurrentScanSettings()),
        ZV_INT(PromptOnAction, CurrentScanSettings()),
        ZV_INT(ScanPriority, CurrentScanSettings()),
        ZV_FLAG(doNotAsk),
        ZV_FLAG(quitAfterScan),
        ZV_FLAG(hidden),
        ZV_FLAG(shellStarted),
        ZV_FLAG(helpRequested),
        ZV_FLAG(noReboot),
        ZV_FLAG(noUpdateRequest),
        ZV_FLAG(fastScan),
        ZV_FLAG(fullScan),
        ZV_FLAG(notStoppable),
        ZV_FLAG(notUseShield),
        ZV_FLAG(notDropShield),
        {"debugLevel", {[] { return static_cast<int>(RunFlags().debugLevel); },
                        [](int v) { RunFlags().debugLevel = static_cast<uint32_t>(v); }}},
        {"scanIntervalDays", {[] { return static_cast<int>(RunFlags().scanIntervalDays); },
                              [](int v) { RunFlags().scanIntervalDays = static_cast<uint32_t>(v); }}},
        ZV_STATE(saveAtExit),
        ZV_STATE(noSaveAtExit),
        ZV_STATE(nextCheckInForce),
    };
    return fields;
}

#undef ZV_INT
#undef ZV_FLAG
#undef ZV_STATE

// One field name with the value to set or expect.
struct Value {
    const char* field;
    int value;
};

// A case names only the fields it cares about. Fields it does not list are neither set nor
// checked.
struct OptionCase {
    const char* option;  // without the slash
    bool accepted;
    std::vector<Value> before;  // set before the option is applied
    std::vector<Value> after;   // expected afterwards
};

// Short aliases keep the table rows for the action letters compact.
constexpr int R = kActionReport, C = kActionCure, D = kActionDelete, N = kActionRename, M = kActionMove,
              I = kActionIgnore;

// Each row runs on its own from the reset state. Rejected rows can still show changes: "ARX"
// leaves CheckArchives 1 and the report action, because the base effect of AR is applied before
// the bad letter is found. "DBG" expects -1, which is the all-bits-set uint32_t read back through
// static_cast<int>. The rejected SCP rows expect 25, the priority these rows rely on after the
// reset. "DA:1234567" is ten characters and is taken, while "DA:12345678" is eleven and is
// refused.
const OptionCase kCases[] = {
    // Accepted and without further effect.
    {"OLD", true, {}, {}},
    {"old", true, {}, {}},
    {"DS", true, {}, {}},
    {"CH", true, {}, {}},
    {"CFG", true, {}, {}},
    {"ni", true, {}, {}},
    {"CL", true, {}, {}},
    {"CL-", true, {}, {}},
    {"OLDX", false, {}, {}},
    {"DSX", false, {}, {}},
    {"CFGX", false, {}, {}},
    {"CL+", false, {}, {}},
    // The INI path was taken by the early pass; an empty one is refused.
    {"INI:C:\\other.ini", true, {}, {}},
    {"INI:", false, {}, {}},
    {"INIX", false, {}, {}},
    // Debug level.
    {"DBG", true, {}, {{"debugLevel", -1}}},
    {"DBG:0", true, {{"debugLevel", 5}}, {{"debugLevel", 0}}},
    {"dbg:2", true, {}, {{"debugLevel", 2}}},
    {"DBG:x", false, {}, {{"debugLevel", 0}}},
    {"DBG:", false, {}, {{"debugLevel", 0}}},
    {"DBG2", false, {}, {{"debugLevel", 0}}},
    {"DBG:99999999999", false, {}, {{"debugLevel", 0}}},
    // Log file switches.
    {"RP", true, {{"LogToFile", 0}, {"OverwriteLog", 0}}, {{"LogToFile", 1}, {"OverwriteLog", 1}}},
    {"RP+", true, {{"LogToFile", 0}, {"OverwriteLog", 1}}, {{"LogToFile", 1}, {"OverwriteLog", 0}}},
    {"NR", true, {{"LogToFile", 1}}, {{"LogToFile", 0}}},
    {"NRX", false, {}, {}},
    // File selection.
    {"AL", true, {{"ScanFiles", kScanByUserMasks}}, {{"ScanFiles", kScanAllFiles}}},
    {"EX", true, {}, {{"ScanFiles", kScanByFileType}}},
    {"EXE", false, {}, {{"ScanFiles", kScanAllFiles}}},
    // The "±" forms.
    {"OK", true, {{"LogScanned", 0}}, {{"LogScanned", 1}}},
    {"OK-", true, {{"LogScanned", 1}}, {{"LogScanned", 0}}},
    {"OK+", false, {{"LogScanned", 0}}, {{"LogScanned", 0}}},
    {"TM-", true, {{"TestMemory", 1}}, {{"TestMemory", 0}}},
    {"tm", true, {{"TestMemory", 0}}, {{"TestMemory", 1}}},
    {"NM", true, {{"TestMemory", 1}}, {{"TestMemory", 0}}},
    {"TS-", true, {{"TestStartup", 1}}, {{"TestStartup", 0}}},
    {"TS", true, {{"TestStartup", 0}}, {{"TestStartup", 1}}},
    {"TSX", false, {{"TestStartup", 0}}, {{"TestStartup", 0}}},
    {"HA-", true, {}, {{"HeuristicAnalysis", 0}}},
    {"SD-", true, {}, {{"ScanSubDirectories", 0}}},
    {"PR", true, {}, {{"PromptOnAction", 1}}},
    {"SO-", true, {{"PlaySounds", 1}}, {{"PlaySounds", 0}}},
    {"WA", true, {{"WaitAfterScan", 0}}, {{"WaitAfterScan", 1}}},
    {"WA--", false, {}, {}},
    {"SS", true, {}, {{"saveAtExit", 1}, {"noSaveAtExit", 0}}},
    {"SS-", true, {}, {{"saveAtExit", 0}, {"noSaveAtExit", 1}}},
    {"SSX", false, {}, {{"saveAtExit", 0}, {"noSaveAtExit", 0}}},
    // PF and TB take any third character.
    {"PF", true, {{"PromptFloppy", 1}}, {{"PromptFloppy", 0}}},
    {"PF+", true, {{"PromptFloppy", 1}}, {{"PromptFloppy", 0}}},
    {"TB-", true, {{"TestBootSectors", 0}}, {{"TestBootSectors", 1}}},
    {"TBXX", false, {{"TestBootSectors", 0}}, {{"TestBootSectors", 0}}},
    // Archives: the base effect first, then the letters in either case.
    {"AR", true, {{"CheckArchives", 0}, {"ActionInfectedArchive", D}, {"LogArchived", 0}},
     {{"CheckArchives", 1}, {"ActionInfectedArchive", R}, {"LogArchived", 1}}},
    {"ard", true, {}, {{"CheckArchives", 1}, {"ActionInfectedArchive", D}, {"LogArchived", 1}}},
    {"ARM", true, {}, {{"ActionInfectedArchive", M}}},
    {"ARr", true, {}, {{"ActionInfectedArchive", N}}},
    {"AR-", true, {}, {{"CheckArchives", 0}, {"LogArchived", 1}}},
    {"ARN", true, {}, {{"LogArchived", 0}}},
    {"ARDP", true, {}, {{"ActionInfectedArchive", D}}},
    {"ARX", false, {{"CheckArchives", 0}, {"ActionInfectedArchive", D}},
     {{"CheckArchives", 1}, {"ActionInfectedArchive", R}, {"LogArchived", 1}}},
    {"ARDX-", false, {}, {{"CheckArchives", 1}, {"ActionInfectedArchive", D}}},
    // Mail: as AR.
    {"ML", true, {{"CheckEMailFiles", 0}, {"LogArchived", 0}},
     {{"CheckEMailFiles", 1}, {"ActionInfectedMail", R}, {"LogArchived", 1}}},
    {"mlm", true, {}, {{"ActionInfectedMail", M}}},
    {"ML-N", true, {}, {{"CheckEMailFiles", 0}, {"LogArchived", 0}}},
    {"MLZ", false, {}, {{"CheckEMailFiles", 1}, {"ActionInfectedMail", R}}},
    // Containers: `-` does nothing.
    {"CN", true, {{"ActionInfectedContainer", D}, {"LogArchived", 0}},
     {{"ActionInfectedContainer", R}, {"LogArchived", 1}}},
    {"CN-", true, {{"CheckArchives", 1}}, {{"ActionInfectedContainer", R}, {"CheckArchives", 1}}},
    {"CNR", true, {}, {{"ActionInfectedContainer", N}}},
    {"CNQ", false, {}, {{"ActionInfectedContainer", R}}},
    // Packed files: the rest is not looked at.
    {"UPN", true, {{"CheckPackedFiles", 0}, {"LogPacked", 1}}, {{"CheckPackedFiles", 1}, {"LogPacked", 0}}},
    {"UP", true, {{"CheckPackedFiles", 0}}, {{"CheckPackedFiles", 1}}},
    {"UPwhatever", true, {{"LogPacked", 1}}, {{"LogPacked", 0}}},
    // Scan priority 1..50.
    {"SCP:50", true, {}, {{"ScanPriority", 50}}},
    {"scp:1", true, {}, {{"ScanPriority", 1}}},
    {"SCP:0", false, {}, {{"ScanPriority", 25}}},
    {"SCP:51", false, {}, {{"ScanPriority", 25}}},
    {"SCP", false, {}, {{"ScanPriority", 25}}},
    {"SCP:", false, {}, {{"ScanPriority", 25}}},
    {"SCP:-5", false, {}, {{"ScanPriority", 25}}},
    {"SCP:1x", false, {}, {{"ScanPriority", 25}}},
    {"SC:20", false, {}, {{"ScanPriority", 25}}},
    // Cure: CU alone turns an incurable report into delete.
    {"CU", true, {{"IncurableFiles", R}}, {{"InfectedFiles", C}, {"IncurableFiles", D}}},
    {"CU", true, {{"IncurableFiles", M}}, {{"InfectedFiles", C}, {"IncurableFiles", M}}},
    {"CUD", true, {}, {{"InfectedFiles", D}, {"IncurableFiles", D}}},
    {"cum", true, {}, {{"InfectedFiles", M}, {"IncurableFiles", M}}},
    {"CUR", true, {}, {{"InfectedFiles", N}, {"IncurableFiles", N}}},
    {"CU-", true, {{"IncurableFiles", D}}, {{"InfectedFiles", R}, {"IncurableFiles", R}}},
    {"CUP", true, {{"IncurableFiles", M}}, {{"InfectedFiles", C}, {"IncurableFiles", M}}},
    {"CUXD", false, {}, {{"InfectedFiles", D}, {"IncurableFiles", D}}},
    // Suspicious and incurable by the letters of CU.
    {"SPD", true, {}, {{"SuspiciousFiles", D}}},
    {"spm", true, {}, {{"SuspiciousFiles", M}}},
    {"SP", true, {{"SuspiciousFiles", N}}, {{"SuspiciousFiles", N}}},
    {"SPC", false, {}, {{"SuspiciousFiles", R}}},
    {"ICR", true, {}, {{"IncurableFiles", N}, {"InfectedFiles", R}}},
    {"IC-", true, {{"IncurableFiles", D}}, {{"IncurableFiles", R}}},
    {"ICY", false, {}, {{"IncurableFiles", R}}},
    // Malware: one action for all five kinds.
    {"MW", true, {{"ActionJokes", I}},
     {{"ActionAdware", R}, {"ActionDialers", R}, {"ActionJokes", R}, {"ActionRiskware", R}, {"ActionHacktools", R}}},
    {"MWD", true, {},
     {{"ActionAdware", D}, {"ActionDialers", D}, {"ActionJokes", D}, {"ActionRiskware", D}, {"ActionHacktools", D}}},
    {"mwi", true, {},
     {{"ActionAdware", I}, {"ActionDialers", I}, {"ActionJokes", I}, {"ActionRiskware", I}, {"ActionHacktools", I}}},
    {"MW-", true, {}, {{"ActionAdware", I}, {"ActionHacktools", I}}},
    {"MWDM", true, {}, {{"ActionAdware", M}, {"ActionRiskware", M}}},
    {"MWDP", true, {}, {{"ActionDialers", D}}},
    {"MWR", true, {}, {{"ActionJokes", N}}},
    {"MWC", false, {}, {{"ActionJokes", R}}},
    // One kind each.
    {"ADW", true, {{"ActionAdware", M}}, {{"ActionAdware", M}}},
    {"ADWD", true, {}, {{"ActionAdware", D}, {"ActionDialers", R}}},
    {"adwi", true, {}, {{"ActionAdware", I}}},
    {"ADWX", false, {}, {{"ActionAdware", R}}},
    {"DLS", true, {{"ActionDialers", D}}, {{"ActionDialers", R}}},
    {"DLSm", true, {}, {{"ActionDialers", M}, {"ActionAdware", R}}},
    {"JOK", true, {}, {{"ActionJokes", R}}},
    {"JOK-", true, {}, {{"ActionJokes", I}}},
    {"RSKR", true, {}, {{"ActionRiskware", N}}},
    {"HCKD", true, {}, {{"ActionHacktools", D}, {"ActionRiskware", I}}},
    {"HCKZ", false, {}, {{"ActionHacktools", R}}},
    // Run flags.
    {"QU", true, {}, {{"quitAfterScan", 1}}},
    {"QUIT", false, {}, {{"quitAfterScan", 0}}},
    {"?", true, {}, {{"helpRequested", 1}}},
    {"??", false, {}, {{"helpRequested", 0}}},
    {"help", true, {}, {{"helpRequested", 1}}},
    {"HELP", true, {}, {{"helpRequested", 1}}},
    {"helpme", false, {}, {{"helpRequested", 0}}},
    {"GO", true, {}, {{"doNotAsk", 1}}},
    {"GOX", false, {}, {{"doNotAsk", 0}}},
    {"NS", true, {}, {{"notStoppable", 1}}},
    {"SHELL", true, {}, {{"shellStarted", 1}}},
    {"shell", true, {}, {{"shellStarted", 1}}},
    {"SHELLX", false, {}, {{"shellStarted", 0}}},
    {"ST", true, {}, {{"hidden", 1}}},
    {"st", true, {}, {{"hidden", 1}}},
    {"STX", false, {}, {{"hidden", 0}}},
    {"noreboot", true, {}, {{"noReboot", 1}}},
    {"NOREBOOT", true, {}, {{"noReboot", 1}}},
    {"norebootX", false, {}, {{"noReboot", 0}}},
    {"no_update_request", true, {}, {{"noUpdateRequest", 1}}},
    {"no_update_requests", false, {}, {{"noUpdateRequest", 0}}},
    {"not_use_shield", true, {}, {{"notUseShield", 1}}},
    {"not_drop_shield", true, {}, {{"notDropShield", 1}}},
    {"fast", true, {}, {{"fastScan", 1}}},
    {"full", true, {}, {{"fullScan", 1}}},
    {"faster", false, {}, {{"fastScan", 0}}},
    // Scan interval.
    {"DA", true, {}, {{"scanIntervalDays", 1}, {"nextCheckInForce", 1}}},
    {"DA:3", true, {}, {{"scanIntervalDays", 3}, {"nextCheckInForce", 1}}},
    {"DA:0", false, {}, {{"scanIntervalDays", 0}, {"nextCheckInForce", 0}}},
    {"DA:abc", false, {}, {{"scanIntervalDays", 0}, {"nextCheckInForce", 0}}},
    {"DA:", false, {}, {{"scanIntervalDays", 0}}},
    {"DA3", false, {}, {{"scanIntervalDays", 0}}},
    {"DA:1234567", true, {}, {{"scanIntervalDays", 1234567}}},
    {"DA:12345678", false, {}, {{"scanIntervalDays", 0}}},
    // Nothing matches.
    {"XYZ", false, {}, {}},
    {"", false, {}, {}},
    {"S", false, {}, {}},
    {"A", false, {}, {}},
};

// Process settings, run flags and run state are reset before every case, so no case sees another
// case's effects. SCOPED_TRACE names the option in any failure message.
TEST_F(CommandLineTest, EveryOptionAcceptsAndRejectsItsForms)
{
    for (const OptionCase& test : kCases) {
        SCOPED_TRACE(std::string("option /") + test.option);
        ResetProcessSettings();
        ResetRunFlags();
        RunState() = SettingsRunState();
        for (const Value& value : test.before)
            Fields().at(value.field).set(value.value);

        // The option is passed without its slash. Whatever the outcome, the fields listed in after
        // are then compared.
        EXPECT_EQ(Apply(test.option), test.accepted);
        for (const Value& value : test.after)
            EXPECT_EQ(Fields().at(value.field).get(), value.value) << value.field;
        // An accepted option leaves the rejected list empty, and a refused one appears in it
        // exactly once, spelled as given.
        if (test.accepted)
            EXPECT_TRUE(RunFlags().rejected.empty());
        else
            EXPECT_EQ(RunFlags().rejected, std::vector<std::string>{test.option});
    }
}

// Nothing is reset between the Apply calls here, so each check sees the state left by the earlier
// ones.
TEST_F(CommandLineTest, OptionsWithTextsSetTheirValues)
{
    // A "+" between RP and the path selects appending (OverwriteLog 0). Without it, as in the next
    // call, the log is overwritten (OverwriteLog 1). Either way the rest of the text becomes the
    // log file name.
    ASSERT_TRUE(Apply("RP+C:\\logs\\scan.log"));
    EXPECT_STREQ(Settings().LogFileName, "C:\\logs\\scan.log");
    EXPECT_EQ(Settings().LogToFile, 1);
    EXPECT_EQ(Settings().OverwriteLog, 0);

    ASSERT_TRUE(Apply("RPD:\\other.log"));
    EXPECT_STREQ(Settings().LogFileName, "D:\\other.log");
    EXPECT_EQ(Settings().OverwriteLog, 1);

    // LNG needs a colon before its file name, and LNG alone clears the name to empty.
    ASSERT_TRUE(Apply("LNG:deutsch.lng"));
    EXPECT_STREQ(Settings().LngFileName, "deutsch.lng");
    ASSERT_TRUE(Apply("lng"));
    EXPECT_STREQ(Settings().LngFileName, "");
    EXPECT_FALSE(Apply("LNGdeutsch.lng"));

    // The bare pipe name gets the local pipe prefix. An empty name, or no colon, is refused.
    ASSERT_TRUE(Apply("PIPE:ZorvaControl"));
    EXPECT_EQ(RunFlags().pipeName, "\\\\.\\pipe\\ZorvaControl");
    EXPECT_FALSE(Apply("PIPE:"));
    EXPECT_FALSE(Apply("PIPEX"));

    // CDO is accepted with or without a colon and a name. After these three calls the name is
    // still "objects.lst".
    ASSERT_TRUE(Apply("CDO:objects.lst"));
    EXPECT_EQ(RunFlags().objectFileName, "objects.lst");
    EXPECT_TRUE(Apply("CDO"));
    EXPECT_TRUE(Apply("CDOobjects.lst"));
    EXPECT_EQ(RunFlags().objectFileName, "objects.lst");
}

// Copy is accepted in every form. It records a copy file only when the path names an existing
// file: a missing path, a folder or an empty path leaves it empty, and CopyRequested follows
// whether a name was recorded.
TEST_F(CommandLineTest, CopyTakesOnlyAnExistingFile)
{
    system.PutFile("C:\\q\\copy.lst", "C:\\a.exe\r\n");
    system.AddFolder("C:\\q\\folder");
    const struct {
        const char* option;
        const char* copyFile;
    } cases[] = {
        {"Copy:C:\\q\\missing.lst", ""},
        {"Copy:C:\\q\\folder", ""},
        {"Copy", ""},
        {"Copy:", ""},
        {"COPY:C:\\q\\copy.lst", "C:\\q\\copy.lst"},
    };
    // Only the run flags are reset between cases, which is where the copy request lives.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.option);
        ResetRunFlags();
        EXPECT_TRUE(Apply(test.option));
        EXPECT_EQ(CopyListFile(), test.copyFile);
        EXPECT_EQ(RunFlags().CopyRequested(), test.copyFile[0] != '\0');
    }
}

// Each row has its own length limit. With RP, 254 characters are taken and 256 are refused. With
// DA:, 10 are taken and 11 are refused, even though "01234567" would be a small number.
TEST_F(CommandLineTest, OptionsLongerThanTheirRowAreRejected)
{
    const std::string longPath(252, 'x');
    EXPECT_TRUE(Apply("RP" + longPath));          // 254 characters
    EXPECT_FALSE(Apply("RP" + longPath + "xy"));  // 256 characters
    EXPECT_TRUE(Apply("DA:1234567"));              // 10 characters
    EXPECT_FALSE(Apply("DA:01234567"));            // 11 characters
}

// FindCommandLineOption returns the table row that would handle the text, without applying it.
TEST_F(CommandLineTest, FirstMatchingRowInTableOrderHandlesTheOption)
{
    // Rows whose names share letters: the first row whose leading characters
    // match wins, so SCP (minimum 2) takes "SC…", and ST wants itself exactly.
    const struct {
        const char* option;
        const char* row;
    } cases[] = {
        {"SCP:5", "SCP"}, {"UPX", "UPN"},     {"ST", "ST"},       {"SHELL", "SHELL"},   {"OLD", "OLD"},
        {"OK", "OK"},     {"ADWD", "ADW"},    {"ARD", "AR"},      {"Copy:x", "Copy"},   {"CDO:x", "CDO"},
        {"CUD", "CU"},    {"noreboot", "noreboot"}, {"no_update_request", "no_update_request"},
        {"NS", "NS"},     {"NI", "NI"},       {"@list", "@"},     {"INI:x", "INI:"},
    };
    for (const auto& test : cases) {
        const CommandLineOption* row = FindCommandLineOption(test.option);
        ASSERT_NE(row, nullptr) << test.option;
        EXPECT_STREQ(row->name, test.row) << test.option;
    }
    // ST matches only itself, and noreboot must be written out in full, so neither shorter nor
    // longer texts find a row.
    EXPECT_EQ(FindCommandLineOption("STX"), nullptr);
    EXPECT_EQ(FindCommandLineOption("noreb"), nullptr);
}

// Full wins whichever of fast and full comes first. Either preset skips the startup check, and a
// run with no arguments does not.
TEST_F(CommandLineTest, FastAndFullGiveTheFullScanInEitherOrder)
{
    for (const auto& order : {std::vector<std::string>{"/fast", "/full"}, std::vector<std::string>{"/full", "/fast"}}) {
        ASSERT_TRUE(StartAndApply(order));
        EXPECT_TRUE(RunFlags().PresetFullScan());
        EXPECT_FALSE(RunFlags().PresetFastScan());
        EXPECT_TRUE(RunFlags().SkipsStartupCheck());
    }
    ASSERT_TRUE(StartAndApply({"/fast"}));
    EXPECT_TRUE(RunFlags().PresetFastScan());
    EXPECT_TRUE(RunFlags().SkipsStartupCheck());
    ASSERT_TRUE(StartAndApply({}));
    EXPECT_FALSE(RunFlags().SkipsStartupCheck());
}

// /ST hides the window and also turns prompts off and quits after the scan, so the run is not
// interactive. /SHELL makes the run non-interactive without turning prompts off or quitting. /GO
// and /QU each change only their own flag.
TEST_F(CommandLineTest, HiddenAndNoPromptSwitchesCombine)
{
    const struct {
        std::vector<std::string> arguments;
        bool promptsOff, quits, interactive;
    } cases[] = {
        {{}, false, false, true},
        {{"/GO"}, true, false, true},
        {{"/QU"}, false, true, true},
        {{"/ST"}, true, true, false},
        {{"/SHELL"}, false, false, false},
    };
    for (const auto& test : cases) {
        ASSERT_TRUE(StartAndApply(test.arguments));
        EXPECT_EQ(RunFlags().PromptsOff(), test.promptsOff);
        EXPECT_EQ(RunFlags().QuitsAfterScan(), test.quits);
        EXPECT_EQ(IsInteractiveRun(), test.interactive);
    }
}

}  // namespace
}  // namespace zorva::config::testing
