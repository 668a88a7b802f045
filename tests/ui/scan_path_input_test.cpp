// tests/ui/scan_path_input_test.cpp
// The Scan path dialog's text: blanks trimmed, empty input refused, a chosen
// folder without its trailing backslash.
#include <gtest/gtest.h>

#include <string>

#include "ui/scan_path_input.h"

namespace zorva::ui {
namespace {

// Checks the two text rules behind the Scan path dialog: ScanPathFromInput trims spaces and tabs
// at both ends, keeps blanks inside, and for empty or all-blank text returns false and leaves the
// out path as it was, while ScanPathFromFolder drops one trailing backslash, so "C:\" becomes "C:"
// and a UNC share root loses its final separator.
TEST(ScanPathInputTest, BlanksAroundThePathGoAndBlanksInsideStay)
{
    struct Case {
        const char* text;
        bool accepted;
        const char* path;
    } const cases[] = {
        {"C:\\data", true, "C:\\data"},
        {"  \tC:\\two words\\*.exe \t ", true, "C:\\two words\\*.exe"},
        {"", false, "untouched"},
        {" \t  ", false, "untouched"},
        {"x", true, "x"},
    };
    for (const Case& c : cases) {
        std::string path = "untouched";
        EXPECT_EQ(ScanPathFromInput(c.text, &path), c.accepted) << c.text;
        EXPECT_EQ(path, c.path) << c.text;
    }
}

TEST(ScanPathInputTest, AChosenFolderLosesItsTrailingBackslash)
{
    EXPECT_EQ(ScanPathFromFolder("C:\\"), "C:");
    EXPECT_EQ(ScanPathFromFolder("D:\\Data\\Sub"), "D:\\Data\\Sub");
    EXPECT_EQ(ScanPathFromFolder("\\\\server\\share\\"), "\\\\server\\share");
    EXPECT_EQ(ScanPathFromFolder(""), "");
}

}  // namespace
}  // namespace zorva::ui
