// tests/ui/settings_sheet_record_test.cpp
// What the settings sheet hands to the program: only the values the user
// changed, on pages that were shown, to the run's settings and the saved
// record alike; and each of them survives the save and the next start.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "config/ini_file.h"
#include "config/persisted_settings.h"
#include "config/settings_fixture.h"
#include "config/settings_save.h"
#include "ui/settings_sheet_record.h"

namespace zorva::ui {
namespace {

using Edit = std::function<void(SheetRecord&)>;

// One change per setting the sheet shows, each away from the default.
const std::map<std::string, Edit>& Edits()
{
    // Each lambda makes one change to one setting: it flips a flag, picks a choice other than the
    // default, or writes a new text or list. field.same can then tell the edited record from the
    // loaded one.
    static const std::map<std::string, Edit> edits = {
        {"HeuristicAnalysis", [](SheetRecord& r) { r.scan.HeuristicAnalysis = !r.scan.HeuristicAnalysis; }},
        {"TestBootSectors", [](SheetRecord& r) { r.scan.TestBootSectors = !r.scan.TestBootSectors; }},
        {"ScanSubDirectories", [](SheetRecord& r) { r.scan.ScanSubDirectories = !r.scan.ScanSubDirectories; }},
        {"TestMemory", [](SheetRecord& r) { r.settings.TestMemory = !r.settings.TestMemory; }},
        {"TestStartup", [](SheetRecord& r) { r.settings.TestStartup = !r.settings.TestStartup; }},
        {"PromptFloppy", [](SheetRecord& r) { r.settings.PromptFloppy = !r.settings.PromptFloppy; }},
        {"ExcludePaths",
         [](SheetRecord& r) {
             // List settings are replaced as a whole through SetListEntries, not appended to.
             SetListEntries(r.scan.ExcludePaths, {"C:\\Temp", "D:\\Data"});
         }},
        {"ExcludeFiles", [](SheetRecord& r) { SetListEntries(r.scan.ExcludeFiles, {"pagefile.sys"}); }},
        {"ScanFiles", [](SheetRecord& r) { r.scan.ScanFiles = config::kScanByUserMasks; }},
        {"FilesTypes",
         [](SheetRecord& r) {
             // "X?Z" carries a wildcard character, so the save and the re-read must keep such an
             // entry as typed.
             SetListEntries(r.scan.FilesTypes, {"EXE", "DLL", "X?Z"});
         }},
        {"UserMasks",
         [](SheetRecord& r) {
             SetListEntries(r.scan.UserMasks, {"*.exe", "a*.txt"});
         }},
        {"CheckArchives", [](SheetRecord& r) { r.scan.CheckArchives = !r.scan.CheckArchives; }},
        {"CheckEMailFiles", [](SheetRecord& r) { r.scan.CheckEMailFiles = !r.scan.CheckEMailFiles; }},
        {"CheckPackedFiles", [](SheetRecord& r) { r.scan.CheckPackedFiles = !r.scan.CheckPackedFiles; }},
        {"InfectedFiles", [](SheetRecord& r) { r.scan.InfectedFiles = config::kActionMove; }},
        {"IncurableFiles", [](SheetRecord& r) { r.scan.IncurableFiles = config::kActionRename; }},
        {"SuspiciousFiles", [](SheetRecord& r) { r.scan.SuspiciousFiles = config::kActionMove; }},
        {"ActionAdware", [](SheetRecord& r) { r.scan.ActionAdware = config::kActionIgnore; }},
        {"ActionDialers", [](SheetRecord& r) { r.scan.ActionDialers = config::kActionMove; }},
        {"ActionJokes", [](SheetRecord& r) { r.scan.ActionJokes = config::kActionRename; }},
        {"ActionRiskware", [](SheetRecord& r) { r.scan.ActionRiskware = config::kActionMove; }},
        {"ActionHacktools", [](SheetRecord& r) { r.scan.ActionHacktools = config::kActionMove; }},
        {"ActionInfectedArchive", [](SheetRecord& r) { r.scan.ActionInfectedArchive = config::kActionMove; }},
        {"ActionInfectedMail", [](SheetRecord& r) { r.scan.ActionInfectedMail = config::kActionRename; }},
        {"ActionInfectedContainer", [](SheetRecord& r) { r.scan.ActionInfectedContainer = config::kActionMove; }},
        {"PromptOnAction", [](SheetRecord& r) { r.scan.PromptOnAction = !r.scan.PromptOnAction; }},
        {"RebootMode", [](SheetRecord& r) { r.settings.RebootMode = config::kRebootNoPrompt; }},
        {"RenameFilesTo", [](SheetRecord& r) { config::SetText(r.settings.RenameFilesTo, "v?x"); }},
        {"MoveFilesTo", [](SheetRecord& r) { config::SetText(r.settings.MoveFilesTo, "%TEMP%\\quarantine"); }},
        {"LogToFile", [](SheetRecord& r) { r.settings.LogToFile = !r.settings.LogToFile; }},
        {"LogFileName", [](SheetRecord& r) { config::SetText(r.settings.LogFileName, "D:\\logs\\zorva.log"); }},
        {"OverwriteLog", [](SheetRecord& r) { r.settings.OverwriteLog = !r.settings.OverwriteLog; }},
        {"LogFormat", [](SheetRecord& r) { r.settings.LogFormat = !r.settings.LogFormat; }},
        {"LogScanned", [](SheetRecord& r) { r.settings.LogScanned = !r.settings.LogScanned; }},
        {"LogPacked", [](SheetRecord& r) { r.settings.LogPacked = !r.settings.LogPacked; }},
        {"LogArchived", [](SheetRecord& r) { r.settings.LogArchived = !r.settings.LogArchived; }},
        {"LogStatistics", [](SheetRecord& r) { r.settings.LogStatistics = !r.settings.LogStatistics; }},
        {"LimitLog", [](SheetRecord& r) { r.settings.LimitLog = !r.settings.LimitLog; }},
        {"MaxLogSize", [](SheetRecord& r) { r.settings.MaxLogSize = 4096; }},
        {"AutoSaveSettings", [](SheetRecord& r) { r.settings.AutoSaveSettings = !r.settings.AutoSaveSettings; }},
        {"ScanPriority", [](SheetRecord& r) { r.scan.ScanPriority = 7; }},
        {"PlaySounds", [](SheetRecord& r) { r.settings.PlaySounds = !r.settings.PlaySounds; }},
        {"AlertWav", [](SheetRecord& r) { config::SetText(r.settings.AlertWav, "C:\\snd\\a.wav"); }},
        {"CuredWav", [](SheetRecord& r) { config::SetText(r.settings.CuredWav, "c2.wav"); }},
        {"DeletedWav", [](SheetRecord& r) { config::SetText(r.settings.DeletedWav, "d2.wav"); }},
        {"RenamedWav", [](SheetRecord& r) { config::SetText(r.settings.RenamedWav, "r2.wav"); }},
        {"MovedWav", [](SheetRecord& r) { config::SetText(r.settings.MovedWav, "m2.wav"); }},
        {"FinishWav", [](SheetRecord& r) { config::SetText(r.settings.FinishWav, "f2.wav"); }},
        {"ErrorWav", [](SheetRecord& r) { config::SetText(r.settings.ErrorWav, "e2.wav"); }},
    };
    // The map is built on the first call and is then shared by every test.
    return edits;
}

// Settings of hidden controls that the INI file does not carry (they are
// read as forced on, or ignored): the sheet passes them through, a save
// cannot keep them.
const std::set<std::string> kNotInIniFile = {"TestBootSectors", "TestMemory", "PromptFloppy", "CheckPackedFiles"};

// There is one bit per sheet page, with every bit set. For n pages, (1u << n) - 1 sets the low n
// bits; five pages, for example, give 31.
constexpr unsigned kAllPages = (1u << kSheetPageCount) - 1;

class SheetRecordTest : public config::testing::SettingsTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first. Persisting then copies the run's settings into the
        // persisted record, so the two start out equal.
        SettingsTest::SetUp();
        config::PersistRunSettings();
    }
};

