// tests/core/scan/walk_order_test.cpp
// The object walk's order and paths: files before subfolders, relative
// objects, the scan-path header, junction cycles, over-long paths, folders
// that cannot be walked, short names, paging files, and stop with NS.
#include <gtest/gtest.h>

#include <string>

#include "core/scan/scan_thread.h"
#include "core/scan/walk_fixture.h"

namespace zorva::scan::test {
namespace {

// The fake listing interleaves files and folders. The expected order shows all files of C:\t
// first, then each subfolder's contents in listing order.
TEST(ScanWalk, FilesOfAFolderComeBeforeItsSubfoldersWhateverTheListingOrder)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    run.files.AddFolder("C:\\t\\sub");
    run.files.AddFile("C:\\t\\sub\\inner.txt");
    run.files.AddFile("C:\\t\\a.txt");
    run.files.AddFolder("C:\\t\\sub2");
    run.files.AddFile("C:\\t\\sub2\\z.txt");
    run.files.AddFile("C:\\t\\b.txt");
    run.Run({"C:\\t"});
    EXPECT_EQ(run.handler.Paths(),
              (Paths{"C:\\t\\a.txt", "C:\\t\\b.txt", "C:\\t\\sub\\inner.txt", "C:\\t\\sub2\\z.txt"}));
}

TEST(ScanWalk, SubfoldersAreEnteredOnlyWhenScanSubDirectoriesIsOn)
{
    for (int subdirectories : {0, 1}) {
        JobRun run;
        run.job.scan.ScanSubDirectories = subdirectories;
        run.files.AddFolder("C:\\t");
        run.files.AddFile("C:\\t\\a.txt");
        run.files.AddFolder("C:\\t\\sub");
        run.files.AddFile("C:\\t\\sub\\b.txt");
        run.Run({"C:\\t"});
        // With 0 the file inside sub must not be scanned at all. Only the top folder's own files
        // count.
        const Paths expected = subdirectories ? Paths{"C:\\t\\a.txt", "C:\\t\\sub\\b.txt"} : Paths{"C:\\t\\a.txt"};
        EXPECT_EQ(run.handler.Paths(), expected);
    }
}

TEST(ScanWalk, TheScanPathHeaderIsLoggedBetweenRules)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    run.Run({"C:\\t"});
    // The header sits between two rules of 77 dashes each, and each line ends with a newline.
    const std::string rule(77, '-');
    EXPECT_NE(run.sink.log.find(rule + "\n[Scan path] C:\\t\n" + rule + "\n"), std::string::npos) << run.sink.log;
}

