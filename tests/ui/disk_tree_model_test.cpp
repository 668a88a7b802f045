// tests/ui/disk_tree_model_test.cpp
// The drive tree's marks against the scan object list, on an in-memory
// disk: toggling, listing, re-marking, the marks the scan takes off.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/text_case.h"
#include "ui/disk_tree_model.h"

namespace zorva::ui {
namespace {

using Paths = std::vector<std::string>;

// An in-memory disk: six files under C:, nothing on D:, and the two drives added as roots.
class DiskTreeModelTest : public ::testing::Test {
protected:
    // The model gets the queue's address and callbacks into this fixture; queue and the three maps
    // are declared before model, so they exist before it is built.
    DiskTreeModelTest() : model(&queue, Platform())
    {
        for (const char* path : {"C:\\Data\\a.txt", "C:\\Data\\Deep\\x.txt", "C:\\Data\\Deep\\y.txt",
                                 "C:\\Data\\Deep\\Deeper\\z.txt", "C:\\Other\\o.txt", "C:\\boot.ini"})
            AddFile(path);
        model.AddRoot("C:", "Local Disk (C:)", 0);
        model.AddRoot("D:", "Data (D:)", 0);
        // Stored in lower case like every other key, so exists() answers for the roots too.
        existing.insert("c:");
        existing.insert("d:");
    }

    DiskTreeModel::Platform Platform()
    {
        DiskTreeModel::Platform platform;
        // Every lookup lowers the path first, so the model may ask in any case.
        platform.exists = [this](const std::string& path) { return existing.count(LowerAscii(path)) != 0; };
        // An unknown folder fails the listing; a folder added with no entries lists as empty.
        platform.listFolder = [this](const std::string& folder, std::vector<DiskTreeEntry>* entries) {
            auto listed = listings.find(LowerAscii(folder));
            if (listed == listings.end())
                return false;
            *entries = listed->second;
            return true;
        };
        // Keeps only the latest overlay for each path, so a test reads where each node ended up.
        platform.overlayChanged = [this](DiskTreeNode& node) { overlays[node.item.path] = node.Overlay(); };
        return platform;
    }

    // A file and the folders above it, each listed in its parent.
    void AddFile(const std::string& path, bool isFolder = false)
    {
        // Example: "C:\Data\Deep\x.txt" has parent "C:\Data\Deep", which recurses to "C:\Data";
        // its parent "C:" has no backslash, so the recursion stops at the drive.
        const size_t slash = path.rfind('\\');
        const std::string parent = path.substr(0, slash);
        if (parent.find('\\') != std::string::npos && existing.count(LowerAscii(parent)) == 0)
            AddFile(parent, true);
        existing.insert(LowerAscii(path));
        // The entry is the last path part, an empty label, the folder flag and zero.
        listings[LowerAscii(parent)].push_back({path.substr(slash + 1), "", isFolder, 0});
        if (isFolder)
            listings[LowerAscii(path)];
    }

    DiskTreeNode* Node(const std::string& path)
    {
        // Every lookup through here expects the path to be found and fails the test when it is
        // not.
        DiskTreeNode* node = model.Reveal(path);
        EXPECT_NE(node, nullptr) << path;
        return node;
    }

    // "state/marked-count" of the node or placeholder the walk meets for `path`.
    std::string Marks(const std::string& path)
    {
        DiskTreeNode* node = model.Walk(path);
        if (node == nullptr)
            return "absent";
        return std::to_string(node->item.state) + "/" + std::to_string(node->item.markedCount);
    }

    // Every node's state and count, for checking that nothing else moved.
    std::map<std::string, std::string> AllMarks()
    {
        std::map<std::string, std::string> all;
        for (const auto& root : model.Roots()) {
            DiskTreeModel::ForEach(*root, [&all](DiskTreeNode& node) {
                // A placeholder shares its parent's path, so the suffix keeps both in the map.
                all[node.item.path + (node.IsPlaceholder() ? "|.." : "")] =
                    std::to_string(node.item.state) + "/" + std::to_string(node.item.markedCount);
            });
        }
        return all;
    }

