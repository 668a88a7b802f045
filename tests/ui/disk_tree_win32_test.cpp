// tests/ui/disk_tree_win32_test.cpp
// The drive tree on a real TreeView in a test window: the drives it shows,
// a folder listed when it opens, clicks, the space bar and double clicks,
// and the refresh on a device change. The window's picture is written as a
// BMP when ZORVA_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/scan_object_list.h"
#include "ui/disk_tree_win32.h"
#include "ui/platform/window_win32.h"

namespace zorva::ui {
namespace {

// Registered once for the whole suite and used by every test window.
constexpr char kHostClass[] = "ZorvaDriveTreeTestHost";
constexpr int kTreeId = 100;

// The page's part: the tree's notifications and device changes go to CDiskTree.
class CTreeHost : public CWindow {
public:
    // The tree control's own notifications and device messages are handed to this member; any
    // other message goes to CWindow.
    CDiskTree tree;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        // A notification the tree does not take falls through to CWindow.
        if (message == WM_NOTIFY && tree.HandleNotify(reinterpret_cast<const NMHDR*>(lParam), &result))
            return result;
        if (message == WM_DEVICECHANGE) {
            tree.OnDeviceChange(wParam, lParam);
            // The message's return value is TRUE here whatever the tree did with it.
            return TRUE;
        }
        return CWindow::HandleMessage(message, wParam, lParam);
    }
};

// Handles every pending message without waiting; tests call it after work that posts messages.
void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void MakeFolder(const std::string& path)
{
    // The result is not checked, so a folder left by an earlier run is reused.
    CreateDirectoryA(path.c_str(), nullptr);
}

void MakeFile(const std::string& path)
{
    // The temporary stream writes one character and closes the file at the end of the statement.
    std::ofstream(path) << "x";
}

// Drive kinds the tree shows.
bool ShownDriveKind(char letter)
{
    // GetDriveTypeA is given the root form "X:\".
    const char root[] = {letter, ':', '\\', '\0'};
    const UINT kind = GetDriveTypeA(root);
    // DRIVE_UNKNOWN and DRIVE_NO_ROOT_DIR are not among these, so such letters are not counted.
    return kind == DRIVE_REMOVABLE || kind == DRIVE_FIXED || kind == DRIVE_REMOTE || kind == DRIVE_CDROM ||
           kind == DRIVE_RAMDISK;
}

class DiskTreeWindowTest : public ::testing::Test {
protected:
    // Runs once before all tests: common controls, the host class and a small folder tree in the
    // temp folder.
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpszClassName = kHostClass;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        ASSERT_TRUE(CWindow::RegisterWindowClass(windowClass));

        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        char longTemp[MAX_PATH] = {};
        // The temp path is made long first so the paths built from it use the long names.
        GetLongPathNameA(temp, longTemp, sizeof longTemp);
        // Allocated here and freed in TearDownTestSuite, so every test of the suite sees the same
        // folder.
        folder_ = new std::string(std::string(longTemp) + "zorva drive tree");
        // Two folders, zeta and Mid, and two files, beta.txt and Alpha.txt; Mid holds inner.txt,
        // so it has something to list when opened.
        MakeFolder(*folder_);
        MakeFolder(*folder_ + "\\zeta");
        MakeFolder(*folder_ + "\\Mid");
        MakeFile(*folder_ + "\\beta.txt");
        MakeFile(*folder_ + "\\Alpha.txt");
        MakeFile(*folder_ + "\\Mid\\inner.txt");
    }

    static void TearDownTestSuite()
    {
        // The files go first, since RemoveDirectoryA removes only empty folders, and Mid before
        // the folder that holds it.
        for (const char* file : {"\\beta.txt", "\\Alpha.txt", "\\Mid\\inner.txt"})
            DeleteFileA((*folder_ + file).c_str());
        RemoveDirectoryA((*folder_ + "\\Mid").c_str());
        RemoveDirectoryA((*folder_ + "\\zeta").c_str());
        RemoveDirectoryA(folder_->c_str());
        delete folder_;
    }

