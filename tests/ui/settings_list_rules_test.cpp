// tests/ui/settings_list_rules_test.cpp
// The settings pages' name lists: excluded paths and files, and the File
// types page's lists per mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/main_settings.h"
#include "ui/settings_list_rules.h"

namespace zorva::ui {
namespace {

using Strings = std::vector<std::string>;

// Loading drops the empty entry and strips the trailing backslash, so "C:\Temp\" becomes "C:\Temp"
// and the drive root "D:\" becomes "D:". Environment names such as %WINDIR% stay as written and
// are not expanded.
TEST(ExcludedListTest, LoadingSkipsEmptyEntriesAndTrailingBackslashes)
{
    EXPECT_EQ(ExcludedPathEntries({"C:\\Temp\\", "", "%WINDIR%\\Fonts", "D:\\"}),
              (Strings{"C:\\Temp", "%WINDIR%\\Fonts", "D:"}));
}

TEST(ExcludedListTest, AddRefusesEmptyTextAndEntriesThatDifferOnlyInCase)
{
    Strings entries{"C:\\Temp"};
    // The duplicate check ignores case, so "c:\TEMP" counts as the existing "C:\Temp". Like the
    // empty text on the next line, it returns false and leaves the list unchanged.
    EXPECT_FALSE(AddExcludedEntry(entries, "c:\\TEMP"));
    EXPECT_FALSE(AddExcludedEntry(entries, ""));
    // An accepted entry is appended at the end, not sorted in.
    EXPECT_TRUE(AddExcludedEntry(entries, "C:\\Temp2"));
    EXPECT_EQ(entries, (Strings{"C:\\Temp", "C:\\Temp2"}));
}

TEST(ExcludedListTest, RemoveTakesEverySelectedEntryWhateverTheOrder)
{
    Strings entries{"a", "b", "c", "d"};
    // The indices are positions in the list before anything is removed. Taking 0, 3 and 2 in that
    // unsorted order still leaves only "b", so removing one entry must not shift the meaning of
    // the others.
    EXPECT_TRUE(RemoveEntriesAt(entries, {0, 3, 2}));
    EXPECT_EQ(entries, (Strings{"b"}));
    // An empty selection and an index past the end (5 in a one-entry list) both return false and
    // leave the list as it was.
    EXPECT_FALSE(RemoveEntriesAt(entries, {}));
    EXPECT_FALSE(RemoveEntriesAt(entries, {5}));
    EXPECT_EQ(entries, (Strings{"b"}));
}

TEST(FileTypesModelTest, AStoredByFormatShowsAsAllFilesWithoutAList)
{
    // kScanByFormat can be stored but has no choice on the page. The model shows it as all files,
    // with the list disabled and empty, even though both lists were given.
    FileTypesModel model(config::kScanByFormat, {"EXE"}, {"*.EXE"});
    EXPECT_EQ(model.Mode(), config::kScanAllFiles);
    EXPECT_FALSE(model.ListEnabled());
    EXPECT_TRUE(model.Shown().empty());
}

TEST(FileTypesModelTest, SwitchingModesKeepsEachModesAdditions)
{
    // The model holds the file types list and the user masks list side by side, and the mode only
    // picks which one is shown. "DLL" added under kScanByFileType is therefore still there after
    // going through all files and masks and coming back.
    FileTypesModel model(config::kScanByFileType, {"EXE"}, {"*.COM"});
    EXPECT_EQ(model.Add("DLL"), MaskAddResult::kAdded);
    ASSERT_TRUE(model.SetMode(config::kScanAllFiles));
    EXPECT_TRUE(model.Shown().empty());
    EXPECT_FALSE(model.ListEnabled());
    ASSERT_TRUE(model.SetMode(config::kScanByUserMasks));
    EXPECT_EQ(model.Shown(), (Strings{"*.COM"}));
    ASSERT_TRUE(model.SetMode(config::kScanByFileType));
    EXPECT_TRUE(model.ListEnabled());
    EXPECT_EQ(model.Shown(), (Strings{"EXE", "DLL"}));
    // Modes 4 and -1 are refused, and the mode stays at kScanByFileType.
    EXPECT_FALSE(model.SetMode(4));
    EXPECT_FALSE(model.SetMode(-1));
    EXPECT_EQ(model.Mode(), config::kScanByFileType);
}

TEST(FileTypesModelTest, AddRefusesSlashesAndCaseDuplicates)
{
    FileTypesModel model(config::kScanByUserMasks, {}, {"*.exe"});
    // Every case runs against the same model in order, so only "*.txt" gets through, and it is
    // added once.
    const struct {
        const char* text;
        MaskAddResult result;
    } cases[] = {
        {"*.EXE", MaskAddResult::kAlreadyListed},
        {"dir\\*.txt", MaskAddResult::kInvalidMask},
        {"a/b", MaskAddResult::kInvalidMask},
        {"*.txt", MaskAddResult::kAdded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model.Add(c.text), c.result) << c.text;
    EXPECT_EQ(model.UserMasks(), (Strings{"*.exe", "*.txt"}));
}

TEST(FileTypesModelTest, DeleteMatchesApartFromCase)
{
    FileTypesModel model(config::kScanByFileType, {"EXE", "COM", "DLL"}, {});
    // The names to delete are matched against the stored ones regardless of case, and the entries
    // that remain keep their order.
    model.Delete({"com", "exe"});
    EXPECT_EQ(model.FileTypes(), (Strings{"DLL"}));
}

TEST(FileTypesModelTest, DefaultGivesTheBuiltInTypesOrOneMaskPerType)
{
    FileTypesModel model(config::kScanByUserMasks, {"X"}, {"*.x"});
    // In user masks mode, Default replaces only the masks list, with one "*."-prefixed mask per
    // built-in type in the table's order. The file types list keeps its "X".
    model.Default();
    ASSERT_EQ(model.UserMasks().size(), static_cast<size_t>(config::kDefaultFileTypeCount));
    for (int i = 0; i < config::kDefaultFileTypeCount; ++i)
        EXPECT_EQ(model.UserMasks()[static_cast<size_t>(i)], std::string("*.") + config::kDefaultFileTypes[i]);
    EXPECT_EQ(model.FileTypes(), (Strings{"X"}));
    model.SetMode(config::kScanByFileType);
    // In file types mode, Default fills the file types list with the built-in types in table
    // order.
    model.Default();
    EXPECT_EQ(model.FileTypes().front(), config::kDefaultFileTypes[0]);
    EXPECT_EQ(model.FileTypes().size(), static_cast<size_t>(config::kDefaultFileTypeCount));
}

}  // namespace
}  // namespace zorva::ui
