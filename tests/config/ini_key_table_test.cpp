// tests/config/ini_key_table_test.cpp
// The key table is a contract with the users' files: every key, in order,
// with the token counts it accepts.
#include <string>
#include <vector>

#include "config/ini_key_table.h"
#include "config/settings_fixture.h"

namespace zorva::config::testing {
namespace {

struct KeyBounds {
    const char* name;
    int minTokens;
    int maxTokens;
    const char* sample;  // a value the key accepts
};

// In table order.
const std::vector<KeyBounds> kExpectedKeys = {
    {"FilesTypes", 0, 255, "EXE"},
    {"UserMasks", 0, 255, "*.EXE"},
    {"ScanFiles", 2, 2, "ByType"},
    {"HeuristicAnalysis", 2, 2, "No"},
    {"CheckPackedFiles", 2, 2, "No"},
    {"CheckArchives", 2, 2, "No"},
    {"CheckEMailFiles", 2, 2, "No"},
    {"InfectedFiles", 2, 2, "Cure"},
    {"SuspiciousFiles", 2, 2, "Delete"},
    {"IncurableFiles", 2, 2, "Move"},
    {"ActionAdware", 2, 2, "Ignore"},
    {"ActionDialers", 2, 2, "Ignore"},
    {"ActionJokes", 2, 2, "Report"},
    {"ActionRiskware", 2, 2, "Report"},
    {"ActionHacktools", 2, 2, "Report"},
    {"ActionInfectedArchive", 2, 2, "Rename"},
    {"ActionInfectedMail", 2, 2, "Delete"},
    {"ActionInfectedContainer", 2, 2, "Move"},
    {"RebootMode", 2, 2, "NoReboot"},
    {"CheckHOSTSFile", 2, 2, "No"},
    {"RenameFilesTo", 2, 2, "#?1"},
    {"MoveFilesTo", 0, 2, "D:\\Moved"},
    {"ExcludePaths", 0, 255, "C:\\X"},
    {"ExcludeFiles", 0, 255, "*.tmp"},
    {"VirusBase", 0, 255, "*.vdb"},
    {"LogToFile", 2, 2, "No"},
    {"OverwriteLog", 2, 2, "Yes"},
    {"LogScanned", 2, 2, "Yes"},
    {"LogPacked", 2, 2, "Yes"},
    {"LogArchived", 2, 2, "Yes"},
    {"LogFileName", 0, 2, "D:\\scan.log"},
    {"LogFormat", 2, 2, "OEM"},
    {"LngFileName", 0, 2, "de.lng"},
    {"TempPath", 2, 2, "C:\\Work"},
    {"MaxFileSizeToExtract", 2, 2, "100"},
    {"ShowProgressBar", 2, 2, "No"},
    {"ProgressBar", 2, 2, "ab"},
    {"ProgressBarColor", 2, 2, "5"},
    {"ScanPriority", 2, 2, "10"},
    {"EnginePath", 2, 2, "D:\\Engine"},
    {"TestMemory", 2, 2, "No"},
    {"TestStartup", 2, 2, "No"},
    {"AutoSaveSettings", 2, 2, "No"},
    {"ScanSubDirectories", 2, 2, "No"},
    {"PromptFloppy", 2, 2, "Yes"},
    {"TestBootSectors", 2, 2, "Yes"},
    {"PromptOnAction", 2, 2, "Yes"},
    {"PromptOnInfectedAction", 2, 2, "Yes"},
    {"PromptOnIncurableAction", 2, 2, "Yes"},
    {"PromptOnSuspiciousAction", 2, 2, "Yes"},
    {"PromptOnAdwareAction", 2, 2, "Yes"},
    {"PromptOnDialersAction", 2, 2, "Yes"},
    {"PromptOnJokesAction", 2, 2, "Yes"},
    {"PromptOnRiskwareAction", 2, 2, "Yes"},
    {"PromptOnHacktoolsAction", 2, 2, "Yes"},
    {"PromptOnInfectedArchiveAction", 2, 2, "Yes"},
    {"PromptOnInfectedMailAction", 2, 2, "Yes"},
    {"PromptOnInfectedContainerAction", 2, 2, "Yes"},
    {"PlaySounds", 2, 2, "Yes"},
    {"UseDiskForSwap", 2, 2, "No"},
    {"UseMaxMemory", 2, 2, "2048"},
    {"AlertWav", 2, 2, "a.wav"},
    {"CuredWav", 2, 2, "c.wav"},
    {"DeletedWav", 2, 2, "d.wav"},
    {"RenamedWav", 2, 2, "r.wav"},
    {"MovedWav", 2, 2, "m.wav"},
    {"FinishWav", 2, 2, "f.wav"},
    {"ErrorWav", 2, 2, "e.wav"},
    {"ShowFilesInScanTree", 2, 2, "Yes"},
    {"AutoUpdate", 2, 2, "Yes"},
    {"UpdateMode", 2, 2, "1"},
    {"DayOfWeek", 2, 2, "1"},
    {"DayOfMonth", 2, 2, "1"},
    {"UpdateURL", 2, 2, "http://u"},
    {"UpdateAllFiles", 2, 2, "Yes"},
    {"UpdateVirusBasesOnly", 2, 2, "Yes"},
    {"UserName", 1, 2, "user"},
    {"Password", 1, 2, "secret"},
    {"ProxyMode", 2, 2, "Direct"},
    {"ProxyUserName", 1, 2, "puser"},
    {"ProxyPassword", 1, 2, "psecret"},
    {"OnUpdateRun", 1, 2, "run.cmd"},
    {"UpdateRebootMode", 2, 2, "force"},
    {"InfectedEvent", 2, 2, "x"},
    {"ScanFDD", 2, 2, "Yes"},
    {"ScanHDD", 2, 2, "No"},
    {"ScanCD", 2, 2, "Yes"},
    {"ScanNet", 2, 2, "Yes"},
    {"LimitLog", 2, 2, "No"},
    {"MaxLogSize", 2, 2, "100"},
    {"RestoreAccessDate", 2, 2, "Yes"},
    {"NextCheck", 2, 2, "12-31-2030"},
    {"WaitAfterScan", 2, 2, "Yes"},
    {"LogInfo", 2, 2, "Yes"},
    {"LogStatistics", 2, 2, "No"},
    {"MaxCompressionRatio", 2, 2, "10"},
    {"CompressionCheckThreshold", 2, 2, "10"},
    {"AlertPath", 2, 2, "C:\\Alerts"},
    {"EnableDeleteArchiveAction", 2, 2, "Yes"},
    {"DisableHotReconfigure", 2, 2, "Yes"},
    {"ShowTrayIcon", 2, 2, "No"},
};

TEST(IniKeyTableTest, HoldsEveryKeyInOrderWithItsBounds)
{
    size_t count = 0;
    for (const IniKeyDescriptor* row = kIniKeys; row->name; ++row, ++count) {
        ASSERT_LT(count, kExpectedKeys.size()) << "unexpected key " << row->name;
        EXPECT_STREQ(row->name, kExpectedKeys[count].name);
        EXPECT_EQ(row->minTokens, kExpectedKeys[count].minTokens) << row->name;
        EXPECT_EQ(row->maxTokens, kExpectedKeys[count].maxTokens) << row->name;
    }
    EXPECT_EQ(count, kExpectedKeys.size());
}

class KeyBoundsTest : public SettingsTest, public ::testing::WithParamInterface<KeyBounds> {};

TEST_P(KeyBoundsTest, AcceptsItsSampleAndRejectsTokenCountsOutsideItsBounds)
{
    const KeyBounds& key = GetParam();
    // The AlertPath sample names C:\Alerts, so that folder is made in the fake platform before any
    // line is read; every other call in this test reads the same platform.
    platform.AddFolder("C:\\Alerts");
    std::string name = key.name;

    // ReadIni returns the number of invalid lines. The key plus its sample is two tokens, which
    // lies inside every row's bounds, so each key must accept it with a count of 0.
    EXPECT_EQ(ReadIni("[Windows]\r\n" + name + " = " + key.sample + "\r\n"), 0) << name;

    // The key alone: one token.
    EXPECT_EQ(ReadIni("[Windows]\r\n" + name + "\r\n"), key.minTokens <= 1 ? 0 : 1) << name;

    // One token more than the bounds allow (lists take up to 64 per line).
    std::string tooMany = name;
    // For a two-token key, two samples give key plus 2 = 3 tokens, one above the maximum. A list's
    // maximum of 255 cannot be reached in one line, so 64 samples give 65 tokens, one above the
    // tokenizer's 64-token cap, and the line is rejected whole, as FilesTypes with 64 "EXE" shows.
    int extra = key.maxTokens >= 64 ? 64 : key.maxTokens;
    for (int i = 0; i < extra; ++i)
        tooMany += std::string(" ") + key.sample;
    EXPECT_EQ(ReadIni("[Windows]\r\n" + tooMany + "\r\n"), 1) << name;

    // Keys are looked up without regard to case, but exactly.
    std::string lower = name;
    // The cast to unsigned char keeps std::tolower defined for bytes above 127; the key names here
    // are plain ASCII either way.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(ReadIni("[Windows]\r\n" + lower + " = " + key.sample + "\r\n"), 0) << lower;
    // Appending X makes an unknown key, which shows that lookup needs the whole name and not a
    // prefix; StartsWithIgnoreCase would match "ProgressBarColor" against "ProgressBar", so prefix
    // matching would confuse those two keys.
    EXPECT_EQ(ReadIni("[Windows]\r\n" + name + "X = " + key.sample + "\r\n"), 1) << name;
}

// Each instance is named after its key, so a failure shows up as
// EveryKey/KeyBoundsTest.<test>/ScanFiles and the like; all key names are letters only and
// therefore valid test names.
INSTANTIATE_TEST_SUITE_P(EveryKey, KeyBoundsTest, ::testing::ValuesIn(kExpectedKeys),
                         [](const ::testing::TestParamInfo<KeyBounds>& row) { return std::string(row.param.name); });

// 63 values plus the key is 64 tokens, exactly the tokenizer's cap, so nothing overflows. A count
// of exactly 63 afterwards also shows that the line replaced the default type list
// (kDefaultFileTypeCount entries) instead of adding to it.
TEST_F(SettingsTest, ListLinesTakeUpTo63Values)
{
    std::string line = "FilesTypes =";
    for (int i = 0; i < 63; ++i)
        line += " T" + std::to_string(i);
    EXPECT_EQ(ReadIni("[Windows]\r\n" + line + "\r\n"), 0);
    EXPECT_EQ(CurrentScanSettings().FilesTypes.Count(), 63);
}

}  // namespace
}  // namespace zorva::config::testing
