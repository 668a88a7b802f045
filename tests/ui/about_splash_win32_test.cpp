// tests/ui/about_splash_win32_test.cpp
// The About window and the splash window on real windows.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "box_driver_win32.h"
#include "resources/AboutDialogRes.h"
#include "resources/SplashWindowRes.h"
#include "ui/about_dialog_win32.h"
#include "ui/splash_window_win32.h"

namespace zorva::ui {
namespace {

using test::PumpUntil;
using test::RunDriven;
using test::TextOf;

// Shows the About dialog and the splash window as real windows. RunDriven runs the modal Show
// while the second callback reads the caption, title font, banner, header texts and every list
// cell, then clicks OK. found tells whether the callback reached the dialog. CellOf reads one
// list-view cell into a 256-byte buffer. The splash tests compare the window's size and position
// with the bitmap resource and check which input messages end it.
std::string CellOf(HWND list, int row, int column)
{
    char text[256] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

TEST(AboutWindow, ShowsNameVersionAndEveryComponentInColumnsWideEnoughForThem)
{
    // The list-view class must be registered before the dialog creates its component list.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    AboutFacts facts;
    facts.engineLoaded = true;
    facts.engineVersion = "1.00.0.00001";
    facts.databases = {{"zorva.vdb", 512, "2026-11-10 (08:30)", 20431}};

    std::string title, name, version;
    LOGFONTA nameFont{};
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> headers;
    std::vector<std::string> narrow;  // texts their column cuts
    bool bannerShown = false;
    bool found = false;
    RunDriven(
        [&] {
            CAboutDlg(facts).Show(nullptr);
            return 0;
        },
        [&](HWND dialog) {
            title = TextOf(dialog);
            name = TextOf(GetDlgItem(dialog, IDT_ABOUT_TITLE));
            version = TextOf(GetDlgItem(dialog, IDT_ABOUT_VERSION));
            GetObjectA(reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, IDT_ABOUT_TITLE, WM_GETFONT, 0, 0)),
                       sizeof nameFont, &nameFont);
            bannerShown = SendDlgItemMessageA(dialog, IDC_ABOUT_BANNER, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
            const HWND list = GetDlgItem(dialog, IDC_ABOUT_COMPONENTS);
            const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
            for (int column = 0; column < 5; ++column) {
                char text[64] = {};
                HDITEMA item{};
                item.mask = HDI_TEXT;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
                headers.push_back(text);
                // A header text needs its string width plus 12 pixels of margin to count as
                // fitting. Cells below are held to their bare width.
                const LRESULT needed = SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)) + 12;
                if (SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0) < needed)
                    narrow.push_back(text);
            }
            const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            for (int row = 0; row < rows; ++row) {
                cells.emplace_back();
                for (int column = 0; column < 5; ++column) {
                    const std::string cell = CellOf(list, row, column);
                    cells.back().push_back(cell);
                    const LRESULT needed =
                        SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(cell.c_str()));
                    if (SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0) < needed)
                        narrow.push_back(cell);
                }
            }
            // Clicking OK ends the modal dialog so that Show returns.
            SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        },
        &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(title, "") << "the caption is painted, the title stays empty";
    EXPECT_EQ(name, "Zorva Scanner for Windows");
    // A negative height is a character height in logical units, without the internal leading.
    EXPECT_EQ(nameFont.lfHeight, -13);
    EXPECT_EQ(nameFont.lfWeight, FW_BOLD);
    EXPECT_EQ(version, "Version 5.00.9.11160");
    EXPECT_TRUE(bannerShown);
    EXPECT_EQ(headers, (std::vector<std::string>{"", "Version", "Date", "Records", "Status"}));
    // The four rows are Engine, Scanner, the total, and the one database.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"Engine", "1.00.0.00001", "", "", "OK"}));
    EXPECT_EQ(cells[2][0], "Virus database");
    EXPECT_EQ(cells[2][3], "20431");
    EXPECT_EQ(cells[3], (std::vector<std::string>{"    zorva.vdb", "5.12", "2026-11-10 (08:30)", "20431", "loaded"}));
    // Any header or cell wider than its column would show up here.
    EXPECT_EQ(narrow, std::vector<std::string>{});
}

TEST(SplashWindow, ShowsTheBitmapCentredAndAKeyOrAButtonEndsItAndIsSwallowed)
{
    // The bitmap is loaded only to learn its size and is deleted at once.
    const auto bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_SPLASH), IMAGE_BITMAP, 0, 0, 0));
    BITMAP size{};
    ASSERT_NE(GetObjectA(bitmap, sizeof size, &size), 0);
    DeleteObject(bitmap);

    const struct {
        UINT message;
        bool ends;
    } cases[] = {{WM_MOUSEMOVE, false}, {WM_KEYUP, false}, {WM_KEYDOWN, true}, {WM_NCRBUTTONDOWN, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CSplashWnd splash;
        ASSERT_TRUE(splash.Show(nullptr));
        ASSERT_TRUE(IsWindowVisible(splash.Handle()));
        RECT r{};
        GetWindowRect(splash.Handle(), &r);
        EXPECT_EQ(r.right - r.left, size.bmWidth);
        EXPECT_EQ(r.bottom - r.top, size.bmHeight);
        // Integer halves of the free space. For example, a 1024-pixel screen and a 400-pixel
        // bitmap give a left edge of 312.
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - size.bmWidth) / 2);
        EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - size.bmHeight) / 2);
        EXPECT_EQ(GetWindowLongA(splash.Handle(), GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_THICKFRAME), 0);

        // An input anywhere in the program, before its timer ticks.
        MSG input{};
        // Addressed to the desktop, not the splash, so input to any window counts.
        input.hwnd = GetDesktopWindow();
        input.message = c.message;
        EXPECT_EQ(CSplashWnd::EndsSplash(input), c.ends);
        // Ending the splash destroys its window and clears its handle.
        EXPECT_EQ(splash.Handle() == nullptr, c.ends);
        if (c.ends) {
            // Once the splash has ended, the same input ends nothing.
            EXPECT_FALSE(CSplashWnd::EndsSplash(input)) << "no splash is left to end";
        }
    }
}

TEST(SplashWindow, TheFirstTickOfTheMessageLoopEndsIt)
{
    CSplashWnd splash;
    ASSERT_TRUE(splash.Show(nullptr));
    // Messages are pumped until the splash clears its handle by itself.
    PumpUntil([&] { return splash.Handle() == nullptr; });
    EXPECT_EQ(splash.Handle(), nullptr);
}

}  // namespace
}  // namespace zorva::ui
