// tests/config/round_trip_test.cpp
// Reading a rich file, writing it and reading the result gives the same
// settings; and the paths helpers.
#include <string>
#include <vector>

#include "config/settings_fixture.h"
#include "config/settings_paths.h"

namespace zorva::config::testing {
namespace {

using Strings = std::vector<std::string>;

// Everything the INI file can carry, as one comparable text.
std::string Snapshot()
{
    // The snapshot reads the live process-wide settings, so it reflects whatever the last read
    // left behind.
    const ProcessSettings& s = Settings();
    ZorvaMainSettings& m = CurrentScanSettings();
    std::string out;
    // add appends one name=value line; list joins a string list's elements, each followed by a
    // bar.
    auto add = [&out](const std::string& name, const std::string& value) { out += name + "=" + value + "\n"; };
    auto list = [&add](const std::string& name, zvStringList& values) {
        std::string joined;
        // Elements saves and restores the list's cursor, so taking a snapshot does not disturb any
        // walk over the list in progress.
        for (const std::string& value : Elements(values))
            joined += value + "|";
        add(name, joined);
    };
    list("FilesTypes", m.FilesTypes);
    list("UserMasks", m.UserMasks);
    list("ExcludePaths", m.ExcludePaths);
    list("ExcludePathsExpanded", m.ExcludePathsExpanded);
    list("ExcludeFiles", m.ExcludeFiles);
    list("VirusBase", VirusBaseList());
    list("VirusBaseExpanded", VirusBaseExpandedList());
    // The scan ints are written unnamed, in a fixed order, so two snapshots compare position by
    // position.
    for (int v : {m.ScanFiles, m.HeuristicAnalysis, m.CheckArchives, m.CheckEMailFiles, m.InfectedFiles,
                  m.SuspiciousFiles, m.IncurableFiles, m.ActionAdware, m.ActionDialers, m.ActionJokes,
                  m.ActionRiskware, m.ActionHacktools, m.ActionInfectedArchive, m.ActionInfectedMail,
                  m.ActionInfectedContainer, m.ScanPriority, m.ScanSubDirectories, m.PromptOnAction})
        out += std::to_string(v) + ",";
    out += "\n";
    // The process ints include the three parts of NextCheck.
    for (int v : {s.RebootMode, s.CheckHOSTSFile, s.LogToFile, s.OverwriteLog, s.LogScanned, s.LogPacked,
                  s.LogArchived, s.LogFormat, s.ShowProgressBar, s.TestStartup, s.AutoSaveSettings, s.PlaySounds,
                  s.UseDiskForSwap, s.UpdateAllFiles, s.UpdateVirusBasesOnly, s.ProxyMode, s.UpdateRebootMode,
                  s.ScanFDD, s.ScanHDD, s.ScanCD, s.ScanNet, s.LimitLog, s.MaxLogSize, s.RestoreAccessDate,
                  s.WaitAfterScan, s.LogStatistics, s.MaxCompressionRatio, s.CompressionCheckThreshold,
                  s.EnableDeleteArchiveAction, s.DisableHotReconfigure, s.ShowTrayIcon, s.NextCheck.month,
                  s.NextCheck.day, s.NextCheck.year})
        out += std::to_string(v) + ",";
    // These two values are added on a line of their own, after the other ints.
    out += std::to_string(s.MaxFileSizeToExtract) + "," + std::to_string(s.UseMaxMemory) + "\n";
    // Each text field becomes a text= line with no field name, so a mismatch shows only by its
    // position.
    for (const char* text : {s.RenameFilesTo, s.MoveFilesTo, s.MoveFilesToExpanded, s.LogFileName, s.LngFileName,
                             s.TempPath, s.EnginePath, s.EnginePathExpanded, s.AlertWav, s.CuredWav, s.DeletedWav,
                             s.RenamedWav, s.MovedWav, s.FinishWav, s.ErrorWav, s.UpdateURL, s.UserName, s.Password,
                             s.ProxyUserName, s.ProxyPassword, s.OnUpdateRun, s.AlertPath})
        add("text", text);
    return out;
}

// The text has CR LF lines, a comment, a [Common] section, a repeated FilesTypes key, quoted
// values holding spaces, commas and semicolons, %DATA% references, keyword values, and an
// [Updater] section that the writer has to carry over.
const char kRichIni[] =
    "; Zorva settings\r\n"
    "[Common]\r\n"
    "FilesTypes = COMMONONLY\r\n"
    "LogToFile = No\r\n"
    "[Windows]\r\n"
    "FilesTypes = EXE, COM, R??, CL*\r\n"
    "FilesTypes = DOC\r\n"
    "UserMasks = \"*.exe\", \"my file?.*\"\r\n"
    "ScanFiles = ByMasks\r\n"
    "HeuristicAnalysis = Off\r\n"
    "CheckArchives = No\r\n"
    "CheckEMailFiles = 0\r\n"
    "InfectedFiles = Cure\r\n"
    "SuspiciousFiles = Delete\r\n"
    "IncurableFiles = Rename\r\n"
    "ActionAdware = Move\r\n"
    "ActionDialers = Ignore\r\n"
    "ActionJokes = Report\r\n"
    "ActionRiskware = Delete\r\n"
    "ActionHacktools = Rename\r\n"
    "ActionInfectedArchive = Move\r\n"
    "ActionInfectedMail = Rename\r\n"
    "ActionInfectedContainer = Delete\r\n"
    "RebootMode = NoPrompt\r\n"
    "CheckHOSTSFile = No\r\n"
    "RenameFilesTo = v?s\r\n"
    "MoveFilesTo = \"%DATA%\\quarantine; old\"\r\n"
    "ExcludePaths = \"C:\\Program Files\\Big App\\\", %DATA%\\cache\r\n"
    "ExcludeFiles = pagefile.sys, \"*.a b\"\r\n"
    "VirusBase = \"%DATA%\\bases\\*.vdb\", extra.vdb\r\n"
    "LogToFile = Yes\r\n"
    "OverwriteLog = Yes\r\n"
    "LogScanned = Yes\r\n"
    "LogPacked = Yes\r\n"
    "LogArchived = Yes\r\n"
    "LogFileName = \"D:\\logs\\scan, daily.log\"\r\n"
    "LogFormat = OEM\r\n"
    "LngFileName = de.lng\r\n"
    "TempPath = D:\\scratch\r\n"
    "MaxFileSizeToExtract = 2048\r\n"
    "ShowProgressBar = No\r\n"
    "ScanPriority = 7\r\n"
    "EnginePath = \"%DATA%\\engine\"\r\n"
    "TestStartup = No\r\n"
    "AutoSaveSettings = No\r\n"
    "ScanSubDirectories = No\r\n"
    "PromptOnAction = Yes\r\n"
    "PlaySounds = Yes\r\n"
    "UseDiskForSwap = No\r\n"
    "UseMaxMemory = 65536\r\n"
    "AlertWav = \"C:\\Sounds\\a a.wav\"\r\n"
    "ErrorWav = err.wav\r\n"
    "UpdateURL = \"http://updates.example/zorva?x=1\"\r\n"
    "UpdateAllFiles = Yes\r\n"
    "UpdateVirusBasesOnly = Yes\r\n"
    "UserName = \"user name\"\r\n"
    "Password = \"pa ss,word\"\r\n"
    "ProxyMode = UserProxy\r\n"
    "ProxyUserName = proxyuser\r\n"
    "ProxyPassword = proxypass\r\n"
    "OnUpdateRun = \"C:\\run me.cmd\"\r\n"
    "UpdateRebootMode = force\r\n"
    "ScanFDD = Yes\r\n"
    "ScanHDD = No\r\n"
    "ScanCD = Yes\r\n"
    "ScanNet = Yes\r\n"
    "LimitLog = No\r\n"
    "MaxLogSize = 2048\r\n"
    "RestoreAccessDate = Yes\r\n"
    "NextCheck = 7-14-2031\r\n"
    "WaitAfterScan = Yes\r\n"
    "LogStatistics = No\r\n"
    "MaxCompressionRatio = 250\r\n"
    "CompressionCheckThreshold = 1000\r\n"
    "AlertPath = \"D:\\alerts\"\r\n"
    "EnableDeleteArchiveAction = Yes\r\n"
    "DisableHotReconfigure = Yes\r\n"
    "ShowTrayIcon = No\r\n"
    "[Updater]\r\n"
    "Server = 1\r\n";

TEST_F(SettingsTest, RichFileSurvivesReadWriteRead)
{
    platform.SetEnv("DATA", "E:\\data");
    platform.AddFolder("D:\\");
    RunState().nextCheckInForce = true;
    // On failure the message shows the first invalid line as its number, a colon and its text.
    ASSERT_EQ(ReadIni(kRichIni), 0) << InvalidLines()[0];
    std::string first = Snapshot();
    EXPECT_NE(first.find("MoveFilesTo"), 0u);

    // With nullptr the write goes to the run state's INI path, the same file that IniText reads.
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    std::string written = IniText();
    // Clearing the settings makes the second read start from defaults, so anything the file fails
    // to carry shows up as a difference.
    ResetProcessSettings();
    ASSERT_EQ(ReadIniFile(nullptr), 0) << written;
    EXPECT_EQ(Snapshot(), first) << written;

    // A second save writes the same bytes.
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    // Identical bytes from the second save show that the write is deterministic and that the read
    // lost nothing it needs.
    EXPECT_EQ(IniText(), written);
    // Sections the settings do not own are copied through verbatim, in their original order.
    EXPECT_NE(written.find("[Updater]\r\nServer = 1\r\n"), std::string::npos);
    EXPECT_NE(written.find("[Common]\r\nFilesTypes = COMMONONLY\r\nLogToFile = No\r\n"), std::string::npos);
}

TEST_F(SettingsTest, DefaultsSurviveWriteAndRead)
{
    platform.SetEnv("USERPROFILE", "C:\\Users\\me");
    // USERPROFILE is set before Init so that defaults built from it are the same in both
    // snapshots.
    Init({});
    std::string defaults = Snapshot();
    // The file is emptied, so the write has nothing to carry over and holds only the defaults.
    platform.PutFile(kIniPath, "");
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    std::string written = IniText();
    ResetProcessSettings();
    ASSERT_EQ(ReadIniFile(nullptr), 0) << written;
    EXPECT_EQ(Snapshot(), defaults);
    // A user can read it: short lines, one key per line, no marker text.
    for (const std::string& line : CrLfLines(written)) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find(kObsoleteParameter), std::string::npos);
    }
}