    void SetUp() override
    {
        // Each test gets a new visible host window with a tree control filling its client area.
        const RECT bounds{40, 40, 460, 440};
        ASSERT_TRUE(host.Create(kHostClass, "Drive tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr, &bounds));
        RECT client{};
        GetClientRect(host.Handle(), &client);
        treeControl = CreateWindowExA(
            WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0,
            0, client.right, client.bottom, host.Handle(), reinterpret_cast<HMENU>(kTreeId), GetModuleHandleA(nullptr),
            nullptr);
        ASSERT_NE(treeControl, nullptr);
        DiskTreeServices services;
        services.queue = &queue;
        // Counts each change the tree reports, so tests can check how many actions changed the
        // queue.
        services.queueChanged = [this] { ++queueChanges; };
        services.internalError = [this](const std::string& text, unsigned) { errors.push_back(text); };
        // The tree asks this fixture for the drive mask, so a test edits drives to make drives
        // come and go while the real drives stay as they are.
        services.logicalDrives = [this] { return drives; };
        ASSERT_TRUE(host.tree.Attach(treeControl, services));
        // Builds the roots from the mask; Pump then handles what that posted.
        host.tree.Refresh();
        Pump();
    }

    void TearDown() override { host.Destroy(); }

    HTREEITEM Item(const std::string& path)
    {
        HTREEITEM item = host.tree.Reveal(path);
        EXPECT_NE(item, nullptr) << path;
        return item;
    }

    std::string TextOf(HTREEITEM item)
    {
        char text[MAX_PATH] = {};
        TVITEMA read{};
        read.mask = TVIF_TEXT;
        read.hItem = item;
        read.pszText = text;
        // The text is ANSI, so the buffer's size in bytes is also its length in characters.
        read.cchTextMax = sizeof text;
        SendMessageA(treeControl, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read));
        return text;
    }

    std::vector<std::string> ChildTexts(HTREEITEM parent)
    {
        std::vector<std::string> texts;
        for (HTREEITEM child = TreeView_GetChild(treeControl, parent); child != nullptr;
             child = TreeView_GetNextSibling(treeControl, child))
            texts.push_back(TextOf(child));
        return texts;
    }

    int OverlayOf(HTREEITEM item)
    {
        // The overlay index sits in bits 8 to 11 of the item state, hence the mask and the shift
        // by eight.
        return static_cast<int>((TreeView_GetItemState(treeControl, item, TVIS_OVERLAYMASK) & TVIS_OVERLAYMASK) >> 8);
    }

    bool IsOpen(HTREEITEM item)
    {
        return (TreeView_GetItemState(treeControl, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }

    // Where a mouse message lands: the middle of the item's label, or `right` pixels past its end.
    LPARAM PointOn(HTREEITEM item, int right = 0)
    {
        // The item is scrolled into view first, since its label rectangle is only valid while it
        // is visible.
        TreeView_EnsureVisible(treeControl, item);
        RECT label{};
        // TVM_GETITEMRECT reads the item handle from the start of the buffer, and TRUE asks for
        // the label's rectangle only.
        std::memcpy(&label, &item, sizeof item);  // the message takes the item in the rectangle
        SendMessageA(treeControl, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
        // Example: a label from 50 to 90 gives x 70 with no offset, and x 120 with an offset of
        // 30.
        const int x = right > 0 ? label.right + right : (label.left + label.right) / 2;
        return MAKELPARAM(x, (label.top + label.bottom) / 2);
    }

    void Click(HTREEITEM item)
    {
        // Sent rather than posted, so the tree has acted on the click before Click returns.
        SendMessageA(treeControl, WM_LBUTTONDOWN, MK_LBUTTON, PointOn(item));
        SendMessageA(treeControl, WM_LBUTTONUP, 0, PointOn(item));
    }

    std::vector<std::string> RootTexts() { return ChildTexts(TVI_ROOT); }

    void SaveScreenshot(const std::string& name)
    {
        // Without the variable no picture is taken.
        const char* folder = std::getenv("ZORVA_SCREENSHOT_DIR");
        if (folder == nullptr)
            return;
        UpdateWindow(host.Handle());
        Pump();
        RECT r{};
        GetWindowRect(host.Handle(), &r);
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        const HDC screen = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        // A positive height makes a bottom-up 24-bit bitmap, the row order a BMP file stores.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ before = SelectObject(dc, picture);
        // Copies from the screen, so anything covering the window's area is in the picture too.
        BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        // Waits for the BitBlt to finish before the bits are read.
        GdiFlush();
        // BMP rows are padded to four bytes: a width of 421 gives 1263 bytes, rounded to 1264.
        const DWORD rowLength = ((width * 3 + 3) / 4) * 4;
        // 0x4D42 is the BMP file signature; the pixels start right after the two headers.
        BITMAPFILEHEADER file{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
        file.bfSize = file.bfOffBits + rowLength * height;
        std::ofstream out(std::string(folder) + "\\" + name + ".bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof file);
        out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
        out.write(static_cast<const char*>(bits), rowLength * height);
        // The original bitmap is put back in the memory DC before the DC and picture are deleted.
        SelectObject(dc, before);
        DeleteObject(picture);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }

    static std::string* folder_;
    // Starts as the real drive mask and is changed only by tests that fake a device change.
    uint32_t drives = GetLogicalDrives();
    ScanObjectList queue;
    int queueChanges = 0;
    std::vector<std::string> errors;
    CTreeHost host;
    HWND treeControl = nullptr;
};

std::string* DiskTreeWindowTest::folder_ = nullptr;

TEST_F(DiskTreeWindowTest, EveryPresentDriveAppearsWithAnExpandButton)
{
    size_t shown = 0;
    // Counts the letters in the mask whose drive kind the tree shows, for comparison with the
    // roots.
    for (int bit = 0; bit < 26; ++bit)
        shown += (drives & (1u << bit)) != 0 && ShownDriveKind(static_cast<char>('A' + bit)) ? 1 : 0;
    EXPECT_EQ(RootTexts().size(), shown);
    EXPECT_EQ(host.tree.DriveMask(), drives);
    const HTREEITEM c = Item("C:");
    EXPECT_EQ(TreeView_GetParent(treeControl, c), nullptr);
    EXPECT_NE(TextOf(c), "");
    // An unopened drive holds only the ".." placeholder, which gives it the expand button.
    EXPECT_EQ(ChildTexts(c), std::vector<std::string>{".."});
    EXPECT_TRUE(IsWindowEnabled(treeControl));
}

TEST_F(DiskTreeWindowTest, OpeningAFolderListsFoldersFirstThenFilesIgnoringCase)
{
    const HTREEITEM folder = Item(*folder_);
    // Found but not opened yet, so only the placeholder is there.
    EXPECT_EQ(ChildTexts(folder), std::vector<std::string>{".."});
    TreeView_Expand(treeControl, folder, TVE_EXPAND);
    EXPECT_TRUE(IsOpen(folder));
    const std::vector<std::string> texts = ChildTexts(folder);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Mid");
    EXPECT_EQ(texts[1], "zeta");
    EXPECT_EQ(texts[2].substr(0, 5), "Alpha");  // the shell may hide the extension
    EXPECT_EQ(texts[3].substr(0, 4), "beta");
    // Opening a folder lists only its own children; Mid stays unlisted.
    EXPECT_EQ(ChildTexts(Item(*folder_ + "\\Mid")), std::vector<std::string>{".."});
}

TEST_F(DiskTreeWindowTest, AClickMarksAndQueuesAndTheSpaceBarTakesItBack)
{
    const std::string file = *folder_ + "\\beta.txt";
    const HTREEITEM item = Item(file);
    const HTREEITEM folder = Item(*folder_);
    Click(item);
    // A click on the label marks the item and adds its path to the queue.
    EXPECT_EQ(queue.Snapshot().size(), 1u);
    EXPECT_TRUE(queue.Contains(file));
    EXPECT_EQ(queueChanges, 1);
    EXPECT_EQ(OverlayOf(item), 2);
    // Overlay 2 is the marked item; its folder and the drive show 3, partly marked.
    EXPECT_EQ(OverlayOf(folder), 3);
    EXPECT_EQ(OverlayOf(Item("C:")), 3);
    Click(Item(*folder_ + "\\Mid"));
    EXPECT_EQ(OverlayOf(Item(*folder_ + "\\Mid")), 2);
    SaveScreenshot("drive-tree-marks");

    TreeView_SelectItem(treeControl, item);
    // The space bar acts on the selected item, so the item is selected first.
    SendMessageA(treeControl, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_FALSE(queue.Contains(file));
    EXPECT_EQ(OverlayOf(item), 0);
    EXPECT_EQ(OverlayOf(folder), 3);  // Mid is still marked
    // Three changes: two clicks and the space bar.
    EXPECT_EQ(queueChanges, 3);
}

TEST_F(DiskTreeWindowTest, ADoubleClickOpensOnlyOffTheLabel)
{
    const HTREEITEM zeta = Item(*folder_ + "\\zeta");
    // The middle of the label leaves the folder closed and unlisted.
    SendMessageA(treeControl, WM_LBUTTONDBLCLK, MK_LBUTTON, PointOn(zeta));
    EXPECT_FALSE(IsOpen(zeta));
    EXPECT_EQ(ChildTexts(zeta), std::vector<std::string>{".."});

    const HTREEITEM mid = Item(*folder_ + "\\Mid");
    // Thirty pixels past the end of Mid's label opens and lists it.
    SendMessageA(treeControl, WM_LBUTTONDBLCLK, MK_LBUTTON, PointOn(mid, 30));
    EXPECT_TRUE(IsOpen(mid));
    ASSERT_EQ(ChildTexts(mid).size(), 1u);
    EXPECT_EQ(ChildTexts(mid)[0].substr(0, 5), "inner");
}

TEST_F(DiskTreeWindowTest, DeviceArrivalAndRemovalRefreshTheDrives)
{
    // The last drive shown besides C: stands for a removable one.
    char gone = 0;
    for (int bit = 25; bit >= 0 && gone == 0; --bit) {
        const char letter = static_cast<char>('A' + bit);
        if ((drives & (1u << bit)) != 0 && letter != 'C' && ShownDriveKind(letter))
            gone = letter;
    }
    // The test needs a second shown drive to take away.
    ASSERT_NE(gone, 0) << "the prefix shows only one drive";
    const std::string drive{gone, ':'};
    // A queued path on the drive that goes away must stay queued.
    queue.Add(drive + "\\queued");
    TreeView_Expand(treeControl, Item(*folder_), TVE_EXPAND);
    const size_t before = RootTexts().size();

    drives &= ~(1u << (gone - 'A'));
    // Only the drive list the tree sees changes; DBT_DEVNODES_CHANGED leaves the roots as they
    // were.
    SendMessageA(host.Handle(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    EXPECT_EQ(RootTexts().size(), before);

    // A completed removal reads the mask again and drops the drive.
    SendMessageA(host.Handle(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
    EXPECT_EQ(RootTexts().size(), before - 1);
    EXPECT_EQ(host.tree.Model().RootOf(drive), nullptr);
    EXPECT_TRUE(queue.Contains(drive + "\\queued"));
    EXPECT_TRUE(IsOpen(Item(*folder_)));  // the opened folders open again
    EXPECT_EQ(host.tree.DriveMask(), drives);

    drives |= 1u << (gone - 'A');
    SendMessageA(host.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    EXPECT_EQ(RootTexts().size(), before);
    EXPECT_NE(host.tree.Model().RootOf(drive), nullptr);

    // A zero mask makes Refresh report the error once and keep the drives it already shows.
    drives = 0;
    host.tree.Refresh();
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot get logical drives map"});
    EXPECT_EQ(RootTexts().size(), before);
    EXPECT_TRUE(IsWindowEnabled(treeControl));
}

}  // namespace
}  // namespace zorva::ui