    std::set<std::string> existing;
    std::map<std::string, std::vector<DiskTreeEntry>> listings;
    std::map<std::string, DiskTreeOverlay> overlays;
    ScanObjectList queue;
    DiskTreeModel model;
};

// The overlay checks show state 2 as marked, 3 as partly marked and 4 as no mark; the count is the
// number of queued paths at or below a node.
TEST_F(DiskTreeModelTest, UnmarkingAFolderKeepsTheMarkedFileAndShowsTheFolderPartlyMarked)
{
    EXPECT_EQ(model.Toggle(Node("C:\\Data")), DiskTreeModel::ToggleResult::kMarked);
    EXPECT_EQ(Marks("C:\\Data"), "2/1");
    // The drive counts Data's mark but is only partly marked.
    EXPECT_EQ(Marks("C:"), "3/1");

    EXPECT_EQ(model.Toggle(Node("C:\\Data\\a.txt")), DiskTreeModel::ToggleResult::kMarked);
    EXPECT_EQ(Marks("C:\\Data"), "2/2");
    EXPECT_EQ(Marks("C:\\Data\\a.txt"), "2/1");
    EXPECT_EQ(queue.Snapshot(), (Paths{"C:\\Data", "C:\\Data\\a.txt"}));

    EXPECT_EQ(model.Toggle(Node("C:\\Data")), DiskTreeModel::ToggleResult::kUnmarked);
    EXPECT_EQ(queue.Snapshot(), Paths{"C:\\Data\\a.txt"});
    // Data keeps a count of one for a.txt and drops to partly marked rather than unmarked.
    EXPECT_EQ(Marks("C:\\Data"), "3/1");
    EXPECT_EQ(Marks("C:\\Data\\a.txt"), "2/1");
    EXPECT_EQ(Marks("C:"), "3/1");
    EXPECT_EQ(overlays["C:\\Data"], kOverlayPartlyMarked);
    EXPECT_EQ(overlays["C:\\Data\\a.txt"], kOverlayMarked);

    EXPECT_EQ(model.Toggle(Node("C:\\Data\\a.txt")), DiskTreeModel::ToggleResult::kUnmarked);
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(Marks("C:\\Data"), "4/0");
    EXPECT_EQ(Marks("C:"), "4/0");
    EXPECT_EQ(overlays["C:"], kOverlayNone);
}

TEST_F(DiskTreeModelTest, ClickOnAPartlyMarkedRootRemovesEveryMarkBeneathItPlaceholdersIncluded)
{
    queue.Replace({"C:\\Data\\Deep\\x.txt", "D:\\keep", "C:\\Other", "C:\\Data\\Deep\\Deeper\\z.txt"});
    existing.insert("d:\\keep");
    existing.insert("c:\\other");
    Node("C:\\Data");
    Node("C:\\Other");
    model.Remark();
    // Deep was never listed: its placeholder holds both marks beneath it.
    EXPECT_EQ(Marks("C:\\Data\\Deep\\x.txt"), "5/2");
    EXPECT_EQ(Marks("C:\\Data\\Deep"), "5/2");
    // Three: x.txt, z.txt and Other; D:\keep counts under D: only.
    EXPECT_EQ(Marks("C:"), "3/3");
    EXPECT_EQ(Marks("D:\\keep"), "5/1");

    // A root that is only partly marked is cleared rather than marked.
    EXPECT_EQ(model.Toggle(model.RootOf("C:")), DiskTreeModel::ToggleResult::kCleared);
    EXPECT_EQ(queue.Snapshot(), Paths{"D:\\keep"});
    for (const auto& [path, marks] : AllMarks()) {
        if (path.rfind("D:", 0) != 0) {
            // Placeholders go to 5/0 and nodes to 4/0; no mark on C: survives.
            EXPECT_TRUE(marks == "4/0" || marks == "5/0") << path << " " << marks;
        }
    }
    EXPECT_EQ(Marks("D:"), "3/1");
}

// ObjectDone lowers the counts along a path for each finished object, but the queue keeps all four
// paths.
TEST_F(DiskTreeModelTest, ObjectDoneTakesOneMarkAtATimeAndLeavesTheQueueAlone)
{
    const Paths queued{"C:\\Data", "C:\\Data\\a.txt", "C:\\Data\\Deep\\x.txt", "C:\\Data\\Deep\\y.txt"};
    queue.Replace(queued);
    Node("C:\\Data\\a.txt");
    model.Remark();
    // All four queued paths lie at or below Data.
    EXPECT_EQ(Marks("C:\\Data"), "2/4");
    EXPECT_EQ(Marks("C:\\Data\\Deep\\x.txt"), "5/2");

    model.ObjectDone("C:\\Data\\Deep\\x.txt");
    EXPECT_EQ(Marks("C:\\Data\\Deep\\x.txt"), "5/1");  // the placeholder keeps its state
    EXPECT_EQ(Marks("C:\\Data"), "2/3");               // a marked ancestor stays marked
    model.ObjectDone("C:\\Data\\Deep\\y.txt");
    EXPECT_EQ(Marks("C:\\Data\\Deep\\y.txt"), "5/0");

    model.ObjectDone("C:\\Data");
    // Data's own mark is gone, yet a.txt still counts, so Data shows as partly marked.
    EXPECT_EQ(Marks("C:\\Data"), "3/1");
    EXPECT_EQ(Marks("C:"), "3/1");

    // Nothing moves for an empty path, a path gone from the disk, or a node without marks.
    const auto before = AllMarks();
    model.ObjectDone("");
    model.ObjectDone("C:\\Data\\vanished.txt");
    model.ObjectDone("C:\\Other\\o.txt");
    model.ObjectDone("C:\\boot.ini");
    EXPECT_EQ(AllMarks(), before);

    model.ObjectDone("C:\\Data\\a.txt");
    EXPECT_EQ(Marks("C:\\Data\\a.txt"), "4/0");
    EXPECT_EQ(Marks("C:\\Data"), "4/0");
    EXPECT_EQ(Marks("C:"), "4/0");
    EXPECT_EQ(queue.Snapshot(), queued);
}

TEST_F(DiskTreeModelTest, RemarkingMarksThePlaceholderOfAnUnlistedPathAndListingMovesTheMarkDown)
{
    // The first path differs from the disk only in case and still matches; the second is not on
    // the disk and adds nothing to the drive's count of one.
    queue.Replace({"c:\\data\\deep\\X.TXT", "C:\\missing\\file"});
    model.Remark();
    EXPECT_EQ(Marks("C:\\Data\\Deep\\x.txt"), "5/1");  // the root's placeholder
    EXPECT_EQ(Marks("C:"), "3/1");
    EXPECT_EQ(overlays["C:"], kOverlayPartlyMarked);

    // Listing the drive moves the mark from its placeholder down to Data's placeholder.
    model.Fill(model.RootOf("C:"));
    EXPECT_EQ(Marks("C:\\Data"), "3/1");
    EXPECT_EQ(Marks("C:\\Data\\Deep"), "5/1");  // now Data's placeholder
    model.Fill(Node("C:\\Data\\Deep"));
    EXPECT_EQ(Marks("C:\\Data\\Deep\\x.txt"), "2/1");
    EXPECT_EQ(Marks("C:\\Data\\Deep"), "3/1");
    EXPECT_EQ(Marks("C:\\Data"), "3/1");
    EXPECT_EQ(Marks("C:"), "3/1");  // counted once, whatever was listed on the way
}

TEST_F(DiskTreeModelTest, AMissingPathIsNotQueuedAndAsksToBeExpanded)
{
    DiskTreeNode* file = Node("C:\\Other\\o.txt");
    existing.erase("c:\\other\\o.txt");
    EXPECT_EQ(model.Toggle(file), DiskTreeModel::ToggleResult::kRefused);
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(Marks("C:\\Other\\o.txt"), "4/0");
    EXPECT_EQ(Marks("C:\\Other"), "4/0");
}

TEST_F(DiskTreeModelTest, ListingPutsFoldersFirstThenSortsByPathIgnoringCase)
{
    AddFile("C:\\Mixed", true);
    listings["c:\\mixed"] = {{".", "", true, 0},         {"..", "", true, 0},     {"b.txt", "", false, 0},
                             {"Zeta", "", true, 0},      {"A.TXT", "", false, 0}, {"alpha", "", true, 0},
                             {"Beta", "Beta!", true, 0}, {"c.txt", "", false, 0}};
    DiskTreeNode* mixed = Node("C:\\Mixed");
    EXPECT_TRUE(model.Fill(mixed));
    std::vector<std::string> labels;
    for (const auto& child : mixed->children)
        labels.push_back(child->label + (child->item.isFolder ? "/" : ""));
    // A folder with a non-empty label is shown by that label.
    EXPECT_EQ(labels, (std::vector<std::string>{"alpha/", "Beta!/", "Zeta/", "A.TXT", "b.txt", "c.txt"}));
    EXPECT_EQ(mixed->children[0]->children.size(), 1u);  // a folder's placeholder
    EXPECT_TRUE(mixed->children[0]->children[0]->IsPlaceholder());

    model.SetShowFiles(false);
    // Clearing and listing again is needed for the show-files setting to take effect here: only
    // the three folders come back.
    model.Unfill(mixed);
    model.Fill(mixed);
    EXPECT_EQ(mixed->children.size(), 3u);
}

TEST_F(DiskTreeModelTest, AFolderWhosePatternWouldReachThePathLimitListsNothing)
{
    // The drive prefix is three characters, so these names give paths of 255 and 256 characters.
    const std::string fits = "C:\\" + std::string(252, 'f');     // "\\*.*" makes 259 characters
    const std::string tooLong = "C:\\" + std::string(253, 'g');  // and 260 here
    AddFile(fits + "\\inside.txt");
    AddFile(tooLong + "\\inside.txt");
    EXPECT_NE(model.Reveal(fits + "\\inside.txt"), nullptr);
    // The longer folder is still found in its parent; only its own listing comes back empty.
    DiskTreeNode* longer = Node(tooLong);
    model.Fill(longer);
    EXPECT_TRUE(longer->children.empty());
}

}  // namespace
}  // namespace zorva::ui
