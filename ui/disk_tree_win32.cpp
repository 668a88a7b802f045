// ui/disk_tree_win32.cpp
#include "ui/disk_tree_win32.h"

#include <dbt.h>
#include <shellapi.h>

#include <utility>
#include <vector>

#include "common/internal_error.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "ui/scan_path_store.h"
#include "util/catch_all.h"

namespace zorva::ui {
namespace {

// The same identifier must be given to SetWindowSubclass and to both RemoveWindowSubclass calls so
// they refer to this subclass.
constexpr UINT_PTR kSubclassId = 0x5A54;
// Every image in the list, shell icons and overlays alike, is 16 by 16 pixels.
constexpr int kImageSize = 16;
// Image 0 is blank (the placeholders' image); the two marks follow.
constexpr int kMarkedImage = 1;
// Images 1 and 2 exist only to be registered as overlay images in CreateImages; their indices
// follow the order images are added there.
constexpr int kPartlyMarkedImage = 2;

bool Exists(const std::string& path)
{
    // Any failure of GetFileAttributesA, not only a missing file, counts as not existing.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

uint32_t PresentDrives()
{
    // Bit 0 stands for A:, bit 1 for B:, and so on; 0 means the call failed, which Refresh
    // reports.
    return GetLogicalDrives();
}

// One 16 x 16 image with its mask (white = transparent), drawn by `draw` on
// both: the colour bitmap gets the colours, the mask black where it paints.
void AddDrawnImage(HIMAGELIST images, const std::function<void(HDC dc, bool mask)>& draw)
{
    // A bitmap compatible with the screen DC gives the colour image the screen's colour format,
    // while the 1-bit mask needs no compatibility.
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP colour = CreateCompatibleBitmap(screen, kImageSize, kImageSize);
    const HBITMAP mask = CreateBitmap(kImageSize, kImageSize, 1, 1, nullptr);
    const RECT all{0, 0, kImageSize, kImageSize};
    // The same draw routine paints the colour bitmap first and the mask second, so both share one
    // shape.
    for (const bool isMask : {false, true}) {
        const HGDIOBJ before = SelectObject(dc, isMask ? mask : colour);
        // The colour bitmap starts black and the mask white, so anything draw leaves untouched
        // stays transparent.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(isMask ? WHITE_BRUSH : BLACK_BRUSH)));
        draw(dc, isMask);
        // Each bitmap is deselected before use by ImageList_Add and before deletion, since GDI
        // will not delete a bitmap still selected into a DC.
        SelectObject(dc, before);
    }
    // The image list keeps its own copy of both bitmaps, so they are deleted right after.
    ImageList_Add(images, colour, mask);
    DeleteObject(colour);
    DeleteObject(mask);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

void FillBox(HDC dc, const RECT& box, COLORREF colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

// The marked overlay: a white tick on a green box in the lower left corner.
void DrawMarked(HDC dc, bool mask)
{
    // On the mask both boxes are black, making the whole box opaque; only the colour pass gets the
    // two greens.
    FillBox(dc, RECT{0, 6, 10, 16}, mask ? RGB(0, 0, 0) : RGB(0, 90, 0));
    FillBox(dc, RECT{1, 7, 9, 15}, mask ? RGB(0, 0, 0) : RGB(40, 170, 40));
    // The tick falls inside the box already made opaque on the mask, so the mask needs nothing
    // more.
    if (mask)
        return;
    const HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
    const HGDIOBJ before = SelectObject(dc, pen);
    // Three points draw two strokes, down to (4,13), then up to (8,8), with a pen 2 pixels wide.
    POINT tick[] = {{2, 11}, {4, 13}, {8, 8}};
    Polyline(dc, tick, 3);
    SelectObject(dc, before);
    DeleteObject(pen);
}

// The partly marked overlay: a small filled square in the same corner.
void DrawPartlyMarked(HDC dc, bool mask)
{
    // The partly marked box is 8 pixels square against the marked box's 10, so the two overlays
    // look different at a glance.
    FillBox(dc, RECT{0, 8, 8, 16}, mask ? RGB(0, 0, 0) : RGB(0, 90, 0));
    FillBox(dc, RECT{2, 10, 6, 14}, mask ? RGB(0, 0, 0) : RGB(40, 170, 40));
}

}  // namespace

CDiskTree::CDiskTree() = default;

CDiskTree::~CDiskTree()
{
    // If the control is still alive, the subclass goes first so TreeProcedure cannot be called
    // with a pointer to this destroyed object, and the image list is detached from the control
    // before it is destroyed.
    if (tree_ != nullptr && IsWindow(tree_)) {
        RemoveWindowSubclass(tree_, &CDiskTree::TreeProcedure, kSubclassId);
        TreeView_SetImageList(tree_, nullptr, TVSIL_NORMAL);
    }
    if (images_ != nullptr)
        ImageList_Destroy(images_);
}

bool CDiskTree::Attach(HWND treeControl, DiskTreeServices services)
{
    // A null control or queue, or a second Attach, is refused before anything is changed.
    if (treeControl == nullptr || services.queue == nullptr || tree_ != nullptr)
        return false;
    // Missing services fall back to the file attribute check, GetLogicalDrives and the program's
    // internal error report.
    if (!services.exists)
        services.exists = &Exists;
    if (!services.logicalDrives)
        services.logicalDrives = &PresentDrives;
    if (!services.internalError) {
        services.internalError = [](const std::string& text, unsigned code) {
            ReportInternalError({text, code, __FILE__, __LINE__});
        };
    }
    // The defaults are filled in before services_ is stored, so later code calls these services
    // without checking them.
    services_ = std::move(services);
    tree_ = treeControl;

    // Model events are routed back into this binding: listing goes to the shell, overlay changes
    // to the control items, and removed or new nodes delete or insert items.
    DiskTreeModel::Platform platform;
    platform.exists = services_.exists;
    platform.listFolder = [this](const std::string& folder, std::vector<DiskTreeEntry>* entries) {
        return ListFolder(folder, entries);
    };
    platform.overlayChanged = [this](DiskTreeNode& node) { ShowOverlay(node); };
    platform.removing = [this](DiskTreeNode& node) { Forget(node); };
    platform.childrenChanged = [this](DiskTreeNode& node) { ChildrenChanged(node); };
    // The callbacks capture this, so the model must never outlive the binding; it is held in a
    // member for that reason.
    model_ = std::make_unique<DiskTreeModel>(services_.queue, std::move(platform));

    // The image list is set up before the subclass, so no input handled by the subclass meets a
    // control without images.
    CreateImages();
    // The object's address is passed as the subclass data and read back in TreeProcedure.
    return SetWindowSubclass(tree_, &CDiskTree::TreeProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

void CDiskTree::CreateImages()
{
    // Masked, without alpha: some image lists skip the overlay on an image with an alpha channel.
    images_ = ImageList_Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 8, 8);
    // The first image is fully transparent: an empty draw leaves the mask white. It serves as
    // image 0, the placeholders' image and the fallback for every failed icon.
    AddDrawnImage(images_, [](HDC, bool) {});
    AddDrawnImage(images_, &DrawMarked);
    AddDrawnImage(images_, &DrawPartlyMarked);
    // Image 1 is registered as overlay kOverlayMarked and image 2 as kOverlayPartlyMarked, so
    // INDEXTOOVERLAYMASK(node.Overlay()) picks the right picture.
    ImageList_SetOverlayImage(images_, kMarkedImage, kOverlayMarked);
    ImageList_SetOverlayImage(images_, kPartlyMarkedImage, kOverlayPartlyMarked);
    TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
}

int CDiskTree::ImageOf(HICON icon, int systemIndex)
{
    // Shell icons are cached by their system image index, so each distinct icon is added to the
    // list once.
    auto known = imageOfSystemIndex_.find(systemIndex);
    int image = 0;
    if (known != imageOfSystemIndex_.end()) {
        image = known->second;
    } else if (icon != nullptr) {
        // ImageList_AddIcon copies the icon, so the handle can be destroyed below whether or not
        // it was added.
        image = ImageList_AddIcon(images_, icon);
        // A failed add falls back to blank image 0, and that 0 is cached for the index as well.
        if (image < 0)
            image = 0;
        // Nothing is cached when there is no icon, so a later call with an icon for the same index
        // can still add it.
        imageOfSystemIndex_[systemIndex] = image;
    }
    // The icon is destroyed even when the cache already knew its index.
    if (icon != nullptr)
        DestroyIcon(icon);
    return image;
}

bool CDiskTree::ListFolder(const std::string& folder, std::vector<DiskTreeEntry>* entries)
{
    WIN32_FIND_DATAA found{};
    // This builds the same four-character pattern that Fill counts against the path limit.
    const HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        DiskTreeEntry entry;
        entry.name = found.cFileName;
        entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // "." and ".." go through without shell lookups; Fill drops them.
        if (entry.name == "." || entry.name == "..") {
            entries->push_back(entry);
            continue;
        }
        SHFILEINFOA info{};
        const UINT asked = SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME;
        // The shell lookup asks for the small icon, its system index and the display name at once.
        bool named = SHGetFileInfoA((folder + "\\" + entry.name).c_str(), 0, &info, sizeof info, asked) != 0;
        // When the long name cannot be looked up, the short name is tried if there is one; an
        // empty display name from that lookup is replaced by the short name itself.
        if (!named && found.cAlternateFileName[0] != '\0') {
            named =
                SHGetFileInfoA((folder + "\\" + found.cAlternateFileName).c_str(), 0, &info, sizeof info, asked) != 0;
            if (named && info.szDisplayName[0] == '\0')
                lstrcpynA(info.szDisplayName, found.cAlternateFileName, sizeof info.szDisplayName);
        }
        // An entry the shell could not name gets an empty display name, so Fill labels it with its
        // plain name, and gets the blank image.
        entry.displayName = named ? info.szDisplayName : "";
        entry.image = named ? ImageOf(info.hIcon, info.iIcon) : 0;
        entries->push_back(std::move(entry));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

void CDiskTree::Insert(DiskTreeNode& node, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(node.label.c_str());
    // A negative image, as on a node that never received one, shows blank image 0.
    insert.item.iImage = node.image < 0 ? 0 : node.image;
    insert.item.iSelectedImage = insert.item.iImage;
    // The overlay goes in at insertion, so nodes marked before they had an item show their mark
    // straight away.
    insert.item.state = INDEXTOOVERLAYMASK(node.Overlay());
    insert.item.stateMask = TVIS_OVERLAYMASK;
    // The node's address rides in lParam; NodeOf reads it back to map a control item to its node.
    insert.item.lParam = reinterpret_cast<LPARAM>(&node);
    node.handle =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    // The whole subtree is inserted under the new item, placeholders included, which gives
    // unexpanded folders their expand button.
    for (const auto& child : node.children)
        Insert(*child, static_cast<HTREEITEM>(node.handle), TVI_LAST);
}

void CDiskTree::InsertRoot(DiskTreeNode& root)
{
    // Roots are inserted after the item of the last root before them in the model's sorted order,
    // or first when there is none; adding D: between C: and E: puts it after C:.
    HTREEITEM after = TVI_FIRST;
    for (const auto& other : model_->Roots()) {
        if (other.get() == &root)
            break;
        // Roots without an item are passed over, so the new one still lands after the nearest
        // earlier root that has one.
        if (other->handle != nullptr)
            after = static_cast<HTREEITEM>(other->handle);
    }
    // TVI_ROOT makes the drive a top-level item.
    Insert(root, TVI_ROOT, after);
}

void CDiskTree::ShowOverlay(DiskTreeNode& node)
{
    // A node that has no control item yet gets its overlay at Insert instead.
    if (node.handle == nullptr)
        return;
    TVITEMA item{};
    item.mask = TVIF_STATE;
    item.hItem = static_cast<HTREEITEM>(node.handle);
    item.state = INDEXTOOVERLAYMASK(node.Overlay());
    item.stateMask = TVIS_OVERLAYMASK;
    SendMessageA(tree_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void CDiskTree::Forget(DiskTreeNode& node)
{
    // Deleting the item also deletes the items of its children in the control.
    if (node.handle != nullptr)
        TreeView_DeleteItem(tree_, static_cast<HTREEITEM>(node.handle));
    // Every handle in the subtree is cleared, so nothing later refers to a deleted item.
    DiskTreeModel::ForEach(node, [](DiskTreeNode& gone) { gone.handle = nullptr; });
}

void CDiskTree::ChildrenChanged(DiskTreeNode& node)
{
    // Nodes without an item are inserted later with their children.
    if (node.handle == nullptr)
        return;
    // A node back to its placeholder expands like a new one.
    if (!node.filled)
        TreeView_Expand(tree_, static_cast<HTREEITEM>(node.handle), TVE_COLLAPSE | TVE_COLLAPSERESET);
    // Only children without an item are inserted, which covers both a fresh listing and a
    // placeholder given back by Unfill.
    for (const auto& child : node.children) {
        if (child->handle == nullptr)
            Insert(*child, static_cast<HTREEITEM>(node.handle), TVI_LAST);
    }
}

DiskTreeNode* CDiskTree::NodeOf(HWND tree, HTREEITEM item)
{
    // A null item, or an item whose data cannot be read, maps to no node.
    if (item == nullptr)
        return nullptr;
    TVITEMA read{};
    read.mask = TVIF_PARAM;
    read.hItem = item;
    // TVM_GETITEMA returns zero when the read fails.
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read)))
        return nullptr;
    return reinterpret_cast<DiskTreeNode*>(read.lParam);
}

void CDiskTree::Expand(HTREEITEM item)
{
    DiskTreeNode* node = NodeOf(tree_, item);
    if (node == nullptr)
        return;
    // Fill does nothing for a node listed before, so expanding an already listed folder only opens
    // it.
    model_->Fill(node);
    TreeView_Expand(tree_, item, TVE_EXPAND);
}

HTREEITEM CDiskTree::Reveal(const std::string& path)
{
    DiskTreeNode* node = model_->Reveal(path);
    // A node found in the model may still have no control item, and then this returns null.
    return node == nullptr ? nullptr : static_cast<HTREEITEM>(node->handle);
}

void CDiskTree::Toggle(HTREEITEM item)
{
    DiskTreeNode* node = NodeOf(tree_, item);
    if (node == nullptr)
        return;
    // A path that cannot be marked, because it does not exist, is expanded instead.
    if (model_->Toggle(node) == DiskTreeModel::ToggleResult::kRefused)
        Expand(item);
    // queueChanged is called after every toggle, including refused ones and those that changed
    // nothing.
    if (services_.queueChanged)
        services_.queueChanged();
}

bool CDiskTree::HandleNotify(const NMHDR* header, LRESULT* result)
{
    // Notifications from other controls are left to the caller.
    if (header == nullptr || header->hwndFrom != tree_)
        return false;
    switch (header->code) {
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
        // Only the item's handle and lParam are read, which the A and W records share.
        const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
        // The node is listed before the control opens it, so the placeholder has already been
        // replaced; FALSE lets the expansion go ahead.
        if ((change->action & TVE_EXPAND) != 0) {
            // Only expanding is handled here; collapsing keeps the listed children.
            if (DiskTreeNode* node = NodeOf(tree_, change->itemNew.hItem))
                model_->Fill(node);
        }
        *result = FALSE;
        return true;
    }
    case NM_RCLICK: {
        // NM_RCLICK carries no position, so the menu opens at the current cursor position in
        // screen coordinates.
        POINT at{};
        GetCursorPos(&at);
        ShowContextMenu(at);
        *result = TRUE;
        // The nonzero result stops the control's default right-click handling.
        return true;
    }
    default:
        return false;
    }
}

LRESULT CALLBACK CDiskTree::TreeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self)
{
    return CallCatchingAll(ZORVA_ENTRY_POINT("drive tree", message), LRESULT{0}, [&]() -> LRESULT {
        // self is the pointer passed at Attach.
        auto* tree = reinterpret_cast<CDiskTree*>(self);
        // On WM_NCDESTROY the subclass removes itself and clears tree_, so the destructor later
        // skips the dead control.
        if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(window, &CDiskTree::TreeProcedure, kSubclassId);
            tree->tree_ = nullptr;
            return DefSubclassProc(window, message, wParam, lParam);
        }
        // Input handled here is swallowed; everything else reaches the control's own procedure.
        if (tree->HandleTreeInput(message, wParam, lParam))
            return 0;
        return DefSubclassProc(window, message, wParam, lParam);
    });
}

bool CDiskTree::HandleTreeInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        TVHITTESTINFO hit{};
        // The coordinates are cast through short so positions left of or above the client area
        // stay negative.
        hit.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const HTREEITEM item = TreeView_HitTest(tree_, &hit);
        if (item == nullptr)
            return false;
        // Icon, label and state icon count as the node; the indent and the area right of the label
        // do not.
        const bool onNode = (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) != 0;
        if (message == WM_LBUTTONDOWN) {
            // A single click off the node, for instance on the expand button, is left to the
            // control.
            if (!onNode)
                return false;
            // The click is swallowed, so focus and selection are set here before the node is
            // toggled.
            SetFocus(tree_);
            TreeView_SelectItem(tree_, item);
            Toggle(item);
            return true;
        }
        // A double click opens or closes only off the label; on it, it does nothing.
        if ((hit.flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) != 0) {
            // An unexpanded folder is listed through Expand first; a listed one is simply opened
            // or closed.
            DiskTreeNode* node = NodeOf(tree_, item);
            if (node != nullptr && !node->filled)
                Expand(item);
            else
                TreeView_Expand(tree_, item, TVE_TOGGLE);
            return true;
        }
        // A double click on the node is swallowed, since its first click has toggled already; any
        // other area is left to the control.
        return onNode;
    }
    case WM_KEYDOWN:
        // Only the space key toggles; other keys keep their usual navigation.
        if (wParam != VK_SPACE)
            return false;
        // A disabled tree swallows the space without toggling; with no selection NodeOf finds no
        // node and Toggle returns.
        if (IsWindowEnabled(tree_))
            Toggle(TreeView_GetSelection(tree_));
        return true;
    // The space was handled on WM_KEYDOWN; passing its WM_CHAR on would start the control's
    // incremental search.
    case WM_CHAR:
        // The space toggled already; the control would search for it.
        return wParam == ' ';
    default:
        return false;
    }
}

