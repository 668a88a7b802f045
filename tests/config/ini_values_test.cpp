// tests/config/ini_values_test.cpp
// Each value type's accepted and rejected values, read through the INI file.
// A rejected line must be reported and leave the setting as it was.
#include <functional>
#include <string>

#include "config/settings_fixture.h"

namespace zorva::config::testing {
namespace {

// line follows a [Windows] header; accepted means the read reports 0 invalid lines and otherwise
// 1; observe renders the setting as a string to compare with expected; prepare runs before the
// read, so a test can start from a non-default value, and by default it does nothing.
struct ValueCase {
    const char* line;
    bool accepted;
    std::function<std::string()> observe;
    std::string expected;
    std::function<void()> prepare = [] {};
};

std::string Int(int value) { return std::to_string(value); }
// Scan and S are short names for the two setting records read in the many lambdas below.
ZorvaMainSettings& Scan() { return CurrentScanSettings(); }
ProcessSettings& S() { return Settings(); }

// 300 characters, longer than the 260 that values are cut to.
const std::string k300(300, 'x');

class ValueTest : public SettingsTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueTest, AcceptsOrRejectsAndKeepsTheSettingConsistent)
{
    const ValueCase& c = GetParam();
    // prepare runs before ReadIni, so a rejected row shows whether the setting kept the prepared
    // value or was reset.
    c.prepare();
    int invalid = ReadIni(std::string("[Windows]\r\n") + c.line + "\r\n");
    EXPECT_EQ(invalid, c.accepted ? 0 : 1) << c.line;
    EXPECT_EQ(c.observe(), c.expected) << c.line;
}

// Accepted words are No, off and 0 or Yes, On and 1, in any case. True, an empty quoted value and
// 2 are rejected, and PlaySounds keeps its 0.
INSTANTIATE_TEST_SUITE_P(
    Bool, ValueTest,
    ::testing::Values(
        ValueCase{"HeuristicAnalysis = No", true, [] { return Int(Scan().HeuristicAnalysis); }, "0"},
        ValueCase{"HeuristicAnalysis = off", true, [] { return Int(Scan().HeuristicAnalysis); }, "0"},
        ValueCase{"HeuristicAnalysis = 0", true, [] { return Int(Scan().HeuristicAnalysis); }, "0"},
        ValueCase{"PlaySounds = YES", true, [] { return Int(S().PlaySounds); }, "1"},
        ValueCase{"PlaySounds = On", true, [] { return Int(S().PlaySounds); }, "1"},
        ValueCase{"PlaySounds = 1", true, [] { return Int(S().PlaySounds); }, "1"},
        ValueCase{"PlaySounds = True", false, [] { return Int(S().PlaySounds); }, "0"},
        ValueCase{"PlaySounds = \"\"", false, [] { return Int(S().PlaySounds); }, "0"},
        ValueCase{"PlaySounds = 2", false, [] { return Int(S().PlaySounds); }, "0"},
        ValueCase{"ShowTrayIcon = No", true, [] { return Int(S().ShowTrayIcon); }, "0"}));

// MaxLogSize defaults to 512 and refuses 0, a sign, trailing letters, a blank inside quotes and a
// value beyond 32 bits. ScanPriority takes 1 to 50 and defaults to 25. UseMaxMemory and
// MaxFileSizeToExtract are written in KB and held in bytes, so 1024 gives 1048576 and 3 gives
// 3072. 4194304 × 1024 is 2^32 and does not fit, while 4194303 × 1024 is 4294966272.
// MaxFileSizeToExtract and MaxCompressionRatio refuse 0.
INSTANTIATE_TEST_SUITE_P(
    Number, ValueTest,
    ::testing::Values(
        ValueCase{"MaxLogSize = 100", true, [] { return Int(S().MaxLogSize); }, "100"},
        ValueCase{"MaxLogSize = 0", false, [] { return Int(S().MaxLogSize); }, "512"},
        ValueCase{"MaxLogSize = +5", false, [] { return Int(S().MaxLogSize); }, "512"},
        ValueCase{"MaxLogSize = 1a", false, [] { return Int(S().MaxLogSize); }, "512"},
        ValueCase{"MaxLogSize = \" 7\"", false, [] { return Int(S().MaxLogSize); }, "512"},
        ValueCase{"MaxLogSize = 99999999999", false, [] { return Int(S().MaxLogSize); }, "512"},
        ValueCase{"ScanPriority = 1", true, [] { return Int(Scan().ScanPriority); }, "1"},
        ValueCase{"ScanPriority = 50", true, [] { return Int(Scan().ScanPriority); }, "50"},
        ValueCase{"ScanPriority = 0", false, [] { return Int(Scan().ScanPriority); }, "25"},
        ValueCase{"ScanPriority = 51", false, [] { return Int(Scan().ScanPriority); }, "25"},
        ValueCase{"UseMaxMemory = 1024", true, [] { return std::to_string(S().UseMaxMemory); }, "1048576"},
        ValueCase{"UseMaxMemory = 512", false, [] { return std::to_string(S().UseMaxMemory); }, "0"},
        // Held in bytes: a value whose byte count does not fit 32 bits is refused.
        ValueCase{"UseMaxMemory = 4194304", false, [] { return std::to_string(S().UseMaxMemory); }, "0"},
        ValueCase{"UseMaxMemory = 4194303", true, [] { return std::to_string(S().UseMaxMemory); }, "4294966272"},
        ValueCase{"MaxFileSizeToExtract = 0", false, [] { return std::to_string(S().MaxFileSizeToExtract); }, "0"},
        ValueCase{"MaxFileSizeToExtract = 3", true, [] { return std::to_string(S().MaxFileSizeToExtract); },
                  "3072"},
        ValueCase{"MaxCompressionRatio = 0", false, [] { return Int(S().MaxCompressionRatio); }, "0"},
        ValueCase{"CompressionCheckThreshold = 9", true, [] { return Int(S().CompressionCheckThreshold); }, "9"},
        ValueCase{"ProgressBarColor = 128", true, [] { return Int(S().ProgressBarColor); }, "128"},
        // Out of range is ignored without rejecting the line; not a number is rejected.
        ValueCase{"ProgressBarColor = 129", true, [] { return Int(S().ProgressBarColor); }, "3"},
        ValueCase{"ProgressBarColor = 0", true, [] { return Int(S().ProgressBarColor); }, "3"},
        ValueCase{"ProgressBarColor = x", false, [] { return Int(S().ProgressBarColor); }, "3"}));

// The stored codes are Report or ReportOnly 1, Cure 2, Delete 4, Rename 8, Move 16 and Ignore 128.
// Each key has its own allowed set: InfectedFiles and ActionInfectedArchive refuse Ignore, while
// SuspiciousFiles, ActionJokes and ActionInfectedMail refuse Cure. A refused value leaves the
// default, for example 1 for InfectedFiles and 128 for ActionJokes.
INSTANTIATE_TEST_SUITE_P(
    Action, ValueTest,
    ::testing::Values(
        ValueCase{"InfectedFiles = Cure", true, [] { return Int(Scan().InfectedFiles); }, "2"},
        ValueCase{"InfectedFiles = delete", true, [] { return Int(Scan().InfectedFiles); }, "4"},
        ValueCase{"InfectedFiles = Ignore", false, [] { return Int(Scan().InfectedFiles); }, "1"},
        ValueCase{"SuspiciousFiles = Cure", false, [] { return Int(Scan().SuspiciousFiles); }, "1"},
        ValueCase{"SuspiciousFiles = Rename", true, [] { return Int(Scan().SuspiciousFiles); }, "8"},
        ValueCase{"IncurableFiles = Move", true, [] { return Int(Scan().IncurableFiles); }, "16"},
        ValueCase{"IncurableFiles = Block", false, [] { return Int(Scan().IncurableFiles); }, "1"},
        ValueCase{"ActionAdware = Ignore", true, [] { return Int(Scan().ActionAdware); }, "128"},
        ValueCase{"ActionHacktools = ReportOnly", true, [] { return Int(Scan().ActionHacktools); }, "1"},
        ValueCase{"ActionJokes = Cure", false, [] { return Int(Scan().ActionJokes); }, "128"},
        ValueCase{"ActionInfectedArchive = Ignore", false, [] { return Int(Scan().ActionInfectedArchive); }, "1"},
        ValueCase{"ActionInfectedArchive = Delete", true, [] { return Int(Scan().ActionInfectedArchive); }, "4"},
        ValueCase{"ActionInfectedMail = Cure", false, [] { return Int(Scan().ActionInfectedMail); }, "1"},
        ValueCase{"ActionInfectedContainer = Move", true, [] { return Int(Scan().ActionInfectedContainer); },
                  "16"}));

// ScanFiles maps ByFormat, ByType and ByMasks to 0, 1 and 3, matched without case; the ByFormat
// row starts from 1, so a 0 proves the value was written. Other observed codes are NoPrompt 2 and
// NoReboot 0 for RebootMode, OEM and None 0 for LogFormat, userproxy 2 for ProxyMode and Disable 3
// for UpdateRebootMode; a refused LogFormat, ProxyMode or UpdateRebootMode leaves 1, 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Word, ValueTest,
    ::testing::Values(
        ValueCase{"ScanFiles = ByType", true, [] { return Int(Scan().ScanFiles); }, "1"},
        ValueCase{"ScanFiles = bymasks", true, [] { return Int(Scan().ScanFiles); }, "3"},
        ValueCase{"ScanFiles = ByFormat", true, [] { return Int(Scan().ScanFiles); }, "0",
                  [] { Scan().ScanFiles = 1; }},
        ValueCase{"ScanFiles = Some", false, [] { return Int(Scan().ScanFiles); }, "0"},
        ValueCase{"RebootMode = NoPrompt", true, [] { return Int(S().RebootMode); }, "2"},
        ValueCase{"RebootMode = noreboot", true, [] { return Int(S().RebootMode); }, "0"},
        // A rejected value returns to Prompt, not to the value before.
        ValueCase{"RebootMode = Later", false, [] { return Int(S().RebootMode); }, "1",
                  [] { Settings().RebootMode = 0; }},
        ValueCase{"LogFormat = OEM", true, [] { return Int(S().LogFormat); }, "0"},
        ValueCase{"LogFormat = None", true, [] { return Int(S().LogFormat); }, "0"},
        ValueCase{"LogFormat = UTF8", false, [] { return Int(S().LogFormat); }, "1"},
        ValueCase{"ProxyMode = userproxy", true, [] { return Int(S().ProxyMode); }, "2"},
        ValueCase{"ProxyMode = Auto", false, [] { return Int(S().ProxyMode); }, "1"},
        ValueCase{"UpdateRebootMode = Disable", true, [] { return Int(S().UpdateRebootMode); }, "3"},
        ValueCase{"UpdateRebootMode = never", false, [] { return Int(S().UpdateRebootMode); }, "0"}));