TEST_F(SettingsTest, ExpandEnvRefsKeepsUnknownReferences)
{
    platform.SetEnv("A", "alpha");
    platform.SetEnv("PATHX", "C:\\p");
    std::string out;
    // Each %NAME% with a known variable is replaced; the result is true only when every reference
    // was known.
    EXPECT_TRUE(ExpandEnvRefs("%A%\\%PATHX%", &out));
    EXPECT_EQ(out, "alpha\\C:\\p");
    // NOPE is unknown and stays verbatim while A still becomes alpha, so the result is false and
    // the output is x%NOPE%yalpha.
    EXPECT_FALSE(ExpandEnvRefs("x%NOPE%y%A%", &out));
    EXPECT_EQ(out, "x%NOPE%yalpha");
    // A lone percent sign and an empty %% pair are not references; they pass through unchanged and
    // count as success.
    EXPECT_TRUE(ExpandEnvRefs("100% sure", &out));
    EXPECT_EQ(out, "100% sure");
    EXPECT_TRUE(ExpandEnvRefs("%%", &out));
    EXPECT_EQ(out, "%%");
}

// A path, the folder it is resolved against, and the expected result.
struct AbsoluteCase {
    const char* path;
    const char* base;
    const char* expected;
};

class MakeAbsoluteTest : public ::testing::TestWithParam<AbsoluteCase> {};

