// tests/common/path_rules_test.cpp
#include <gtest/gtest.h>

#include "common/path_rules.h"

namespace zorva {
namespace {

// A drive letter, with or without a backslash, gives "X:\" in the input's case. A server with its
// share gives a trailing backslash even when the input has none. A non-letter drive, a lone
// server, a rooted or relative path and the empty path give "".
TEST(PathRules, RootIsADriveLetterOrAServerWithItsShare)
{
    struct Case {
        const char* path;
        const char* root;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", "C:\\"},
        {"c:", "c:\\"},
        {"C:b.txt", "C:\\"},
        {"1:\\x", ""},
        {"\\\\srv\\share\\dir\\f", "\\\\srv\\share\\"},
        {"\\\\srv\\share", "\\\\srv\\share\\"},
        {"\\\\srv", ""},
        {"\\\\", ""},
        {"\\x", ""},
        {"dir\\x", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootOf(c.path), c.root) << c.path;
}

// The split uses the last separator of either kind, and the folder excludes it: "C:\b.txt" gives
// the folder "C:". A trailing separator leaves an empty name, and a path with none leaves an empty
// folder.
TEST(PathRules, FolderAndNameSplitAtTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", "C:\\a", "b.txt"},
        {"C:\\b.txt", "C:", "b.txt"},
        {"C:/a\\b/c.exe", "C:/a\\b", "c.exe"},
        {"\\\\srv\\share\\f", "\\\\srv\\share", "f"},
        {"C:\\a\\", "C:\\a", ""},
        {"\\b", "", "b"},
        {"b.txt", "", "b.txt"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    }
}

// The result is an index into the whole path: "C:\a\b.tar.gz" has its last dot at 10. A dot before
// the last separator of either kind is ignored, while a leading dot (0) or a trailing dot (4)
// still counts.
TEST(PathRules, TheExtensionStartsAtTheLastDotOfTheName)
{
    constexpr size_t kNone = std::string_view::npos;
    struct Case {
        const char* path;
        size_t dot;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", 6},
        {"C:\\a\\b.tar.gz", 10},
        {"C:\\my.dir\\file", kNone},  // a dot in a folder starts no extension
        {"C:\\my.dir/file", kNone},
        {"hosts", kNone},
        {".profile", 0},
        {"name.", 4},
        {"", kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionDotOf(c.path), c.dot) << c.path;
}

}  // namespace
}  // namespace zorva
