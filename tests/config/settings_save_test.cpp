// tests/config/settings_save_test.cpp
// The save-settings command and the save rules at exit.
#include <string>

#include "config/settings_fixture.h"
#include "config/persisted_settings.h"
#include "config/settings_lifecycle.h"
#include "config/settings_save.h"
#include "i18n/message_table.h"
#include "support/recording_sink.h"

namespace zorva::config::testing {
namespace {

class SaveTest : public SettingsTest {
protected:
    // Writes the INI text, reads it as at start-up and zeroes the replace counter, so that Saved()
    // counts only the file replacements made by the test's own save calls.
    void StartWith(const std::string& ini)
    {
        platform.PutFile(kIniPath, ini);
        ReadStartupSettings();
        platform.replaceCount = 0;
    }
    bool Saved() const { return platform.replaceCount > 0; }
    // The appended CRLF means the searched text must run to the end of a line in the file, not
    // stop partway through a longer value.
    bool IniHas(const std::string& line) const { return IniText().find(line + "\r\n") != std::string::npos; }

    SettingsSaveHooks hooks;
    // Counts the calls that the save under test makes to hooks.sendToAgent.
    int sentToAgent = 0;
};

TEST_F(SaveTest, SaveCommandWritesRegistryThenFileThenHandsItToTheAgent)
{
    StartWith("[Windows]\r\nUpdateURL = http://ini\r\n");
    std::string fileWhenSent;
    // Captures the file as it stands when the agent is called, which lets the checks below verify
    // the order of steps: the change is already in the file, and the update URL has already left
    // it for the registry key.
    hooks.sendToAgent = [&] {
        ++sentToAgent;
        fileWhenSent = IniText();
    };
    ChangeSettings([](ProcessSettings& s, ZorvaMainSettings&) { s.ScanCD = 1; });
    EXPECT_EQ(SaveAllSettings(hooks), 0);
    EXPECT_EQ(sentToAgent, 1);
    EXPECT_NE(fileWhenSent.find("ScanCD = Yes"), std::string::npos);
    // The registry took the update settings before the file was written.
    EXPECT_EQ(fileWhenSent.find("UpdateURL"), std::string::npos);
    EXPECT_TRUE(platform.HasKey(RegistryRoot::kLocalMachine, RunState().updaterKeyPath));
}

TEST_F(SaveTest, NothingIsSavedWhileTheAgentForbidsChanges)
{
    StartWith("[Windows]\r\nScanCD = No\r\n");
    // With changesAllowed returning false, SaveAllSettings returns -1, and the exit save writes
    // neither the file nor the updater's registry key.
    hooks.changesAllowed = [] { return false; };
    ChangeSettings([](ProcessSettings& s, ZorvaMainSettings&) { s.ScanCD = 1; });
    EXPECT_EQ(SaveAllSettings(hooks), -1);
    SaveSettingsAtExit(hooks);
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(platform.HasKey(RegistryRoot::kLocalMachine, RunState().updaterKeyPath));
}

// A save that cannot be completed leaves the file as it was (no temporary
// file either) and says so in the log and in an error box.
struct FailedSaveCase {
    const char* name;
    // When set, the platform refuses the file replacement before any byte is written.
    bool temporaryFileRefused;
    size_t writeLimit;  // bytes written before the write fails
};

class FailedSaveTest : public SaveTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, TheOldFileStaysAndTheFailureIsReported)
{
    const FailedSaveCase& c = GetParam();
    ASSERT_TRUE(i18n::InitMessageTable());
    zorva::test::RecordingSink sink;
    const std::string before = "[Windows]\r\nScanCD = No\r\n[Other]\r\nx=1\r\n";
    StartWith(before);
    ChangeSettings([](ProcessSettings& s, ZorvaMainSettings&) { s.ScanCD = 1; });
    // The file count taken here shows afterwards that a failed save leaves no extra file behind.
    const size_t files = platform.FileCount();
    platform.failReplaceFile = c.temporaryFileRefused;
    platform.replaceWriteLimit = c.writeLimit;
    // This exact text is expected both as the single log line and as the single error box.
    const std::string report = "C:\\Zorva\\zorva32.ini - Write error";

    SaveSettingsAtExit(hooks);
    EXPECT_EQ(IniText(), before) << c.name;
    EXPECT_EQ(platform.FileCount(), files) << c.name;
    EXPECT_EQ(sink.log, report + "\n") << c.name;
    ASSERT_EQ(sink.boxes.size(), 1u) << c.name;
    EXPECT_EQ(sink.boxes[0].text, report) << c.name;
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::kError) << c.name;

    sink.log.clear();
    // A later explicit save fails the same way, returns -1 and logs the same line; only the log
    // and the file are checked here.
    EXPECT_EQ(SaveAllSettings(hooks), -1) << c.name;
    EXPECT_EQ(sink.log, report + "\n") << c.name;
    EXPECT_EQ(IniText(), before) << c.name;

    // Once the file can be written again the save goes through, silently.
    platform.failReplaceFile = false;
    platform.replaceWriteLimit = std::string::npos;
    sink.log.clear();
    sink.boxes.clear();
    // Once the failure settings are lifted, the same hooks save successfully: the call returns 0
    // and writes the change, adding no log line, no box and no file.
    EXPECT_EQ(SaveAllSettings(hooks), 0) << c.name;
    EXPECT_TRUE(IniHas("ScanCD = Yes")) << c.name;
    EXPECT_EQ(platform.FileCount(), files) << c.name;
    EXPECT_EQ(sink.log, "") << c.name;
    EXPECT_TRUE(sink.boxes.empty()) << c.name;
}

