// ui/disk_tree_win32.h
// CDiskTree: the drive tree of the selection page on a TreeView control the
// page created. It fills the control from DiskTreeModel (drive roots with the
// shell's icons and display names, folders listed when first expanded), shows
// the marks as the overlay images 2 and 3, and takes the tree's input: a click
// on a node's icon or label and the space bar toggle it, a double click
// expands only on the indent or right of the label, a right click opens the
// context menu. The page forwards the tree's WM_NOTIFY and WM_DEVICECHANGE.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/scan_object_list.h"
#include "ui/disk_tree_model.h"

namespace zorva::ui {

struct DiskTreeServices {
    ScanObjectList* queue = nullptr;                 // the process's scan object list (the selection IS this queue)
    std::function<bool(const std::string&)> exists;  // default: the object is there
    std::function<bool()> jobBusy;                   // the tree stays disabled while busy after a refresh
    std::function<void()> queueChanged;              // after every toggle, store, restore and clear
    std::function<void()> scanPathCommand;           // the context menu's "Scan &path" item
    std::function<void(const std::string& text, unsigned code)> internalError;
    std::function<uint32_t()> logicalDrives;  // default: the platform's mask of present drives
};

// The context menu's commands.
enum DiskTreeCommand : UINT {
    kTreeCommandStore = 1,
    kTreeCommandRestore,
    kTreeCommandClear,
    kTreeCommandScanPath,
    kTreeCommandRefresh,
};

class CDiskTree {
public:
    CDiskTree();
    ~CDiskTree();
    CDiskTree(const CDiskTree&) = delete;
    CDiskTree& operator=(const CDiskTree&) = delete;

    // Takes over a TreeView the page created (the page forwards its messages).
    bool Attach(HWND treeControl, DiskTreeServices services);
    void Refresh();
    void Remark();
    // Called on the UI thread (the page marshals it).
    void ObjectDone(const std::string& path);
    void OnDeviceChange(WPARAM event, LPARAM data);
    // WM_NOTIFY from the tree.
    bool HandleNotify(const NMHDR* header, LRESULT* result);
    void ShowContextMenu(POINT screen);
    // Carries out one of the context menu's commands.
    void RunCommand(UINT command);
    void Store();
    void Restore();
    void Clear();
    bool HasStoredPaths() const { return storedPaths_; }
    void ReadStoredFlag();
    void Enable(bool on);
    uint32_t DriveMask() const { return driveMask_; }

    // The control's item of `path`, its folders listed on the way; null when
    // the tree does not reach it.
    HTREEITEM Reveal(const std::string& path);
    // Lists the node of `item` when it never was, and opens it.
    void Expand(HTREEITEM item);
    const DiskTreeModel& Model() const { return *model_; }

private:
    static LRESULT CALLBACK TreeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR self);
    // The tree's own input; false leaves the message to the control.
    bool HandleTreeInput(UINT message, WPARAM wParam, LPARAM lParam);
    void Toggle(HTREEITEM item);
    static DiskTreeNode* NodeOf(HWND tree, HTREEITEM item);

    void CreateImages();
    int ImageOf(HICON icon, int systemIndex);
    bool ListFolder(const std::string& folder, std::vector<DiskTreeEntry>* entries);
    void Insert(DiskTreeNode& node, HTREEITEM parent, HTREEITEM after);
    void InsertRoot(DiskTreeNode& root);
    void ShowOverlay(DiskTreeNode& node);
    void Forget(DiskTreeNode& node);
    void ChildrenChanged(DiskTreeNode& node);
    bool DriveUsable(char letter) const;
    void AddDrive(char letter);

    HWND tree_ = nullptr;
    DiskTreeServices services_;
    std::unique_ptr<DiskTreeModel> model_;
    HIMAGELIST images_ = nullptr;
    std::map<int, int> imageOfSystemIndex_;
    bool storedPaths_ = false;
    uint32_t driveMask_ = 0;
};

}  // namespace zorva::ui