TEST_P(MakeAbsoluteTest, CompletesRelativePathsOnly)
{
    EXPECT_EQ(MakeAbsolutePath(GetParam().path, GetParam().base), GetParam().expected);
}

// Drive-absolute and UNC paths are kept, with slashes turned to backslashes; relative paths join
// the base, which gains a backslash if it lacks one; a leading backslash takes the base's drive or
// server and share; E:a.dll with a drive but no root is left alone; and an empty path gives the
// base.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeAbsoluteTest,
    ::testing::Values(AbsoluteCase{"D:\\x", "C:\\prog\\", "D:\\x"}, AbsoluteCase{"D:/x/y", "C:\\prog\\", "D:\\x\\y"},
                      AbsoluteCase{"\\\\srv\\share\\f", "C:\\prog\\", "\\\\srv\\share\\f"},
                      AbsoluteCase{"sub/f.wav", "C:\\prog\\", "C:\\prog\\sub\\f.wav"},
                      AbsoluteCase{"f.wav", "C:\\prog", "C:\\prog\\f.wav"},
                      AbsoluteCase{"\\x", "C:\\prog\\", "C:\\x"},
                      AbsoluteCase{"\\x", "\\\\srv\\share\\dir\\", "\\\\srv\\share\\x"},
                      AbsoluteCase{"x", "\\\\srv\\share\\dir\\", "\\\\srv\\share\\dir\\x"},
                      AbsoluteCase{"\\\\other\\s\\x", "\\\\srv\\share\\dir\\", "\\\\other\\s\\x"},
                      AbsoluteCase{"\\bases\\*.vdb", "D:\\apps\\zorva\\", "D:\\bases\\*.vdb"},
                      AbsoluteCase{"bases\\*.vdb", "D:\\apps\\zorva\\", "D:\\apps\\zorva\\bases\\*.vdb"},
                      AbsoluteCase{"E:a.dll", "D:\\apps\\zorva\\", "E:a.dll"},
                      AbsoluteCase{"", "D:\\apps\\zorva\\", "D:\\apps\\zorva\\"}));