void CDiskTree::ShowContextMenu(POINT screen)
{
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr)
        return;
    AppendMenuA(menu, MF_STRING, kTreeCommandStore, i18n::Message(i18n::kMsgTreeStore));
    // Restore is greyed while no stored paths are known, and Clear while the queue is empty.
    AppendMenuA(menu, MF_STRING | (storedPaths_ ? 0 : MF_GRAYED), kTreeCommandRestore,
                i18n::Message(i18n::kMsgTreeRestore));
    AppendMenuA(menu, MF_STRING | (services_.queue->Empty() ? MF_GRAYED : 0), kTreeCommandClear,
                i18n::Message(i18n::kMsgClear));
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kTreeCommandScanPath, i18n::Message(i18n::kMsgMenuScanPath));
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kTreeCommandRefresh, i18n::Message(i18n::kMsgTreeRefresh));
    // TPM_RETURNCMD returns the chosen id instead of posting a command, and 0 when the menu is
    // dismissed.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, GetParent(tree_), nullptr));
    // The menu is gone before the command runs.
    DestroyMenu(menu);
    // A dismissed menu gives 0, which RunCommand ignores.
    RunCommand(chosen);
}

void CDiskTree::RunCommand(UINT command)
{
    switch (command) {
    case kTreeCommandStore:
        Store();
        break;
    case kTreeCommandRestore:
        Restore();
        break;
    case kTreeCommandClear:
        Clear();
        break;
    case kTreeCommandScanPath:
        if (services_.scanPathCommand)
            services_.scanPathCommand();
        break;
    case kTreeCommandRefresh:
        Refresh();
        break;
    // 0 and any unknown id do nothing.
    default:
        break;
    }
}

