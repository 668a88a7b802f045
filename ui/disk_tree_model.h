// ui/disk_tree_model.h
// The drive tree of the selection page apart from its control: the nodes
// (drive roots, folders, files, the ".." placeholder of a node never
// expanded) and their marks. The marks only mirror the scan object list: a
// marked node's path is queued, every ancestor counts the marks beneath it,
// and a placeholder stands for the never-listed part of the tree, so a path
// queued there still shows its ancestors as partly marked.
// Platform-independent: listing folders, the existence check and the
// control's overlays are reached through DiskTreeModel::Platform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/scan_object_list.h"

namespace zorva::ui {

enum DiskTreeState : uint32_t {
    kTreeMarked = 2,
    kTreePartlyMarked = 3,
    kTreeUnmarked = 4,
    kTreePlaceholder = 5,
};

// The overlay image a node shows: the marked and the partly marked overlay.
enum DiskTreeOverlay : int {
    kOverlayNone = 0,
    kOverlayMarked = 2,
    kOverlayPartlyMarked = 3,
};

struct DiskTreeItem {
    uint32_t markedCount = 0;  // marks in this node's subtree, its own included
    uint32_t isFolder = 0;     // a folder listed under a parent; 0 for files and drive roots
    uint32_t state = kTreeUnmarked;
    std::string path;  // "C:" for a drive root
};

// One entry of a folder listing, as the platform names it.
struct DiskTreeEntry {
    std::string name;         // the long name
    std::string displayName;  // what the control shows
    bool isFolder = false;
    int image = -1;  // the control's image index
};

struct DiskTreeNode {
    DiskTreeItem item;
    std::string label;
    int image = -1;
    bool filled = false;  // listed once (or a placeholder, a file)
    DiskTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<DiskTreeNode>> children;
    void* handle = nullptr;  // the control's item, kept by the binding

    bool IsPlaceholder() const { return item.state == kTreePlaceholder; }
    DiskTreeOverlay Overlay() const;
};

// The label of the placeholder child.
constexpr const char kPlaceholderLabel[] = "..";

class DiskTreeModel {
public:
    struct Platform {
        // Whether the object exists (the scan object list refuses paths that do not).
        std::function<bool(const std::string& path)> exists;
        // The entries of a folder, "." and ".." included or not; false when it cannot be listed.
        std::function<bool(const std::string& folder, std::vector<DiskTreeEntry>* entries)> listFolder;
        // A node's overlay changed.
        std::function<void(DiskTreeNode& node)> overlayChanged;
        // A node is about to leave the tree with its subtree.
        std::function<void(DiskTreeNode& node)> removing;
        // A node got new children (listed, or its placeholder back).
        std::function<void(DiskTreeNode& node)> childrenChanged;
    };

    DiskTreeModel(ScanObjectList* queue, Platform platform);

    const std::vector<std::unique_ptr<DiskTreeNode>>& Roots() const { return roots_; }
    // A drive root ("C:") with its placeholder; the roots stay in letter order.
    DiskTreeNode* AddRoot(const std::string& drive, const std::string& label, int image);
    void RemoveRoot(DiskTreeNode* root);
    DiskTreeNode* RootOf(const std::string& drive) const;

    // Whether files are listed under folders.
    void SetShowFiles(bool on) { showFiles_ = on; }

    enum class ToggleResult { kMarked, kUnmarked, kCleared, kRefused, kNothing };
    // A click on the node: marks and queues an unmarked node (kRefused when
    // its path does not exist: the caller expands it instead), unmarks and
    // unqueues a marked one, clears every mark beneath a partly marked one.
    ToggleResult Toggle(DiskTreeNode* node);

    // Lists a node never expanded: the placeholder goes, the entries come in
    // sorted (folders first, then by path, ignoring case), then the marks
    // are taken again from the queue. False when it was filled before.
    bool Fill(DiskTreeNode* node);
    // Returns a filled node to its never-expanded state (its placeholder back).
    void Unfill(DiskTreeNode* node);

    // Removes every mark, then marks each queued path that exists.
    void Remark();
    // Removes every mark of the tree; the queue is not touched.
    void UnmarkAll();
    // The scan finished `path`: the node (or the placeholder that stands for
    // it) loses one mark. The queue is not touched.
    void ObjectDone(const std::string& path);
    // Marks the node of `path`, or the placeholder on its way (as Remark does).
    void MarkPath(const std::string& path);

    // The node equal to `path`, or the first placeholder on the way to it; null
    // when the tree does not reach it.
    DiskTreeNode* Walk(const std::string& path) const;
    // The node equal to `path` (filling the folders on the way); null when there is none.
    DiskTreeNode* Reveal(const std::string& path);

    // The node and every node beneath it, parents before children.
    static void ForEach(DiskTreeNode& node, const std::function<void(DiskTreeNode&)>& visit);

private:
    void AddPlaceholder(DiskTreeNode* node);
    void RemoveChildren(DiskTreeNode* node);
    void Mark(DiskTreeNode* node);
    // The node gives up `count` of its marks, its ancestors follow.
    void DropMarks(DiskTreeNode* node, uint32_t count);
    // `node` and its ancestors count `count` marks fewer beneath them.
    void ReleaseMarks(DiskTreeNode* node, uint32_t count);
    void UnmarkBeneath(DiskTreeNode* node);
    void SetState(DiskTreeNode* node, uint32_t state);
    void SettleState(DiskTreeNode* node);

    ScanObjectList* queue_;
    Platform platform_;
    bool showFiles_ = true;
    std::vector<std::unique_ptr<DiskTreeNode>> roots_;
};

}  // namespace zorva::ui