// The date is rendered as month/day/year, so a NextCheck that was never set shows as 0/0/0.
std::string Date()
{
    const CheckDate& d = Settings().NextCheck;
    return Int(d.month) + "/" + Int(d.day) + "/" + Int(d.year);
}

INSTANTIATE_TEST_SUITE_P(
    DateAndMasks, ValueTest,
    ::testing::Values(
        ValueCase{"NextCheck = 1-2-2030", true, Date, "1/2/2030"},
        ValueCase{"NextCheck = 12-31-1900", true, Date, "12/31/1900"},
        ValueCase{"NextCheck = 13-01-2030", false, Date, "0/0/0"},
        ValueCase{"NextCheck = 12-32-2030", false, Date, "0/0/0"},
        ValueCase{"NextCheck = 12-31-1899", false, Date, "0/0/0"},
        ValueCase{"NextCheck = 12/31/2030", false, Date, "0/0/0"},
        ValueCase{"NextCheck = 12--2030", false, Date, "0/0/0"},
        ValueCase{"NextCheck = 12-31", false, Date, "0/0/0"},
        ValueCase{"RenameFilesTo = x", true, [] { return std::string(S().RenameFilesTo); }, "x"},
        ValueCase{"RenameFilesTo = a?c", true, [] { return std::string(S().RenameFilesTo); }, "a?c"},
        ValueCase{"RenameFilesTo = abcd", false, [] { return std::string(S().RenameFilesTo); }, "#??"},
        ValueCase{"RenameFilesTo = a*", false, [] { return std::string(S().RenameFilesTo); }, "#??"},
        ValueCase{"RenameFilesTo = a.b", false, [] { return std::string(S().RenameFilesTo); }, "#??"},
        ValueCase{"RenameFilesTo = ???", false, [] { return std::string(S().RenameFilesTo); }, "#??"},
        ValueCase{"ProgressBar = ab", true, [] { return std::string(S().ProgressBar); }, "ab"},
        ValueCase{"ProgressBar = abc", true, [] { return std::string(S().ProgressBar); }, "\xB0\xB2"}));

