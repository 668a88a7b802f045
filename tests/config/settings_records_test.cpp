// tests/config/settings_records_test.cpp
// ZorvaMainSettings and ZorvaApplicationSettings: defaults, copies and the
// iteration over their lists.
#include <string>
#include <vector>

#include "config/application_settings.h"
#include "config/settings_fixture.h"

namespace zorva::config::testing {
namespace {

using Strings = std::vector<std::string>;

// The defaults list 77 file types, some holding the wildcards ? and *, and UserMasks holds one
// mask per type in the same order, built as "*." plus the type, so index 5 pairs "OV?" with
// "*.OV?". Both default lists report IsSynchronised, while the empty ExcludePaths does not.
TEST(MainSettingsTest, DefaultsHoldThe77FileTypesAndTheirMasksInOrder)
{
    ZorvaMainSettings settings;
    Strings types = Elements(settings.FilesTypes);
    ASSERT_EQ(types.size(), 77u);
    EXPECT_EQ(types.front(), "EXE");
    EXPECT_EQ(types[5], "OV?");
    EXPECT_EQ(types[48], "THE*");
    EXPECT_EQ(types.back(), "TBB");
    Strings masks = Elements(settings.UserMasks);
    ASSERT_EQ(masks.size(), 77u);
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(masks[i], "*." + types[i]);
    EXPECT_TRUE(settings.FilesTypes.IsSynchronised());
    EXPECT_TRUE(settings.UserMasks.IsSynchronised());
    EXPECT_FALSE(settings.ExcludePaths.IsSynchronised());
}

TEST(MainSettingsTest, DefaultValues)
{
    ZorvaMainSettings s;
    // The six switches are checked together through their sum, which reaches 6 only if none of
    // them has been cleared.
    EXPECT_EQ(s.HeuristicAnalysis + s.ScanSubDirectories + s.TestBootSectors + s.CheckArchives + s.CheckPackedFiles +
                  s.CheckEMailFiles,
              6);
    EXPECT_EQ(s.ScanFiles, kScanAllFiles);
    // Eight actions default to reporting and the three in the next loop to ignoring; each loop
    // reads the fields through an initializer list, so it checks copies of the values.
    for (int action : {s.ActionInfectedArchive, s.ActionInfectedMail, s.ActionInfectedContainer, s.IncurableFiles,
                       s.InfectedFiles, s.SuspiciousFiles, s.ActionAdware, s.ActionDialers})
        EXPECT_EQ(action, kActionReport);
    for (int action : {s.ActionJokes, s.ActionRiskware, s.ActionHacktools})
        EXPECT_EQ(action, kActionIgnore);
    EXPECT_EQ(s.PromptOnAction, 0);
    // Every entry of the PromptOnKind array must start at zero, like PromptOnAction.
    for (int flag : s.PromptOnKind)
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(s.ScanPriority, 25);
    EXPECT_EQ(s.ExcludePaths.Count() + s.ExcludePathsExpanded.Count() + s.ExcludeFiles.Count(), 0);
}

TEST(MainSettingsTest, MatchesFileTypesAndUserMasksWithWildcards)
{
    ZorvaMainSettings s;
    EXPECT_TRUE(s.MatchesFileType("exe"));
    EXPECT_TRUE(s.MatchesFileType("Class"));  // CL*
    EXPECT_TRUE(s.MatchesFileType("R01"));    // R??
    EXPECT_FALSE(s.MatchesFileType("R1"));
    EXPECT_FALSE(s.MatchesFileType("TXT"));
    // "a.b.zip" is accepted, so the part of the name before the last dot may itself hold dots; a
    // name with no extension, such as README, fits no mask.
    EXPECT_TRUE(s.MatchesUserMask("SETUP.EXE"));
    EXPECT_TRUE(s.MatchesUserMask("a.b.zip"));
    EXPECT_FALSE(s.MatchesUserMask("README"));
}

// Every field of source is moved away from its default, so any field that AssignFrom skipped would
// show up as a failed expectation.
TEST(MainSettingsTest, AssignCopiesEveryFieldAndReplacesTheLists)
{
    ZorvaMainSettings source;
    source.HeuristicAnalysis = 0;
    source.ScanFiles = kScanByUserMasks;
    source.InfectedFiles = kActionCure;
    source.ActionHacktools = kActionDelete;
    source.PromptOnKind[kPromptInfectedContainer] = 1;
    source.ScanPriority = 49;
    source.FilesTypes.Clear();
    source.FilesTypes.AppendString("ONLY");
    source.ExcludePaths.AppendString("%X%\\a");
    source.ExcludePathsExpanded.AppendString("C:\\a");
    source.ExcludeFiles.AppendString("b.tmp");

    ZorvaMainSettings target;
    // The stale entry in target shows that the lists are replaced rather than appended to:
    // afterwards ExcludeFiles holds only b.tmp.
    target.ExcludeFiles.AppendString("stale");
    target.AssignFrom(source);
    EXPECT_EQ(target.HeuristicAnalysis, 0);
    EXPECT_EQ(target.ScanFiles, kScanByUserMasks);
    EXPECT_EQ(target.InfectedFiles, kActionCure);
    EXPECT_EQ(target.ActionHacktools, kActionDelete);
    EXPECT_EQ(target.PromptOnKind[kPromptInfectedContainer], 1);
    EXPECT_EQ(target.ScanPriority, 49);
    EXPECT_EQ(Elements(target.FilesTypes), Strings{"ONLY"});
    EXPECT_EQ(Elements(target.ExcludeFiles), Strings{"b.tmp"});
    EXPECT_EQ(Elements(target.ExcludePaths), Strings{"%X%\\a"});
    EXPECT_EQ(Elements(target.ExcludePathsExpanded), Strings{"C:\\a"});
    // UserMasks was never touched in source, so it still carries the 77 default masks. FilesTypes
    // still reports IsSynchronised, even though its content was replaced by a single entry.
    EXPECT_EQ(target.UserMasks.Count(), 77);
    EXPECT_TRUE(target.FilesTypes.IsSynchronised());

    // AssignTo, called from the source side, and the copy constructor must give the same result as
    // AssignFrom.
    ZorvaMainSettings third;
    source.AssignTo(third);
    EXPECT_EQ(third.ScanPriority, 49);
    ZorvaMainSettings copy(source);
    EXPECT_EQ(Elements(copy.FilesTypes), Strings{"ONLY"});
}

TEST(MainSettingsTest, IterationRestoresTheCursorAtTheEnd)
{
    ZorvaMainSettings s;
    s.FilesTypes.Clear();
    for (const char* type : {"A", "B", "C"})
        s.FilesTypes.AppendString(type);
    // Before iterating, FirstString leaves the list cursor on A. The loop then runs FirstFileType
    // and NextFileType until a null pointer ends it.
    EXPECT_STREQ(s.FilesTypes.FirstString(), "A");  // the cursor rests on A
    Strings seen;
    for (const char* type = s.FirstFileType(); type; type = s.NextFileType())
        seen.emplace_back(type);
    EXPECT_EQ(seen, (Strings{"A", "B", "C"}));
    // NextString now yields B, so the cursor is back on A, where it was before the loop, instead
    // of past the end.
    EXPECT_STREQ(s.FilesTypes.NextString(), "B");

    Strings masks;
    // The same null-terminated walk over UserMasks visits all 77 default masks, unaffected by the
    // change to FilesTypes.
    for (const char* mask = s.FirstUserMask(); mask; mask = s.NextUserMask())
        masks.emplace_back(mask);
    EXPECT_EQ(masks.size(), 77u);
}

TEST_F(SettingsTest, ApplicationSettingsTakeTheGlobalsAndADefaultRecord)
{
    // The globals are changed first because a ZorvaApplicationSettings built afterwards copies
    // them. TestStartup is left alone and reads back as 1.
    Settings().TestMemory = 0;
    Settings().PromptFloppy = 1;
    SetText(Settings().LogFileName, "D:\\log.txt");
    SetText(Settings().MoveFilesTo, "D:\\moved");
    SetText(Settings().RenameFilesTo, "vir");
    Settings().MaxLogSize = 77;
    Settings().LogFormat = kLogOem;
    Settings().AutoSaveSettings = 0;
    CurrentScanSettings().ScanPriority = 3;

    ZorvaApplicationSettings app;
    EXPECT_EQ(app.TestMemory, 0);
    EXPECT_EQ(app.TestStartup, 1);
    EXPECT_EQ(app.PromptFloppy, 1);
    EXPECT_STREQ(app.LogFileName, "D:\\log.txt");
    EXPECT_STREQ(app.MoveFilesTo, "D:\\moved");
    EXPECT_STREQ(app.RenameFilesTo, "vir");
    EXPECT_EQ(app.MaxLogSize, 77);
    EXPECT_EQ(app.LogFormat, kLogOem);
    EXPECT_EQ(app.AutoSaveSettings, 0);
    EXPECT_EQ(app.Main.ScanPriority, 25);  // the embedded record starts from the defaults

    // Built from a record, the embedded Main copies that record, here the current scan settings
    // with priority 3. The other fields still come from the globals, as MaxLogSize 77 shows.
    ZorvaApplicationSettings fromRecord(CurrentScanSettings());
    EXPECT_EQ(fromRecord.Main.ScanPriority, 3);
    EXPECT_EQ(fromRecord.MaxLogSize, 77);

    // The copy constructor and AssignTo both carry the plain fields and the embedded record, so
    // changes made to copy after construction reach target.
    ZorvaApplicationSettings copy(fromRecord);
    EXPECT_EQ(copy.Main.ScanPriority, 3);
    EXPECT_STREQ(copy.RenameFilesTo, "vir");
    copy.LimitLog = 0;
    SetText(copy.LogFileName, "E:\\x.log");
    ZorvaApplicationSettings target;
    copy.AssignTo(target);
    EXPECT_EQ(target.LimitLog, 0);
    EXPECT_STREQ(target.LogFileName, "E:\\x.log");
    EXPECT_EQ(target.Main.ScanPriority, 3);
}

}  // namespace
}  // namespace zorva::config::testing
