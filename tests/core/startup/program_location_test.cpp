// tests/core/startup/program_location_test.cpp
#include <gtest/gtest.h>

#include "core/startup/exit_code.h"
#include "core/startup/platform_kind.h"
#include "core/startup/program_location.h"

namespace zorva {
namespace {

// The folder keeps its trailing backslash, and the root is the drive letter with its backslash.
TEST(SplitModulePath, DriveLetterPathGivesFolderAndDriveRoot)
{
    ProgramLocation location;
    ASSERT_TRUE(SplitModulePath("C:\\Program Files\\Zorva\\zorva32w.exe", &location));
    EXPECT_EQ("C:\\Program Files\\Zorva\\", location.folder);
    EXPECT_EQ("C:\\", location.root);
}

// For a UNC path, the root is the server and the share, each with a trailing backslash.
TEST(SplitModulePath, UncPathGivesShareRoot)
{
    ProgramLocation location;
    ASSERT_TRUE(SplitModulePath("\\\\srv\\share\\dir\\zorva32w.exe", &location));
    EXPECT_EQ("\\\\srv\\share\\dir\\", location.folder);
    EXPECT_EQ("\\\\srv\\share\\", location.root);
}

// The cases are a bare file name, a server with no share, a share with no file, an empty server
// name and an empty share name. On failure the "keep" values must survive, so nothing is
// half-written.
TEST(SplitModulePath, MalformedPathsFailAndLeaveTheResultUntouched)
{
    for (const char* path : {"zorva32w.exe", "\\\\srv", "\\\\srv\\share", "\\\\\\share\\x.exe", "\\\\srv\\\\x.exe"}) {
        ProgramLocation location{"keep", "keep"};
        EXPECT_FALSE(SplitModulePath(path, &location)) << path;
        EXPECT_EQ("keep", location.folder) << path;
        EXPECT_EQ("keep", location.root) << path;
    }
}

// The first argument 0 or 1 gives 3 whatever the second is. With 2, the second argument 4 or above
// gives 4 and 3 gives 0.
TEST(PlatformKindFor, NineXIsThreeNtFromFourIsFourOlderNtIsRefused)
{
    EXPECT_EQ(3, PlatformKindFor(1, 4));
    EXPECT_EQ(3, PlatformKindFor(0, 3));
    EXPECT_EQ(4, PlatformKindFor(2, 4));
    EXPECT_EQ(4, PlatformKindFor(2, 10));
    EXPECT_EQ(0, PlatformKindFor(2, 3));
}

TEST(ExitCode, KeepsDetectionAndErrorBitsOnly)
{
    // One infected file that was cured (0x1 | 0x8) and one unreadable file (0x20).
    EXPECT_EQ(0x21u, ExitCodeFromResultMask(0x1 | 0x8 | 0x20));
    // Cannot-cure, deleted, moved, renamed and ignored bits never show.
    EXPECT_EQ(0x1u, ExitCodeFromResultMask(0x1 | 0x10 | 0x200 | 0x400 | 0x800 | 0x4000000));
    // With every bit set, the result is the full kept mask: 0x1, 0x2, 0x4, 0x20, 0x40, 0x80,
    // 0x2000, 0x4000 and 0x10000.
    EXPECT_EQ(0x160E7u, ExitCodeFromResultMask(0xFFFFFFFFu));
}

}  // namespace
}  // namespace zorva