// A ProxyUserName longer than 64 characters is kept as its first 64. AlertWav keeps its default
// alert.wav when the key alone is refused. MoveFilesTo alone empties both its written and its
// expanded form.
INSTANTIATE_TEST_SUITE_P(
    TextAndPath, ValueTest,
    ::testing::Values(
        // Bounds 1..2: a line without value leaves the setting unchanged.
        ValueCase{"UserName", true, [] { return std::string(S().UserName); }, "kept",
                  [] { SetText(Settings().UserName, "kept"); }},
        ValueCase{"UserName = \"\"", true, [] { return std::string(S().UserName); }, "",
                  [] { SetText(Settings().UserName, "kept"); }},
        ValueCase{"OnUpdateRun = \"C:\\a b\\run.cmd\"", true, [] { return std::string(S().OnUpdateRun); },
                  "C:\\a b\\run.cmd"},
        ValueCase{"ProxyUserName = ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp", true,
                  [] { return std::string(S().ProxyUserName); }, std::string(64, 'p')},
        // Bounds 2..2: the key alone is rejected.
        ValueCase{"UpdateURL", false, [] { return std::string(S().UpdateURL); }, ""},
        ValueCase{"AlertWav", false, [] { return std::string(S().AlertWav); }, "alert.wav"},
        // Bounds 0..2: the key alone gives an empty value ...
        ValueCase{"MoveFilesTo", true, [] { return std::string(S().MoveFilesTo) + "|" + S().MoveFilesToExpanded; },
                  "|"},
        ValueCase{"LngFileName", true, [] { return std::string(S().LngFileName); }, "",
                  [] { SetText(Settings().LngFileName, "de.lng"); }},
        // ... except LogFileName, where an empty value keeps the current name.
        ValueCase{"LogFileName", true, [] { return std::string(S().LogFileName); }, "C:\\logs\\a.log",
                  [] { SetText(Settings().LogFileName, "C:\\logs\\a.log"); }},
        ValueCase{"LogFileName = \"\"", true, [] { return std::string(S().LogFileName); }, "C:\\logs\\a.log",
                  [] { SetText(Settings().LogFileName, "C:\\logs\\a.log"); }},
        ValueCase{"LogFileName = D:\\x.log", true, [] { return std::string(S().LogFileName); }, "D:\\x.log"}));

