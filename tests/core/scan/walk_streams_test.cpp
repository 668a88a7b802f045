// tests/core/scan/walk_streams_test.cpp
// Named streams: each one an object of its own on a volume that has them,
// none elsewhere, the growing list buffer, a list that never fits or does
// not hold together, and names that would make a path too long.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/scan/scan_thread_base.h"
#include "core/scan/walk_fixture.h"

namespace zorva::scan::test {
namespace {

// streamRoots marks the volume "c:\" as having streams. Each stream becomes its own object: the
// path is the owner plus ":name" with ":$DATA" removed, and the size is that stream's own size. A
// folder's streams are scanned as well.
TEST(ScanWalk, TwoNamedStreamsMakeThreeObjectsOnAStreamVolume)
{
    JobRun run;
    run.files.streamRoots["c:\\"] = 1;
    run.files.AddFolder("C:\\t");
    FakeFileSystem::Node& file = run.files.AddFile("C:\\t\\doc.txt", "12345");
    file.streams = {{":Zone.Identifier:$DATA", 26}, {":extra:$DATA", 7}};
    FakeFileSystem::Node& folder = run.files.AddFolder("C:\\t\\sub");
    folder.streams = {{":folderstream:$DATA", 3}};
    run.Run({"C:\\t"});
    EXPECT_EQ(run.handler.scanned,
              (std::vector<std::pair<std::string, uint64_t>>{{"C:\\t\\doc.txt", 5},
                                                             {"C:\\t\\doc.txt:Zone.Identifier", 26},
                                                             {"C:\\t\\doc.txt:extra", 7},
                                                             {"C:\\t\\sub:folderstream", 3}}));
    // Two objects sit under the same root but the volume is asked only once, so the answer is
    // reused.
    EXPECT_EQ(run.files.streamSupportQueries, 1) << "the answer is kept per root";
}

TEST(ScanWalk, StreamsAreNotListedWhereTheVolumeHasNone)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\doc.txt").streams = {{":s:$DATA", 1}};
    run.Run({"C:\\t"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\doc.txt"}));
    // No buffer sizes are recorded, so the stream listing is never even attempted on such a
    // volume.
    EXPECT_TRUE(run.files.bufferSizes.empty());
}

TEST(ScanWalk, TheStreamBufferGrowsBy16KWhileTooSmall)
{
    JobRun run;
    run.files.streamRoots["c:\\"] = 1;
    // The padding makes the list need more than 32768 bytes. The buffer starts at 16384 and grows
    // by 16384 each time, reaching 49152 before the list fits.
    run.files.padding = 40000;
    run.files.AddFile("C:\\doc.txt").streams = {{":s:$DATA", 1}};
    run.Run({"C:\\doc.txt"});
    EXPECT_EQ(run.files.bufferSizes, (std::vector<size_t>{16384, 32768, 49152}));
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\doc.txt", "C:\\doc.txt:s"}));
}

TEST(ScanWalk, AStreamListThatNeverFitsIsGivenUp)
{
    JobRun run;
    run.files.streamRoots["c:\\"] = 1;
    // A gigabyte of padding never fits. Growth stops at or below kStreamBufferLimit, and only the
    // file itself is scanned.
    run.files.padding = size_t{1} << 30;
    run.files.AddFile("C:\\doc.txt").streams = {{":s:$DATA", 1}};
    run.Run({"C:\\doc.txt"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\doc.txt"}));
    ASSERT_FALSE(run.files.bufferSizes.empty());
    EXPECT_LE(run.files.bufferSizes.back(), kStreamBufferLimit);
}

TEST(ScanWalk, AnInconsistentStreamListIsLoggedAndEndsTheListing)
{
    JobRun run;
    run.files.streamRoots["c:\\"] = 1;
    FakeFileSystem::Node& file = run.files.AddFile("C:\\doc.txt");
    file.streams = {{":first:$DATA", 1}, {":second:$DATA", 1}};
    file.corruptStreams = true;
    run.Run({"C:\\doc.txt"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\doc.txt"}));
    EXPECT_NE(run.sink.log.find("C:\\doc.txt:???"), std::string::npos) << run.sink.log;
}

TEST(ScanWalk, StreamNamesThatWouldMakeAPathOf260OrMoreAreLeftOut)
{
    JobRun run;
    run.files.streamRoots["c:\\"] = 1;
    const std::string name(240, 'n');
    // "C:\" plus 240 characters is 243. The 15-character stream gives 259 characters and is kept,
    // while the 30-character one gives 274 and is left out.
    run.files.AddFile("C:\\" + name).streams = {{":" + std::string(15, 's') + ":$DATA", 1},
                                                 {":" + std::string(30, 'l') + ":$DATA", 1}};
    run.Run({"C:\\" + name});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\" + name, "C:\\" + name + ":" + std::string(15, 's')}));
}

}  // namespace
}  // namespace zorva::scan::test
