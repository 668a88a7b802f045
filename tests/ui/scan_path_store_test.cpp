// tests/ui/scan_path_store_test.cpp
// Store and Restore of the scan object list on the in-memory registry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/app_profile.h"
#include "config/fake_settings_platform.h"
#include "ui/scan_path_store.h"

namespace zorva::ui {
namespace {

using Paths = std::vector<std::string>;
using config::RegistryRoot;

// Runs StoreScanQueue, RestoreScanQueue and HasStoredScanPaths against an in-memory settings
// platform that SetUp installs and TearDown removes, so no real registry is touched. Paths are
// stored as string values under the application key plus ScanPaths, one per queued entry in queue
// order starting at Path0. Restore hands RestoreScanQueue an existence check over the existing set
// and a callback that records each marked path, so a test controls which stored paths survive and
// sees the order they are marked in.
class ScanPathStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config::SetSettingsPlatform(&platform);
        config::SetApplicationRegistryRoot(config::kRegistryCompany);
    }
    void TearDown() override { config::SetSettingsPlatform(nullptr); }

    std::string Key() const { return config::ApplicationRegistryPath() + "\\ScanPaths"; }

    bool Restore()
    {
        return RestoreScanQueue(
            &queue, [this](const std::string& path) { return existing.count(path) != 0; },
            [this](const std::string& path) { marked.push_back(path); });
    }

    config::testing::FakeSettingsPlatform platform;
    std::set<std::string> existing;
    ScanObjectList queue;
    Paths marked;
};

TEST_F(ScanPathStoreTest, RestoreWithoutStoredPathsAddsNothingAndClearsTheFlag)
{
    EXPECT_FALSE(Restore());
    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(marked.empty());
    EXPECT_FALSE(HasStoredScanPaths());
}

TEST_F(ScanPathStoreTest, StoredPathsComeBackMarkedAndQueuedWhenTheyStillExist)
{
    queue.Replace({"C:\\one", "D:\\two words", "E:\\gone"});
    EXPECT_TRUE(StoreScanQueue(queue));
    std::string value;
    // Values are numbered from Path0 in queue order, so Path1 holds the second entry.
    ASSERT_TRUE(platform.GetString(RegistryRoot::kCurrentUser, Key(), "Path1", &value));
    EXPECT_EQ(value, "D:\\two words");
    EXPECT_TRUE(HasStoredScanPaths());

    queue.Clear();
    existing = {"C:\\one", "D:\\two words"};
    // Only paths the existence check accepts are queued and marked, in their stored order, so the
    // missing third path is dropped.
    EXPECT_TRUE(Restore());
    EXPECT_EQ(queue.Snapshot(), (Paths{"C:\\one", "D:\\two words"}));
    EXPECT_EQ(marked, (Paths{"C:\\one", "D:\\two words"}));

    // A path that no longer exists still counts as stored.
    existing.clear();
    queue.Clear();
    marked.clear();
    EXPECT_TRUE(Restore());
    EXPECT_TRUE(queue.Empty());
}

TEST_F(ScanPathStoreTest, StoringAnEmptyQueueForgetsThePathsStoredBefore)
{
    queue.Replace({"C:\\one", "C:\\two"});
    StoreScanQueue(queue);
    queue.Replace({"C:\\three"});
    StoreScanQueue(queue);
    std::string value;
    // Storing the one-entry queue removed the Path1 left by the two-entry queue rather than
    // leaving it behind.
    EXPECT_FALSE(platform.GetString(RegistryRoot::kCurrentUser, Key(), "Path1", &value));
    ASSERT_TRUE(platform.GetString(RegistryRoot::kCurrentUser, Key(), "Path0", &value));
    EXPECT_EQ(value, "C:\\three");

    queue.Clear();
    // An empty queue stores nothing, makes StoreScanQueue return false and clears the stored-paths
    // flag.
    EXPECT_FALSE(StoreScanQueue(queue));
    EXPECT_FALSE(HasStoredScanPaths());
}

TEST_F(ScanPathStoreTest, ValuesWhoseNameOrPathDoNotFitAreSkipped)
{
    const std::string longestPath = "C:\\" + std::string(257, 'p');  // 260 bytes and its terminator
    const std::string tooLongPath = longestPath + "q";
    // A 63-character value name is the longest that is read; one character more and the value is
    // skipped, even though its path exists.
    const std::string longestName(63, 'n');
    struct Value {
        std::string name;
        std::string path;
    } const values[] = {{"Path0", tooLongPath},
                        {"Path1", longestPath},
                        {longestName + "x", "C:\\a"},
                        {longestName, "C:\\named"},
                        {"Path4", "C:\\short"}};
    for (const Value& value : values) {
        platform.PutString(RegistryRoot::kCurrentUser, Key(), value.name, value.path);
        existing.insert(value.path);
    }
    // Every path is in existing, so only the length limits decide what is skipped; a value name
    // need not follow the PathN pattern to be restored.
    EXPECT_TRUE(Restore());
    EXPECT_EQ(queue.Snapshot(), (Paths{longestPath, "C:\\named", "C:\\short"}));
}

}  // namespace
}  // namespace zorva::ui