// PromptFloppy stays 1 after No. TestBootSectors and CheckPackedFiles become 1 even from a
// prepared 0 and whatever their value, so reading the key forces them on. PromptOnInfectedAction =
// Yes leaves its prompt slot at 0. LogInfo accepts any value and leaves LogToFile at 1, but alone
// it is one token, below its minimum of 2, and is refused.
INSTANTIATE_TEST_SUITE_P(
    ForcedAndIgnored, ValueTest,
    ::testing::Values(
        ValueCase{"PromptFloppy = No", true, [] { return Int(S().PromptFloppy); }, "1"},
        ValueCase{"TestBootSectors = No", true, [] { return Int(Scan().TestBootSectors); }, "1",
                  [] { Scan().TestBootSectors = 0; }},
        ValueCase{"CheckPackedFiles = anything", true, [] { return Int(Scan().CheckPackedFiles); }, "1",
                  [] { Scan().CheckPackedFiles = 0; }},
        // TestMemory is recognised but its value is never taken from the file.
        ValueCase{"TestMemory = No", true, [] { return Int(S().TestMemory); }, "1"},
        ValueCase{"TestMemory = maybe", true, [] { return Int(S().TestMemory); }, "1"},
        ValueCase{"PromptOnInfectedAction = Yes", true, [] { return Int(Scan().PromptOnKind[kPromptInfected]); },
                  "0"},
        ValueCase{"LogInfo = whatever", true, [] { return Int(S().LogToFile); }, "1"},
        ValueCase{"LogInfo", false, [] { return Int(S().LogToFile); }, "1"}));

TEST_F(SettingsTest, ValuesLongerThan260CharactersAreCut)
{
    // Both a plain text value and a list element are cut to 260 characters instead of being
    // refused.
    ReadIni("[Windows]\r\nUpdateURL = " + k300 + "\r\nExcludeFiles = " + k300 + "\r\n");
    EXPECT_EQ(std::string(Settings().UpdateURL), std::string(260, 'x'));
    EXPECT_EQ(Elements(CurrentScanSettings().ExcludeFiles), std::vector<std::string>{std::string(260, 'x')});
}

