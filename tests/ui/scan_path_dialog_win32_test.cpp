// tests/ui/scan_path_dialog_win32_test.cpp
// The Scan path dialog: its texts, "Scan" with nothing typed keeps it open,
// "Scan" hands on the trimmed path, "Cancel" hands on nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "box_driver_win32.h"
#include "resources/ScanPathDialogRes.h"
#include "ui/scan_path_dialog_win32.h"

namespace zorva::ui {
namespace {

using test::RunDriven;
using test::TextOf;

// Opens the real Scan path dialog through RunScanPathDialog and drives it from a second callable
// given to RunDriven, which receives the dialog's window. Type sets the edit control's text with
// WM_SETTEXT and Press sends BM_CLICK to a button, so the dialog reacts as to a user's typing and
// click. path starts as "untouched" so that any write by a cancelled dialog would show, and values
// read inside the driver are captured by reference and checked only after RunDriven has returned.
void Type(HWND dialog, const char* text)
{
    SendMessageA(GetDlgItem(dialog, IDC_SCAN_PATH_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void Press(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

TEST(ScanPathDialogTest, ScanWithBlanksOnlyStaysOpenAndScanWithAPathHandsItOnTrimmed)
{
    std::string title, scan, cancel, browse;
    bool openAfterBlanks = false;
    std::string path = "untouched";
    bool found = false;
    const bool accepted = RunDriven([&] { return RunScanPathDialog(nullptr, &path); },
                                    [&](HWND dialog) {
                                        title = TextOf(dialog);
                                        scan = TextOf(GetDlgItem(dialog, IDOK));
                                        cancel = TextOf(GetDlgItem(dialog, IDCANCEL));
                                        browse = TextOf(GetDlgItem(dialog, IDB_SCAN_PATH_BROWSE));
                                        Type(dialog, "  \t ");
                                        Press(dialog, IDOK);
                                        // Gives the dialog time to act on the first click before
                                        // its visibility is read; a dialog that had closed would
                                        // no longer be visible.
                                        Sleep(100);
                                        openAfterBlanks = IsWindowVisible(dialog) != FALSE;
                                        Type(dialog, "  C:\\two words\\*.exe\t ");
                                        Press(dialog, IDOK);
                                    },
                                    &found);
    // ASSERT rather than EXPECT ends the test here when found is false, before the captured texts
    // are compared.
    ASSERT_TRUE(found);
    EXPECT_EQ(title, "Scan path and mask");
    EXPECT_EQ(scan, "Scan");
    EXPECT_EQ(cancel, "Cancel");
    EXPECT_EQ(browse, "...");
    EXPECT_TRUE(openAfterBlanks);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(path, "C:\\two words\\*.exe");
}

TEST(ScanPathDialogTest, CancelHandsOnNothing)
{
    std::string path = "untouched";
    const bool accepted = RunDriven([&] { return RunScanPathDialog(nullptr, &path); },
                                    [](HWND dialog) {
                                        Type(dialog, "C:\\data");
                                        Press(dialog, IDCANCEL);
                                    });
    // Cancel returns false even though text was typed, and the out path keeps its old value.
    EXPECT_FALSE(accepted);
    EXPECT_EQ(path, "untouched");
}

}  // namespace
}  // namespace zorva::ui