TEST_F(SheetRecordTest, EachSettingChangedInTheSheetIsSavedAndReadBack)
{
    // SheetFields names every setting the sheet shows. A field with no entry in Edits fails the
    // assertion below, so a new field cannot slip through untested.
    for (const SheetField& field : SheetFields()) {
        SCOPED_TRACE(field.key);
        const auto edit = Edits().find(field.key);
        ASSERT_NE(edit, Edits().end()) << "no change written for this setting";
        // Each field starts again from Init({}) and a fresh persist, so an earlier field's change
        // cannot carry into this one.
        Init({});
        config::PersistRunSettings();
        // Both records are loaded from the same state. loaded is the sheet's starting point, and
        // edited receives the single change.
        const SheetRecord loaded = LoadSheetRecord();
        SheetRecord edited = LoadSheetRecord();
        edit->second(edited);
        // This checks the edit itself: an edit that left the value equal to the loaded one would
        // make the rest of the loop prove nothing.
        ASSERT_FALSE(field.same(loaded, edited));

        // With every page marked as shown, only the changed key is reported, and the run's
        // settings hold the new value at once.
        EXPECT_EQ(ApplySheetChanges(loaded, edited, kAllPages), std::vector<std::string>{field.key});
        EXPECT_TRUE(field.same(LoadSheetRecord(), edited)) << "the run's settings";
        // The save must return 0. The fields in kNotInIniFile stop after this point, because the
        // file cannot carry them back.
        ASSERT_EQ(config::SaveAllSettings({}), 0);
        if (kNotInIniFile.count(field.key) != 0)
            continue;

        // Clearing the process settings and reading the INI file again does what the next start
        // would do. On failure, IniText() shows what was written.
        config::ResetProcessSettings();
        ASSERT_GE(config::ReadIniFile(nullptr), 0);
        EXPECT_TRUE(field.same(LoadSheetRecord(), edited)) << IniText();
    }
}