void CDiskTree::Store()
{
    // storedPaths_ takes what StoreScanQueue returns, which decides whether Restore is enabled
    // next time.
    storedPaths_ = StoreScanQueue(*services_.queue);
    if (services_.queueChanged)
        services_.queueChanged();
}

void CDiskTree::Restore()
{
    // Each restored path is marked through the model as it comes back, and the result becomes the
    // stored-paths flag.
    storedPaths_ = RestoreScanQueue(services_.queue, services_.exists,
                                    [this](const std::string& path) { model_->MarkPath(path); });
    if (services_.queueChanged)
        services_.queueChanged();
}

void CDiskTree::Clear()
{
    // The queue is emptied first, then every mark; UnmarkAll leaves the queue alone.
    services_.queue->Clear();
    model_->UnmarkAll();
    if (services_.queueChanged)
        services_.queueChanged();
}

void CDiskTree::ReadStoredFlag()
{
    // The flag is read once from storage, so the menu can enable Restore before Store is used in
    // this run.
    storedPaths_ = HasStoredScanPaths();
}

void CDiskTree::Enable(bool on)
{
    EnableWindow(tree_, on ? TRUE : FALSE);
}

void CDiskTree::Remark()
{
    model_->Remark();
}

void CDiskTree::ObjectDone(const std::string& path)
{
    model_->ObjectDone(path);
}

