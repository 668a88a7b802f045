// tests/common/scan_object_list_test.cpp
// Taking single paths out of the scan object list and asking for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scan_object_list.h"

namespace zorva {
namespace {

using Paths = std::vector<std::string>;

// Remove returns how many entries it took. "C:\a" and "c:\A" both match, while "C:\a\b" stays
// because whole paths are compared. Removing again takes nothing and leaves the list unchanged.
TEST(ScanObjectListTest, RemoveTakesEveryEqualPathIgnoringCaseAndKeepsTheOrder)
{
    ScanObjectList list;
    list.Replace({"C:\\a", "D:\\b", "c:\\A", "C:\\a\\b"});
    EXPECT_EQ(list.Remove("C:\\A"), 2u);
    EXPECT_EQ(list.Snapshot(), (Paths{"D:\\b", "C:\\a\\b"}));
    EXPECT_EQ(list.Remove("C:\\a"), 0u);
    EXPECT_EQ(list.Snapshot(), (Paths{"D:\\b", "C:\\a\\b"}));
}

// Neither a shorter path ("C:\Data") nor a longer one ("File.txt2") matches, and the empty path is
// never contained. Removing with another case empties the one-entry list.
TEST(ScanObjectListTest, ContainsComparesWholePathsIgnoringCase)
{
    ScanObjectList list;
    list.Add("C:\\Data\\File.txt");
    struct Case {
        const char* path;
        bool contained;
    } cases[] = {{"C:\\Data\\File.txt", true},
                 {"c:\\data\\file.TXT", true},
                 {"C:\\Data", false},
                 {"C:\\Data\\File.txt2", false},
                 {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(list.Contains(c.path), c.contained) << c.path;
    list.Remove("C:\\DATA\\FILE.TXT");
    EXPECT_FALSE(list.Contains("C:\\Data\\File.txt"));
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace zorva