TEST_F(SettingsTest, MakeAbsoluteToProgramAndToCurrent)
{
    // The program folder comes from argv[0] as given to Init, and the current folder from the fake
    // platform, here C:\Work.
    EXPECT_EQ(MakeAbsoluteToProgram("alert.wav"), "C:\\Zorva\\alert.wav");
    EXPECT_EQ(MakeAbsoluteToCurrent("alert.wav"), "C:\\Work\\alert.wav");
}

TEST_F(SettingsTest, EnsureDirectoryCreatesMissingParents)
{
    // An existing folder succeeds, and a trailing backslash is accepted while each missing parent
    // is made.
    EXPECT_TRUE(EnsureDirectory("C:\\Work"));
    EXPECT_TRUE(EnsureDirectory("C:\\Work\\a\\b\\c\\"));
    EXPECT_TRUE(platform.IsFolder("C:\\Work\\a"));
    EXPECT_TRUE(platform.IsFolder("C:\\Work\\a\\b\\c"));
    platform.PutFile("C:\\Work\\file", "x");
    // A file in the way fails, whether it is the target itself or one of its parents.
    EXPECT_FALSE(EnsureDirectory("C:\\Work\\file"));
    EXPECT_FALSE(EnsureDirectory("C:\\Work\\file\\sub"));
    // An unknown drive fails, and so does an empty path.
    EXPECT_FALSE(EnsureDirectory("Q:\\nodrive\\x"));
    EXPECT_FALSE(EnsureDirectory(""));
}

}  // namespace
}  // namespace zorva::config::testing