TEST(ScanWalk, RelativeObjectsAreMadeAbsoluteAndSlashesBecomeBackslashes)
{
    JobRun run;
    run.files.AddFolder("C:\\work");
    run.files.AddFolder("C:\\work\\src");
    run.files.AddFile("C:\\work\\src\\m.c");
    // "src" is expected to resolve under C:\work, and the forward-slash path names the same file.
    // The file is scanned twice because nothing merges objects that name the same file.
    run.Run({"src", "C:/work/src/m.c"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\work\\src\\m.c", "C:\\work\\src\\m.c"}));
}

TEST(ScanWalk, JunctionCyclesAreLoggedAndSkippedAndTheWalkGoesOn)
{
    struct Case {
        const char* name;
        const char* substitute;
        bool cycled;
    };
    const Case cases[] = {
        {"up", "\\??\\C:\\t", true},            // points at its own parent
        {"self", "\\??\\C:\\T\\SELF", true},    // points at itself, other case
        {"sibling", "\\??\\C:\\other", false},  // elsewhere: walked
        {"prefix", "\\??\\C:\\t\\pre", false},  // "C:\t\pre" is not a folder above "C:\t\prefix"
    };
    for (const Case& c : cases) {
        JobRun run;
        run.files.AddFolder("C:\\t");
        run.files.AddFile("C:\\t\\a.txt");
        FakeFileSystem::Node& junction = run.files.AddFolder(std::string("C:\\t\\") + c.name);
        junction.attributes |= kAttributeReparsePoint;
        junction.junction = c.substitute;
        run.files.AddFile(std::string("C:\\t\\") + c.name + "\\in.txt");
        // zz comes after the junction in the listing, so its file proves the walk goes on past a
        // skipped junction.
        run.files.AddFolder("C:\\t\\zz");
        run.files.AddFile("C:\\t\\zz\\last.txt");
        run.Run({"C:\\t"});
        const std::string line = std::string("C:\\t\\") + c.name + " - cycled path, skipped\n";
        EXPECT_EQ(run.sink.log.find(line) != std::string::npos, c.cycled) << c.name << "\n" << run.sink.log;
        Paths expected{"C:\\t\\a.txt"};
        if (!c.cycled)
            expected.push_back(std::string("C:\\t\\") + c.name + "\\in.txt");
        expected.push_back("C:\\t\\zz\\last.txt");
        EXPECT_EQ(run.handler.Paths(), expected) << c.name;
    }
}

// j2's target differs from j1's only in case, so entering j2 would repeat j1's target. g.txt is
// still scanned but f.txt is not.
TEST(ScanWalk, AJunctionWithTheTargetOfAJunctionAboveItIsACycle)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    FakeFileSystem::Node& outer = run.files.AddFolder("C:\\t\\j1");
    outer.attributes |= kAttributeReparsePoint;
    outer.junction = "\\??\\D:\\target";
    FakeFileSystem::Node& inner = run.files.AddFolder("C:\\t\\j1\\j2");
    inner.attributes |= kAttributeReparsePoint;
    inner.junction = "\\??\\d:\\TARGET";
    run.files.AddFile("C:\\t\\j1\\j2\\f.txt");
    run.files.AddFile("C:\\t\\j1\\g.txt");
    run.Run({"C:\\t"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\j1\\g.txt"}));
    EXPECT_NE(run.sink.log.find("C:\\t\\j1\\j2 - cycled path, skipped\n"), std::string::npos);
}

// "C:\t\" plus 250 characters makes a 255-character folder that is still walked. Adding "\more"
// gives exactly 260 characters, which is skipped.
TEST(ScanWalk, FoldersOf260CharactersOrMoreAreSkippedWithALogLine)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    const std::string deepName(250, 'd');
    run.files.AddFolder("C:\\t\\" + deepName);
    // Out of the ANSI calls' reach and without a short name: skipped, not fatal.
    run.files.AddFolder("C:\\t\\" + deepName + "\\more").unreachableLongName = true;
    run.files.AddFile("C:\\t\\" + deepName + "\\more\\x.txt");
    const std::string longFile(200, 'f');
    run.files.AddFile("C:\\t\\" + deepName + "\\" + longFile);  // 455 characters: a file may be that long
    run.files.AddFile("C:\\t\\z.txt");
    const std::string tooLongObject = "C:\\t\\" + deepName + "\\more";
    // The too-long folder is also given as an object of its own. This checks that the object path
    // gets the same length check as the walk.
    run.Run({"C:\\t", tooLongObject});
    // z.txt, a file of C:\t, comes before the long file inside the subfolder, following the
    // files-before-subfolders order.
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\z.txt", "C:\\t\\" + deepName + "\\" + longFile}));
    EXPECT_NE(run.sink.log.find(tooLongObject + " - path too long, skipped\n"), std::string::npos);
    // Both the walk and the object log it; both count as done.
    size_t lines = 0;
    // Counts every occurrence of the message, moving one character past each match.
    for (size_t at = run.sink.log.find("path too long"); at != std::string::npos;
         at = run.sink.log.find("path too long", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
    EXPECT_EQ(run.window.done, (Paths{"C:\\t", tooLongObject}));
}

TEST(ScanWalk, AFolderThatCannotBeListedIsReportedAndTheJobGoesOn)
{
    struct Case {
        const char* shortName;
    };
    const Case cases[] = {
        {""},          // no short name
        {"BROKEN~1"},  // the short name fails too
    };
    for (const Case& c : cases) {
        JobRun run;
        run.files.AddFolder("C:\\t");
        run.files.AddFile("C:\\t\\a.txt");
        // The second argument is the folder's short name. An empty one means there is none to fall
        // back on.
        FakeFileSystem::Node& broken = run.files.AddFolder("C:\\t\\broken", c.shortName);
        broken.unlistable = true;
        run.files.AddFolder("C:\\t\\later");
        run.files.AddFile("C:\\t\\later\\b.txt");
        run.files.AddFolder("C:\\u");
        run.files.AddFile("C:\\u\\c.txt");
        run.Run({"C:\\t", "C:\\u"});
        EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\a.txt", "C:\\t\\later\\b.txt", "C:\\u\\c.txt"})) << c.shortName;
        EXPECT_NE(run.sink.log.find("C:\\t\\broken - read error\n"), std::string::npos) << run.sink.log;
        // The read error is carried in the run result through addRunResult, not as an extra
        // controller status.
        EXPECT_EQ(run.runResult & 0x20, 0x20) << "the run carries the read error";
        // Only the begin and end statuses arrive. A folder that cannot be read does not end the
        // job early.
        const std::vector<int> statuses{notify::kControllerScanBegins, notify::kControllerScanEnds};
        EXPECT_EQ(run.controller.statuses, statuses);
    }
}

TEST(ScanWalk, AnObjectFolderThatCannotBeListedIsReportedAndTheNextObjectScanned)
{
    JobRun run;
    run.files.AddFolder("C:\\t").unlistable = true;
    run.files.AddFolder("C:\\u");
    run.files.AddFile("C:\\u\\c.txt");
    run.Run({"C:\\t", "C:\\u"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\u\\c.txt"}));
    EXPECT_NE(run.sink.log.find("C:\\t - read error\n"), std::string::npos) << run.sink.log;
    EXPECT_EQ(run.runResult & 0x20, 0x20);
}

// Both long names are unreachable, so each object is only found through its short name. The lookup
// of "other folder" ignores case. absent.txt yields no scan and no error stops the job.
TEST(ScanWalk, AMissingObjectIsFoundUnderItsShortNameOrProducesNothing)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    FakeFileSystem::Node& file = run.files.AddFile("C:\\t\\Long Name Here.txt", "abc", "LONGNA~1.TXT");
    file.unreachableLongName = true;
    FakeFileSystem::Node& folder = run.files.AddFolder("C:\\t\\Other Folder", "OTHERF~1");
    folder.unreachableLongName = true;
    run.files.AddFile("C:\\t\\Other Folder\\in.txt");
    run.Run({"C:\\t\\Long Name Here.txt", "C:\\t\\other folder", "C:\\t\\absent.txt"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\LONGNA~1.TXT", "C:\\t\\OTHERF~1\\in.txt"}));
    // 3 is the length of the file's content "abc", so the size comes from the file reached under
    // its short name.
    EXPECT_EQ(run.handler.scanned[0].second, 3u);
}

TEST(ScanWalk, AFileWhoseLongNameCannotBeReachedIsScannedUnderItsShortName)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\odd?name.txt", "x", "ODDNAM~1.TXT").unreachableLongName = true;
    run.files.AddFile("C:\\t\\plain.txt", "x", "PLAIN~1.TXT");
    run.Run({"C:\\t"});
    // plain.txt also has a short name, but its long name is reachable, so it is scanned under the
    // long name. The short name is only a fallback.
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\ODDNAM~1.TXT", "C:\\t\\plain.txt"}));
}

TEST(ScanWalk, ANameBeyondTheAnsiCodePageIsReachedUnderItsShortNameNotUnderWhatTheListingShows)
{
    JobRun run;
    run.job.showProgressBar = true;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\S.com", "plain");
    // A Greek capital sigma: shown as a look-alike, the listed name would
    // name the other file.
    run.files.AddFile("C:\\t\\<sigma>.com", "greek", "_~~~~R42.COM").listedAs = "S.com";
    // Cyrillic, a folder: shown with '?', which names nothing.
    run.files.AddFolder("C:\\t\\<cyrillic>", "____~STR").listedAs = "????";
    run.files.AddFile("C:\\t\\<cyrillic>\\in.txt");
    // Without a short name the shown name is all there is.
    run.files.AddFile("C:\\t\\<arabic>.txt").listedAs = "???.txt";
    run.Run({"C:\\t"});
    // A file with a short name is scanned under that short name, and the folder's file under the
    // folder's short name. The Arabic file, which has none, keeps its listed name. Files come
    // first, then the folder.
    EXPECT_EQ(run.handler.Paths(),
              (Paths{"C:\\t\\S.com", "C:\\t\\_~~~~R42.COM", "C:\\t\\???.txt", "C:\\t\\____~STR\\in.txt"}));
    // The pre-count finds the folder's file too.
    ASSERT_FALSE(run.window.ranges.empty());
    EXPECT_EQ(run.window.ranges.front(), 4u);
}

TEST(ScanWalk, PagingFilesAreSkipped)
{
    JobRun run;
    // The paging file is given with a lower-case drive and an upper-case name. It is still
    // recognised, so the match ignores case.
    run.files.pagingFile = "c:\\PAGEFILE.SYS";
    run.files.AddFile("C:\\pagefile.sys");
    run.files.AddFile("C:\\boot.ini");
    run.Run({"C:\\"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\boot.ini"}));
}

TEST(ScanWalk, AStopRequestEndsTheJobUnlessNotStoppable)
{
    // stopAfterScans 2 asks for a stop after two files. A stoppable job scans 2 of the 5 files,
    // while a not-stoppable job ignores the request and scans all 5. Both still end with the
    // ScanEnds status.
    for (bool notStoppable : {false, true}) {
        JobRun run;
        run.job.notStoppable = notStoppable;
        run.stopAfterScans = 2;
        run.files.AddFolder("C:\\t");
        for (const char* name : {"a", "b", "c", "d"})
            run.files.AddFile(std::string("C:\\t\\") + name);
        run.files.AddFolder("C:\\u");
        run.files.AddFile("C:\\u\\e");
        run.Run({"C:\\t", "C:\\u"});
        EXPECT_EQ(run.handler.scanned.size(), notStoppable ? 5u : 2u) << notStoppable;
        EXPECT_EQ(run.controller.statuses.back(), notify::kControllerScanEnds);
    }
}

TEST(PathHelpers, FolderAndLastComponent)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* root;
    };
    // Each case gives the expected folder and root. A drive-relative path such as "C:b.txt" gets
    // "C:\" as its folder. A UNC root keeps the server and share plus a trailing backslash, and a
    // folder that is the share root keeps that backslash too.
    const Case cases[] = {
        {"C:\\a\\b.txt", "C:\\a", "C:\\"},
        {"C:\\b.txt", "C:\\", "C:\\"},
        {"C:b.txt", "C:\\", "C:\\"},
        {"\\\\srv\\share\\dir\\*.exe", "\\\\srv\\share\\dir", "\\\\srv\\share\\"},
        {"\\\\srv\\share\\*.exe", "\\\\srv\\share\\", "\\\\srv\\share\\"},
        {"\\\\srv\\share", "\\\\srv\\share", "\\\\srv\\share\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(RootOf(c.path), c.root) << c.path;
    }
    // A share's name is not a mask component.
    EXPECT_EQ(LastComponentStart("\\\\srv\\sh*re"), std::string("\\\\srv\\sh*re").size());
}

}  // namespace
}  // namespace zorva::scan::test