TEST_F(SettingsTest, PathsAreKeptAsWrittenAndExpanded)
{
    platform.SetEnv("DATA", "D:\\Data");
    // %DATA% is set in the fake environment while %NOPE% is not.
    ReadIni("[Windows]\r\nMoveFilesTo = %DATA%\\moved\r\nEnginePath = %NOPE%\\eng\r\n"
            "VirusBase = %DATA%\\*.vdb, base.vdb\r\nExcludePaths = %DATA%\\skip\\\r\n");
    // Each path is stored twice, as written and expanded. An unknown variable stays as written in
    // the expanded form, the VirusBase and ExcludePaths lists keep their expanded copies in the
    // same order, and ExcludePaths loses its trailing backslash in both forms.
    EXPECT_STREQ(Settings().MoveFilesTo, "%DATA%\\moved");
    EXPECT_STREQ(Settings().MoveFilesToExpanded, "D:\\Data\\moved");
    EXPECT_STREQ(Settings().EnginePath, "%NOPE%\\eng");
    EXPECT_STREQ(Settings().EnginePathExpanded, "%NOPE%\\eng");
    EXPECT_EQ(Elements(VirusBaseList()), (std::vector<std::string>{"%DATA%\\*.vdb", "base.vdb"}));
    EXPECT_EQ(Elements(VirusBaseExpandedList()), (std::vector<std::string>{"D:\\Data\\*.vdb", "base.vdb"}));
    EXPECT_EQ(Elements(CurrentScanSettings().ExcludePaths), std::vector<std::string>{"%DATA%\\skip"});
    EXPECT_EQ(Elements(CurrentScanSettings().ExcludePathsExpanded), std::vector<std::string>{"D:\\Data\\skip"});
}

TEST_F(SettingsTest, ExcludePathsLoseTheirTrailingSeparators)
{
    // Runs of trailing separators of either kind are removed: "E:\a\\" and "F:\b\/" end as "E:\a"
    // and "F:\b", and the quoted first path keeps its blank.
    ReadIni("[Windows]\r\nExcludePaths = \"C:\\Program Files\\X\\\", D:\\Temp/, \"E:\\a\\\\\", F:\\b\\/\r\n");
    EXPECT_EQ(Elements(CurrentScanSettings().ExcludePaths),
              (std::vector<std::string>{"C:\\Program Files\\X", "D:\\Temp", "E:\\a", "F:\\b"}));
}

TEST_F(SettingsTest, ExcludeFilesWithAFolderRejectTheWholeLine)
{
    // One element holding a folder rejects the whole second line, so b.tmp is not added and the
    // list built by the first line remains.
    int invalid = ReadIni("[Windows]\r\nExcludeFiles = a.tmp\r\nExcludeFiles = b.tmp, dir\\c.tmp\r\n");
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(Elements(CurrentScanSettings().ExcludeFiles), std::vector<std::string>{"a.tmp"});
}

TEST_F(SettingsTest, TempPathReplacesTheTemporaryFolderOnlyWhenItCanBeMade)
{
    platform.AddFolder("D:\\");
    ReadIni("[Windows]\r\nTempPath = D:\\scratch\\zorva\r\n");
    EXPECT_EQ(RunState().temporaryFolder, "D:\\scratch\\zorva");
    EXPECT_TRUE(platform.IsFolder("D:\\scratch"));

    // A relative TempPath is taken from the program folder.
    ReadIni("[Windows]\r\nTempPath = tmp\r\n");
    // The relative tmp resolves under C:\Zorva, the program folder in the fixture's paths.
    EXPECT_EQ(RunState().temporaryFolder, "C:\\Zorva\\tmp");

    // A file in the way: the temporary folder stays.
    platform.PutFile("C:\\Zorva\\blocked", "x");
    // The file C:\Zorva\blocked stands where a folder is needed, so the temporary folder stays
    // C:\Zorva\tmp, although TempPath still records the text as written.
    ReadIni("[Windows]\r\nTempPath = blocked\\t\r\n");
    EXPECT_EQ(RunState().temporaryFolder, "C:\\Zorva\\tmp");
    EXPECT_STREQ(Settings().TempPath, "blocked\\t");
}

}  // namespace
}  // namespace zorva::config::testing