// Three ways to fail: no replacement file at all, a write stopped before its first byte, and a
// write stopped after 20 bytes. The value npos means no write limit.
INSTANTIATE_TEST_SUITE_P(Table, FailedSaveTest,
                         ::testing::Values(FailedSaveCase{"no temporary file", true, std::string::npos},
                                           FailedSaveCase{"write stops at once", false, 0},
                                           FailedSaveCase{"write stops halfway", false, 20}),
                         [](const ::testing::TestParamInfo<FailedSaveCase>& row) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so rows are named by index rather than by their
                             // descriptive text.
                             return "Case" + std::to_string(row.index);
                         });

// One row of the exit rules: AutoSaveSettings as read from the file and as set afterwards, the
// saveAtExit, noSaveAtExit and scanIntervalAdvanced run flags, and whether a full save is
// expected.
struct ExitCase {
    const char* name;
    bool autoSaveInFile;
    bool autoSaveNow;
    bool ss;
    bool ssMinus;
    bool intervalAdvanced;
    bool savesAll;
};

class ExitRuleTest : public SaveTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitRuleTest, SavesEverythingOnlyWhenAskedAndNotForbidden)
{
    const ExitCase& c = GetParam();
    StartWith(std::string("[Windows]\r\nScanCD = No\r\nAutoSaveSettings = ") + (c.autoSaveInFile ? "Yes" : "No") +
              "\r\n");
    // ScanCD is changed in every row, so whether "ScanCD = Yes" appears in the file shows whether
    // the whole settings were written.
    ChangeSettings([&c](ProcessSettings& s, ZorvaMainSettings&) {
        s.AutoSaveSettings = c.autoSaveNow;
        s.ScanCD = 1;
    });
    RunState().saveAtExit = c.ss;
    RunState().noSaveAtExit = c.ssMinus;
    RunState().scanIntervalAdvanced = c.intervalAdvanced;
    SaveSettingsAtExit(hooks);
    EXPECT_EQ(IniHas("ScanCD = Yes"), c.savesAll) << c.name;
    EXPECT_EQ(Saved(), c.savesAll) << c.name;
}

// Any one of the four requests on its own leads to a full save, and the last row shows
// noSaveAtExit overriding all four at once.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitRuleTest,
    ::testing::Values(ExitCase{"nothing asks", false, false, false, false, false, false},
                      ExitCase{"autosave read at start-up", true, false, false, false, false, true},
                      ExitCase{"autosave set now", false, true, false, false, false, true},
                      ExitCase{"SS", false, false, true, false, false, true},
                      ExitCase{"DA advanced", false, false, false, false, true, true},
                      ExitCase{"SS- forbids", true, true, true, true, true, false}),
    [](const ::testing::TestParamInfo<ExitCase>& row) { return "Case" + std::to_string(row.index); });

TEST_F(SaveTest, WithoutSavingAChangedLanguageIsStillKept)
{
    // The [Other] section and "ScanCD = No" in the start file let the test see that a
    // language-only save keeps the rest of the file as it was.
    StartWith("[Windows]\r\nAutoSaveSettings = No\r\nLngFileName = \"de.lng\"\r\nScanCD = No\r\n[Other]\r\nk=v\r\n");
    ChangeSettings([](ProcessSettings& s, ZorvaMainSettings&) {
        s.AutoSaveSettings = 0;
        s.ScanCD = 1;  // a change that must not be saved
        SetText(s.LngFileName, "fr.lng");
    });
    // Autosave is off, so the exit save writes only the new language: the file is replaced and
    // LngFileName becomes fr.lng, while ScanCD keeps its old value.
    SaveSettingsAtExit(hooks);
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(IniHas("LngFileName = \"fr.lng\""));
    EXPECT_TRUE(IniHas("ScanCD = No"));
    EXPECT_TRUE(IniHas("k=v"));
}

TEST_F(SaveTest, WithoutSavingAnUnchangedLanguageWritesNothing)
{
    StartWith("[Windows]\r\nAutoSaveSettings = No\r\nLngFileName = \"de.lng\"\r\n");
    // Only ScanCD changes and autosave is off, so the exit save must not replace the file at all.
    ChangeSettings([](ProcessSettings& s, ZorvaMainSettings&) { s.ScanCD = 1; });
    SaveSettingsAtExit(hooks);
    EXPECT_FALSE(Saved());
}

TEST_F(SaveTest, LanguageKeptAgainstTheDefaultsWhenTheFileIsGone)
{
    StartWith("[Windows]\r\nAutoSaveSettings = No\r\n");
    // The start file is emptied and iniPath is pointed at a different file, so the language-only
    // save has no old content to merge into.
    platform.PutFile(kIniPath, "");
    RunState().iniPath = "C:\\Zorva\\gone.ini";
    ChangeSettings([](ProcessSettings& s, ZorvaMainSettings&) {
        SetText(s.LngFileName, "it.lng");
        s.MaxLogSize = 3;
    });
    SaveSettingsAtExit(hooks);
    std::string written = platform.File("C:\\Zorva\\gone.ini");
    EXPECT_NE(written.find("LngFileName = \"it.lng\"\r\n"), std::string::npos);
    // MaxLogSize comes out as 512 rather than the 3 set above, so apart from the language, the
    // changed settings are not what gets written.
    EXPECT_NE(written.find("MaxLogSize = 512\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zorva::config::testing