TEST_F(SheetRecordTest, TheExpandedFormsFollowTheWrittenOnes)
{
    // The fake platform gives TEMP a value and leaves NOSUCHVAR unset.
    platform.SetEnv("TEMP", "C:\\Tmp");
    const SheetRecord loaded = LoadSheetRecord();
    SheetRecord edited = LoadSheetRecord();
    Edits().at("MoveFilesTo")(edited);
    SetListEntries(edited.scan.ExcludePaths, {"%TEMP%\\x", "%NOSUCHVAR%\\y"});
    ApplySheetChanges(loaded, edited, kAllPages);
    // The run's settings also hold an expanded form next to the written one. %TEMP% turns into
    // "C:\Tmp", while an unknown variable stays exactly as written.
    EXPECT_STREQ(config::Settings().MoveFilesToExpanded, "C:\\Tmp\\quarantine");
    EXPECT_EQ(ListEntries(config::CurrentScanSettings().ExcludePathsExpanded),
              (std::vector<std::string>{"C:\\Tmp\\x", "%NOSUCHVAR%\\y"}));
    // The persisted record keeps the written, unexpanded form, so expansion happens again on each
    // load.
    EXPECT_EQ(ListEntries(config::PersistedSettings().scan.ExcludePaths),
              (std::vector<std::string>{"%TEMP%\\x", "%NOSUCHVAR%\\y"}));
}

TEST_F(SheetRecordTest, AValueTheCommandLineSetForThisRunIsNotSavedUnlessChangedInTheSheet)
{
    // As an option of this run would: the run's value differs from the saved one.
    config::Settings().LogToFile = 0;
    // Both run values now differ from the persisted ones, the way an option given for this run
    // would make them.
    config::CurrentScanSettings().CheckArchives = 0;
    // The sheet loads the run's values, so loaded and edited both hold 0 for these two settings.
    // Only MaxLogSize differs between them.
    const SheetRecord loaded = LoadSheetRecord();
    SheetRecord edited = LoadSheetRecord();
    edited.settings.MaxLogSize = 100;
    // Changes are found by comparing loaded with edited, not with the persisted record. So only
    // MaxLogSize is written, the persisted LogToFile and CheckArchives stay 1, and the run keeps
    // LogToFile at 0.
    EXPECT_EQ(ApplySheetChanges(loaded, edited, kAllPages), std::vector<std::string>{"MaxLogSize"});
    EXPECT_EQ(config::PersistedSettings().settings.LogToFile, 1);
    EXPECT_EQ(config::PersistedSettings().scan.CheckArchives, 1);
    EXPECT_EQ(config::PersistedSettings().settings.MaxLogSize, 100);
    EXPECT_EQ(config::Settings().LogToFile, 0);
    EXPECT_EQ(config::Settings().MaxLogSize, 100);
}

TEST_F(SheetRecordTest, APageNeverShownStoresNothing)
{
    const SheetRecord loaded = LoadSheetRecord();
    SheetRecord edited = LoadSheetRecord();
    edited.settings.MaxLogSize = 100;
    edited.scan.HeuristicAnalysis = !edited.scan.HeuristicAnalysis;
    // Only the Scanning page's bit is passed. The MaxLogSize change is therefore dropped from both
    // the run's settings and the persisted record, and both still hold 512.
    EXPECT_EQ(ApplySheetChanges(loaded, edited, PageBit(SheetPage::kScanning)),
              std::vector<std::string>{"HeuristicAnalysis"});
    EXPECT_EQ(config::Settings().MaxLogSize, 512);
    EXPECT_EQ(config::PersistedSettings().settings.MaxLogSize, 512);
}

}  // namespace
}  // namespace zorva::ui
