// ui/disk_tree_model.cpp
#include "ui/disk_tree_model.h"

#include <algorithm>
#include <utility>

#include "common/path_rules.h"
#include "common/text_case.h"

namespace zorva::ui {
namespace {

// A listing pattern must fit the platform's path limit.
constexpr const char kListPattern[] = "\\*.*";

// `path` without trailing backslashes; a drive keeps its colon ("C:\" is "C:").
std::string Trimmed(std::string path)
{
    // Only trailing backslashes go: "C:\A\" becomes "C:\A", and "C:\" becomes "C:", the form of a
    // drive root's path.
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

// Whether `path` is `node` or lies beneath it.
bool IsAtOrBelow(const std::string& path, const std::string& node)
{
    // The prefix is compared ignoring ANSI case, so "c:\a\b" counts as lying beneath "C:\A".
    if (path.size() < node.size() || !EqualsIgnoreAnsiCase(path.substr(0, node.size()), node))
        return false;
    // The next character must be a backslash, so "C:\AB" is not below "C:\A" while "C:\A\B" is.
    return path.size() == node.size() || path[node.size()] == '\\';
}

bool SortsBefore(const std::unique_ptr<DiskTreeNode>& a, const std::unique_ptr<DiskTreeNode>& b)
{
    // isFolder is 1 for folders and 0 for files, so folders come first; drive roots all hold 0 and
    // sort by path alone.
    if (a->item.isFolder != b->item.isFolder)
        return a->item.isFolder > b->item.isFolder;
    // Paths are compared in lower case, so "c:\B" sorts after "C:\a".
    return LowerAnsi(a->item.path) < LowerAnsi(b->item.path);
}

}  // namespace

DiskTreeOverlay DiskTreeNode::Overlay() const
{
    // Only the marked and partly marked states have overlays; unmarked nodes and placeholders show
    // none.
    switch (item.state) {
    case kTreeMarked:
        return kOverlayMarked;
    case kTreePartlyMarked:
        return kOverlayPartlyMarked;
    default:
        return kOverlayNone;
    }
}

// The queue is held by pointer and never deleted here; it must outlive the model.
DiskTreeModel::DiskTreeModel(ScanObjectList* queue, Platform platform) : queue_(queue), platform_(std::move(platform))
{
}

DiskTreeNode* DiskTreeModel::AddRoot(const std::string& drive, const std::string& label, int image)
{
    auto root = std::make_unique<DiskTreeNode>();
    root->item.path = drive;
    root->label = label;
    root->image = image;
    // A new root starts unexpanded, with a placeholder child that stands for its unlisted
    // contents.
    AddPlaceholder(root.get());
    DiskTreeNode* added = root.get();
    // upper_bound keeps roots_ sorted by SortsBefore, so a new root is placed after any root that
    // compares equal to it.
    auto at = std::upper_bound(roots_.begin(), roots_.end(), root, SortsBefore);
    roots_.insert(at, std::move(root));
    return added;
}

void DiskTreeModel::RemoveRoot(DiskTreeNode* root)
{
    auto at = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
    if (at == roots_.end())
        return;
    // The removing callback runs while the node is still in roots_, so the binding can still read
    // the handles of its subtree.
    if (platform_.removing)
        platform_.removing(*root);
    roots_.erase(at);
}

DiskTreeNode* DiskTreeModel::RootOf(const std::string& drive) const
{
    for (const auto& root : roots_) {
        // Drive letters are matched ignoring case: "c:" finds the root "C:".
        if (EqualsIgnoreAnsiCase(root->item.path, drive))
            return root.get();
    }
    return nullptr;
}

void DiskTreeModel::AddPlaceholder(DiskTreeNode* node)
{
    auto placeholder = std::make_unique<DiskTreeNode>();
    placeholder->item.state = kTreePlaceholder;
    placeholder->item.path = node->item.path;
    placeholder->label = kPlaceholderLabel;
    // A placeholder shares its parent's path and counts as filled, so Fill and Unfill never list
    // or reset it.
    placeholder->filled = true;
    placeholder->parent = node;
    node->children.push_back(std::move(placeholder));
    // Clearing filled makes the next Fill list the parent again.
    node->filled = false;
}

void DiskTreeModel::RemoveChildren(DiskTreeNode* node)
{
    // Every child's count includes its whole subtree, so their sum is everything beneath the node.
    uint32_t marks = 0;
    for (const auto& child : node->children) {
        marks += child->item.markedCount;
        if (platform_.removing)
            platform_.removing(*child);
    }
    node->children.clear();
    // ReleaseMarks starts at the node itself, since the node's own count included these marks; its
    // ancestors then settle their states.
    if (marks > 0)
        ReleaseMarks(node, marks);
}

DiskTreeModel::ToggleResult DiskTreeModel::Toggle(DiskTreeNode* node)
{
    switch (node->item.state) {
    case kTreeUnmarked:
        // A path that does not exist (or a missing exists callback) is refused, and neither the
        // queue nor the marks change.
        if (!(platform_.exists && platform_.exists(node->item.path)))
            return ToggleResult::kRefused;
        queue_->Add(node->item.path);
        Mark(node);
        return ToggleResult::kMarked;
    case kTreeMarked:
        queue_->Remove(node->item.path);
        DropMarks(node, 1);
        return ToggleResult::kUnmarked;
    // A partly marked node is not queued itself, so only the marks beneath it are cleared.
    case kTreePartlyMarked:
        UnmarkBeneath(node);
        return ToggleResult::kCleared;
    // Placeholders have their own state and do nothing when clicked.
    default:
        return ToggleResult::kNothing;
    }
}

bool DiskTreeModel::Fill(DiskTreeNode* node)
{
    // Fill lists a node only once; Unfill is what makes it listable again.
    if (node->filled)
        return false;
    // Removing the placeholder releases the marks it held for unlisted paths; Remark below
    // rebuilds them on the listed children.
    RemoveChildren(node);
    node->filled = true;
    std::vector<DiskTreeEntry> entries;
    const std::string folder = node->item.path;
    // The listing pattern is "\*.*", four characters, so a 10-character folder like "C:\Windows"
    // needs 14 to stay under kMaxPathLength; a longer one, or a failed listing, leaves the node
    // filled with no children.
    if (folder.size() + sizeof kListPattern - 1 < kMaxPathLength && platform_.listFolder &&
        platform_.listFolder(folder, &entries)) {
        for (DiskTreeEntry& entry : entries) {
            // The platform may return "." and ".."; they are dropped here, as are files while
            // showFiles_ is off.
            if (entry.name == "." || entry.name == ".." || (!entry.isFolder && !showFiles_))
                continue;
            auto child = std::make_unique<DiskTreeNode>();
            child->item.path = folder + "\\" + entry.name;
            child->item.isFolder = entry.isFolder ? 1 : 0;
            // The control shows the platform's display name when it has one and otherwise the
            // plain name.
            child->label = entry.displayName.empty() ? entry.name : entry.displayName;
            child->image = entry.image;
            child->parent = node;
            // A listed folder gets its own placeholder, so it can be expanded later; a file has
            // nothing to list.
            if (entry.isFolder)
                AddPlaceholder(child.get());
            else
                child->filled = true;
            node->children.push_back(std::move(child));
        }
        // stable_sort keeps the listing order among entries that compare equal.
        std::stable_sort(node->children.begin(), node->children.end(), SortsBefore);
    }
    if (platform_.childrenChanged)
        platform_.childrenChanged(*node);
    // Remark rebuilds every mark in the tree from the queue, so paths queued beneath this node now
    // land on its new children or their placeholders.
    Remark();
    return true;
}

void DiskTreeModel::Unfill(DiskTreeNode* node)
{
    // An unexpanded node or a placeholder has nothing to undo.
    if (!node->filled || node->IsPlaceholder())
        return;
    RemoveChildren(node);
    // The fresh placeholder starts with no marks; a later Remark gives back the marks of queued
    // paths beneath it.
    AddPlaceholder(node);
    if (platform_.childrenChanged)
        platform_.childrenChanged(*node);
}

void DiskTreeModel::SetState(DiskTreeNode* node, uint32_t state)
{
    if (node->item.state == state)
        return;
    // overlayChanged fires only when the visible overlay changes; going from unmarked to
    // placeholder, both without an overlay, calls nothing.
    const DiskTreeOverlay before = node->Overlay();
    node->item.state = state;
    if (node->Overlay() != before && platform_.overlayChanged)
        platform_.overlayChanged(*node);
}

void DiskTreeModel::SettleState(DiskTreeNode* node)
{
    // A marked node keeps its state because its own mark remains, and a placeholder keeps its
    // state whatever its count.
    if (node->item.state == kTreeMarked || node->IsPlaceholder())
        return;
    // With marks left beneath it, an unmarked node shows partly marked; with none, it goes back to
    // unmarked.
    SetState(node, node->item.markedCount > 0 ? kTreePartlyMarked : kTreeUnmarked);
}

void DiskTreeModel::Mark(DiskTreeNode* node)
{
    // A placeholder may collect several marks, one for each queued path in the part it stands for,
    // but never becomes marked itself.
    ++node->item.markedCount;
    if (!node->IsPlaceholder())
        SetState(node, kTreeMarked);
    for (DiskTreeNode* above = node->parent; above != nullptr; above = above->parent) {
        ++above->item.markedCount;
        // Each ancestor counts the new mark and turns partly marked unless it is marked itself;
        // marking C:\A\B gives B 1 (marked), then C:\A 1 and C: 1 (both partly marked).
        if (above->item.state != kTreeMarked)
            SetState(above, kTreePartlyMarked);
    }
}

void DiskTreeModel::DropMarks(DiskTreeNode* node, uint32_t count)
{
    // The node itself gives up its own mark (a placeholder keeps its state);
    // the ancestors only follow their counts.
    node->item.markedCount -= std::min(count, node->item.markedCount);
    // Taking at most the current count keeps the unsigned count from wrapping below zero.
    if (!node->IsPlaceholder())
        SetState(node, node->item.markedCount > 0 ? kTreePartlyMarked : kTreeUnmarked);
    // The parent chain loses the same count, settling each ancestor's state on the way to the
    // root.
    ReleaseMarks(node->parent, count);
}

void DiskTreeModel::ReleaseMarks(DiskTreeNode* node, uint32_t count)
{
    // A null node, as for a root's parent, ends the loop at once.
    for (DiskTreeNode* above = node; above != nullptr; above = above->parent) {
        above->item.markedCount -= std::min(count, above->item.markedCount);
        // Each level settles after its own count drops, so a partly marked ancestor clears once
        // its count reaches zero.
        SettleState(above);
    }
}

void DiskTreeModel::UnmarkBeneath(DiskTreeNode* node)
{
    // Children are cleared first, so by the time a marked node is reached only its own mark is
    // left in its count.
    for (const auto& child : node->children)
        UnmarkBeneath(child.get());
    // A placeholder with no marks has nothing to clear.
    if (node->IsPlaceholder()) {
        if (node->item.markedCount == 0)
            return;
        // The marks of a part never listed stand for the queued paths beneath its folder.
        for (const std::string& queued : queue_->Snapshot()) {
            // Only paths strictly beneath the parent folder are removed; the folder's own path
            // belongs to the parent's mark, not to the placeholder's.
            if (IsAtOrBelow(queued, node->parent->item.path) && !EqualsIgnoreAnsiCase(queued, node->parent->item.path))
                queue_->Remove(queued);
        }
        // All of the placeholder's marks go at once, and its ancestors lose the same number.
        DropMarks(node, node->item.markedCount);
    } else if (node->item.state == kTreeMarked) {
        // A marked node is unqueued and loses the one mark that stood for its own path.
        queue_->Remove(node->item.path);
        DropMarks(node, 1);
    }
}

void DiskTreeModel::ForEach(DiskTreeNode& node, const std::function<void(DiskTreeNode&)>& visit)
{
    // Each node is visited before its children, which is why Refresh collects expanded folders in
    // parent-to-child order.
    visit(node);
    for (const auto& child : node.children)
        ForEach(*child, visit);
}

void DiskTreeModel::UnmarkAll()
{
    for (const auto& root : roots_) {
        ForEach(*root, [this](DiskTreeNode& node) {
            // Counts are zeroed outright rather than released, since every node in the tree is
            // reset anyway.
            node.item.markedCount = 0;
            // Placeholders keep their state and only lose their counts.
            if (!node.IsPlaceholder())
                SetState(&node, kTreeUnmarked);
        });
    }
}

void DiskTreeModel::Remark()
{
    UnmarkAll();
    // Each queued path lands on its node or on the placeholder standing in for it, with ancestors
    // counted on the way.
    for (const std::string& path : queue_->Snapshot()) {
        // Queued paths that no longer exist stay in the queue but show no mark.
        if (platform_.exists && platform_.exists(path))
            MarkPath(path);
    }
}

void DiskTreeModel::MarkPath(const std::string& path)
{
    DiskTreeNode* node = Walk(path);
    // An already marked node is not marked twice, so a path queued twice counts once; a
    // placeholder takes one more mark for each path it stands for.
    if (node != nullptr && (node->IsPlaceholder() || node->item.state != kTreeMarked))
        Mark(node);
}

void DiskTreeModel::ObjectDone(const std::string& path)
{
    // An empty or vanished path changes nothing, matching Remark, which never marked such a path.
    if (path.empty() || !(platform_.exists && platform_.exists(path)))
        return;
    DiskTreeNode* node = Walk(path);
    // A node with no marks left, such as one already unmarked by the user, is left alone.
    if (node == nullptr || node->item.markedCount == 0)
        return;
    DropMarks(node, 1);
}

DiskTreeNode* DiskTreeModel::Walk(const std::string& path) const
{
    // "C:\A\" and "C:\A" lead to the same node.
    const std::string target = Trimmed(path);
    const size_t colon = target.find('\\');
    // The text before the first backslash names the root: "C:\A\B" looks up "C:", and "C:" with no
    // backslash is taken whole.
    DiskTreeNode* node = RootOf(target.substr(0, colon));
    while (node != nullptr) {
        if (EqualsIgnoreAnsiCase(node->item.path, target))
            return node;
        // The children of an unexpanded node are only its placeholder, which stands for every path
        // beneath it; a node without children yields null.
        if (!node->filled)
            return node->children.empty() ? nullptr : node->children.front().get();
        DiskTreeNode* next = nullptr;
        for (const auto& child : node->children) {
            // For "C:\A\B" under "C:" the walk picks the child "C:\A", then under it "C:\A\B";
            // when no child contains the path the walk ends in null.
            if (IsAtOrBelow(target, child->item.path)) {
                next = child.get();
                break;
            }
        }
        node = next;
    }
    return nullptr;
}

DiskTreeNode* DiskTreeModel::Reveal(const std::string& path)
{
    for (;;) {
        DiskTreeNode* node = Walk(path);
        // Each placeholder met means its parent was never listed; filling it lets the next Walk go
        // one level deeper.
        if (node == nullptr || !node->IsPlaceholder())
            return node;
        // Fill returns false for a node listed before, which ends a loop that would otherwise keep
        // meeting the same placeholder.
        if (!Fill(node->parent))
            return nullptr;
    }
}

}  // namespace zorva::ui