void CDiskTree::OnDeviceChange(WPARAM event, LPARAM)
{
    // Only a device arriving or being removed rebuilds the drive list; lParam is not read.
    if (event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE)
        Refresh();
}

bool CDiskTree::DriveUsable(char letter) const
{
    // GetDriveTypeA needs the root with its backslash, "C:\".
    const char root[] = {letter, ':', '\\', '\0'};
    // Drive types of unknown kind, and letters with no root directory, are left out of the tree.
    switch (GetDriveTypeA(root)) {
    case DRIVE_REMOVABLE:
    case DRIVE_FIXED:
    case DRIVE_REMOTE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
        return true;
    default:
        return false;
    }
}

void CDiskTree::AddDrive(char letter)
{
    // The model keeps a drive as "C:" without a backslash; the shell lookup below adds one.
    const std::string drive{letter, ':'};
    SHFILEINFOA info{};
    const bool named = SHGetFileInfoA((drive + "\\").c_str(), 0, &info, sizeof info,
                                      SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME) != 0;
    // A drive the shell cannot name is labelled with its letter, e.g. "C:".
    const std::string label = named && info.szDisplayName[0] != '\0' ? info.szDisplayName : drive;
    DiskTreeNode* root = model_->AddRoot(drive, label, named ? ImageOf(info.hIcon, info.iIcon) : 0);
    InsertRoot(*root);
}

void CDiskTree::Refresh()
{
    // A mask of 0 is taken as failure, reported with the last error code, and the tree is left as
    // it was.
    const uint32_t mask = services_.logicalDrives();
    if (mask == 0) {
        services_.internalError(i18n::Message(i18n::kMsgCannotGetLogicalDrives), GetLastError());
        return;
    }
    // Redrawing and input are off while items are deleted and inserted.
    SendMessageA(tree_, WM_SETREDRAW, FALSE, 0);
    EnableWindow(tree_, FALSE);
    // Expanded folders are remembered by path before Unfill and RemoveRoot delete their items;
    // ForEach lists parents before children, so they reopen in that order.
    std::vector<std::string> opened;
    for (const auto& root : model_->Roots()) {
        DiskTreeModel::ForEach(*root, [this, &opened](DiskTreeNode& node) {
            if (node.handle != nullptr && !node.IsPlaceholder() &&
                (TreeView_GetItemState(tree_, static_cast<HTREEITEM>(node.handle), TVIS_EXPANDED) & TVIS_EXPANDED))
                opened.push_back(node.item.path);
        });
    }

    // Only the 26 letters A to Z are checked; a mask of 0b1100 means C: and D: are present.
    for (int bit = 0; bit < 26; ++bit) {
        const char letter = static_cast<char>('A' + bit);
        // A letter counts only when its bit is set and its drive type is usable.
        const bool present = (mask & (1u << bit)) != 0 && DriveUsable(letter);
        DiskTreeNode* root = model_->RootOf(std::string{letter, ':'});
        // A present drive already shown is reset to unexpanded so it is listed fresh, a vanished
        // one is removed, and a new one is added.
        if (root != nullptr && present)
            model_->Unfill(root);
        else if (root != nullptr)
            model_->RemoveRoot(root);
        else if (present)
            AddDrive(letter);
    }

    driveMask_ = mask;
    // Unfill dropped the marks beneath reset roots; Remark rebuilds them from the queue.
    model_->Remark();
    // Reveal lists the folders on the way back to each remembered path, and Expand opens it; a
    // path that has vanished is skipped.
    for (const std::string& path : opened) {
        if (HTREEITEM item = Reveal(path))
            Expand(item);
    }
    // The tree stays disabled while the job reports busy.
    if (!(services_.jobBusy && services_.jobBusy()))
        EnableWindow(tree_, TRUE);
    // Redraw goes back on and the whole control is repainted, so the batch of changes shows at
    // once.
    SendMessageA(tree_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_, nullptr, TRUE);
}

}  // namespace zorva::ui
