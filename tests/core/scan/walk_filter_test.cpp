// tests/core/scan/walk_filter_test.cpp
// The walk's filters and exclusions: the object's own mask, the excluded
// paths and files and the explicit object, the content check, each filter
// mode, container members, the mask matchers and the exclusion rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/main_settings.h"
#include "core/scan/exclusions.h"
#include "core/scan/file_filter.h"
#include "core/scan/walk_fixture.h"
#include "util/lists/mask_match.h"
#include "util/lists/zv_string_list.h"

namespace zorva::scan::test {
namespace {

TEST(ScanWalk, AMaskInTheObjectSelectsFilesWhateverScanFilesSays)
{
    struct Case {
        int scanFiles;
        int subdirectories;
        Paths expected;
    };
    const Case cases[] = {
        {config::kScanAllFiles, 1, {"C:\\t\\a.txt", "C:\\t\\sub\\c.TXT"}},
        {config::kScanByFileType, 0, {"C:\\t\\a.txt"}},  // TXT is not among the default types
        {config::kScanByFormat, 1, {"C:\\t\\a.txt", "C:\\t\\sub\\c.TXT"}},
    };
    for (const Case& c : cases) {
        JobRun run;
        run.job.scan.ScanFiles = c.scanFiles;
        run.job.scan.ScanSubDirectories = c.subdirectories;
        run.files.AddFolder("C:\\t");
        run.files.AddFile("C:\\t\\a.txt");
        run.files.AddFile("C:\\t\\b.exe", "MZ");
        run.files.AddFolder("C:\\t\\sub");
        run.files.AddFile("C:\\t\\sub\\c.TXT");
        run.files.AddFile("C:\\t\\sub\\d.doc");
        // The "*.txt" mask picks a.txt, and sub\c.TXT when subfolders are on, whatever the mode;
        // d.doc is never taken.
        run.Run({"C:\\t\\*.txt", "C:\\t\\b.exe"});
        Paths expected = c.expected;
        expected.push_back("C:\\t\\b.exe");  // the next object has no mask of its own
        EXPECT_EQ(run.handler.Paths(), expected) << "ScanFiles " << c.scanFiles;
        // The object's mode does not outlive it: the next object is filtered as before.
    }
}

TEST(ScanWalk, StarDotStarInTheObjectTakesEveryFileAndTheModeComesBackAfterwards)
{
    JobRun run;
    run.job.scan.ScanFiles = config::kScanByFileType;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\README");
    run.files.AddFolder("C:\\u");
    run.files.AddFile("C:\\u\\notes.txt");
    run.files.AddFile("C:\\u\\tool.exe");
    run.Run({"C:\\t\\*.*", "C:\\u"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\README", "C:\\u\\tool.exe"}));
}

TEST(ScanWalk, ExcludedFolderIsSkippedButItsSubfolderNamedAsObjectIsScanned)
{
    JobRun run;
    run.job.scan.ExcludePathsExpanded.AppendString("C:\\data\\skip");
    run.files.AddFolder("C:\\data");
    run.files.AddFile("C:\\data\\keep.txt");
    run.files.AddFolder("C:\\data\\skip");
    run.files.AddFile("C:\\data\\skip\\hidden.txt");
    run.files.AddFolder("C:\\data\\skip\\inner");
    run.files.AddFile("C:\\data\\skip\\inner\\wanted.txt");
    run.Run({"C:\\data", "C:\\data\\skip\\inner"});
    // hidden.txt goes with its excluded folder, while inner\wanted.txt, named as its own object,
    // is scanned.
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\data\\keep.txt", "C:\\data\\skip\\inner\\wanted.txt"}));
    EXPECT_EQ(run.sink.log.find("excluded"), std::string::npos) << "folders are skipped silently";
}

TEST(ScanWalk, ExcludedFilesAreSkippedInTheWalkAndReportedWhenNamedInsideAnExcludedFolder)
{
    JobRun run;
    run.job.scan.ExcludeFiles.AppendString("*.log");
    // A path entry ending in "*" excludes names that begin with "private", so private.doc is
    // dropped; "*.log" takes trace.LOG regardless of case.
    run.job.scan.ExcludePathsExpanded.AppendString("C:\\t\\private*");
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\a.txt");
    run.files.AddFile("C:\\t\\trace.LOG");
    run.files.AddFile("C:\\t\\private.doc");
    // The second object is spelled trace.log, and that spelling is what the handler is expected to
    // get.
    run.Run({"C:\\t", "C:\\t\\trace.log"});
    // The file named as an object is the top-level object: never excluded.
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\a.txt", "C:\\t\\trace.log"}));
}

TEST(ScanWalk, AnExplicitObjectIsExemptFromExclusionsExceptTheListFileItself)
{
    struct Case {
        const char* entry;
        const char* listFile;
        bool scanned;
    };
    const Case cases[] = {
        {"C:\\t", "", true},          // below an excluded folder whose text it contains
        {"C:\\T\\D\\*", "", true},    // matched by a wildcard entry: still chosen on purpose
        {"C:\\t\\d\\x.doc", "", true}, // named by an entry: the same
        {"", "C:\\t\\d\\objects.lst", true},  // named by a list file lying beside it
        {"", "C:\\t\\d\\x.doc", false},       // the list file itself
    };
    for (const Case& c : cases) {
        JobRun run;
        if (*c.entry)
            run.job.scan.ExcludePathsExpanded.AppendString(c.entry);
        run.job.listFile = c.listFile;
        run.files.AddFolder("C:\\t");
        run.files.AddFolder("C:\\t\\d");
        run.files.AddFile("C:\\t\\d\\x.doc");
        // Each case names x.doc as the only object; only the case where x.doc is the list file
        // itself refuses it and logs the exclusion line.
        run.Run({"C:\\t\\d\\x.doc"});
        EXPECT_EQ(run.handler.scanned.size(), c.scanned ? 1u : 0u) << c.entry << c.listFile;
        const bool logged = run.sink.log.find("C:\\t\\d\\x.doc - path excluded from scanning\n") != std::string::npos;
        EXPECT_EQ(logged, !c.scanned) << run.sink.log;
    }
}

std::vector<uint8_t> Bytes(const std::string& text, size_t at = 0, size_t total = 0)
{
    // The head is at least total bytes, filled with 0x41, with text copied at offset at; e.g.
    // Bytes("ustar", 257) is 262 bytes with the text in the last five.
    std::vector<uint8_t> data(std::max(total, at + text.size()), 0x41);
    std::memcpy(data.data() + at, text.data(), text.size());
    return data;
}

TEST(ContentCheck, SignaturesAndTheSmallFileRules)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        uint64_t size;
        bool scan;
    };
    // The length 4 is given because the literal holds zero bytes, where a plain string literal
    // would end.
    const std::string jet("\x00\x01\x00\x00", 4);
    // Most cases give a 70000-byte size, past the small-file limit, so only a signature can accept
    // them; position matters too: "ustar" counts at 257 but not 256, "-lh" only from the third
    // byte, "<html>" only at the start.
    const Case cases[] = {
        {"MZ", Bytes("MZ"), 70000, true},
        {"ZM", Bytes("ZM"), 70000, true},
        {"TVo", Bytes("TVo"), 70000, true},
        {"TVr", Bytes("TVr"), 70000, true},
        {"TVs", Bytes("TVs"), 70000, false},
        {"zip", Bytes("PK\x03\x04"), 70000, true},
        {"PK00", Bytes("PK00"), 70000, true},
        {"arj", Bytes("\x60\xEA"), 70000, true},
        {"rar", Bytes(std::string("Rar!\x1A\x07\x00", 7)), 70000, true},
        {"rar truncated", Bytes("Rar!\x1A\x07"), 70000, false},
        {"old rar", Bytes("RE~^"), 70000, true},
        {"ole", Bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), 70000, true},
        {"jet", Bytes(jet + "Standard Jet DB"), 70000, true},
        {"jet system", Bytes(jet + "Jet System DB  "), 70000, true},
        {"jet system one blank", Bytes(jet + "Jet System DB X"), 70000, false},
        {"hlp", Bytes(std::string("\x3F\x5F\x03\x00", 4)), 70000, true},
        {"elf", Bytes("\x7F" "ELF"), 70000, true},
        {"pack", Bytes("\x1F\x1E"), 70000, true},
        {"gzip", Bytes("\x1F\x8B"), 70000, true},
        {"1F9E", Bytes("\x1F\x9E"), 70000, true},
        {"compress", Bytes("\x1F\x9D"), 70000, true},
        {"1FA0", Bytes("\x1F\xA0"), 70000, true},
        {"1F other", Bytes("\x1F\x8C"), 70000, false},
        {"tar", Bytes("ustar", 257), 70000, true},
        {"ustar elsewhere", Bytes("ustar", 256), 70000, false},
        {"cab", Bytes("MSCF"), 70000, true},
        {"lha", Bytes("xx-lh5-"), 70000, true},
        {"lzs", Bytes("xx-lz4-"), 70000, true},
        {"-lh at 0", Bytes("-lh5"), 70000, false},
        {"encoded script", Bytes("#@~^"), 70000, true},
        {"utf-16le", Bytes("\xFF\xFE"), 70000, true},
        {"utf-16be", Bytes("\xFE\xFF"), 70000, true},
        {"utf-8", Bytes("\xEF\xBB\xBF"), 70000, true},
        {"BM", Bytes("BM"), 70000, true},
        {"BA", Bytes("BA"), 70000, true},
        {"CI", Bytes("CI"), 70000, true},
        {"CP", Bytes("CP"), 70000, true},
        {"IC", Bytes("IC"), 70000, true},
        {"PT", Bytes("PT"), 70000, true},
        {"chm", Bytes("ITSF"), 70000, true},
        {"SZ", Bytes("SZ"), 70000, true},
        {"7z", Bytes("7z\xBC\xAF\x27\x1C"), 70000, true},
        {"rpm", Bytes("\xED\xAB\xEE\xDB"), 70000, true},
        {"zeros", Bytes(std::string(4, '\0')), 70000, true},
        {"three zeros", Bytes(std::string(3, '\0')), 70000, false},
        {"ar", Bytes("!<arch>"), 70000, true},
        {"0.939000", Bytes("0.939000"), 70000, true},
        {"cpio 1", Bytes("070701"), 70000, true},
        {"cpio 2", Bytes("070702"), 70000, true},
        {"cpio 7", Bytes("070707"), 70000, true},
        {"cpio 3", Bytes("070703"), 70000, false},
        {"binary cpio", Bytes("\xC7\x71"), 70000, true},
        {"binary cpio swapped", Bytes("\x71\xC7"), 70000, true},
        {"20067919", Bytes("\x20\x06\x79\x19"), 70000, true},
        {"CFAD12FEC5", Bytes("\xCF\xAD\x12\xFE\xC5"), 70000, true},
        {"CFAD12FEC4", Bytes("\xCF\xAD\x12\xFE\xC4"), 70000, false},
        {"From", Bytes("FROM someone"), 70000, true},
        {"Return-Path", Bytes("return-path: <a@b>"), 70000, true},
        {"Received", Bytes("Received: by"), 70000, true},
        {"Date", Bytes("DATE: today"), 70000, true},
        {"For", Bytes("for: x"), 70000, true},
        {"MIME", Bytes("Mime-Version: 1.0"), 70000, true},
        {"Message-ID", Bytes("message-id: <1>"), 70000, true},
        {"Content-", Bytes("content-type: text"), 70000, true},
        {"rtf", Bytes("{\\RTF1"), 70000, true},
        {"html", Bytes("<HTML>"), 70000, true},
        {"html later", Bytes(" <html>"), 70000, false},
        {"ActiveMime", Bytes("activemime"), 70000, true},
        {"unknown big", Bytes("\xE9hello"), 70000, false},
        {"E9 small", Bytes("\xE9hello"), 1000, true},
        {"E8", Bytes("\xE8"), 65535, true},
        {"EB", Bytes("\xEB"), 1000, true},
        {"90", Bytes("\x90"), 1000, true},
        {"9C", Bytes("\x9C"), 1000, true},
        {"B0", Bytes("\xB0"), 1000, true},
        {"BF", Bytes("\xBF"), 1000, true},
        {"AF", Bytes("\xAF"), 1000, false},
        {"C0", Bytes("\xC0"), 1000, false},
        {"F0", Bytes("\xF0"), 1000, true},
        {"FFFFFFFF", Bytes("\xFF\xFF\xFF\xFF"), 1000, true},
        {"jpeg", Bytes("\xFF\xD8\xFF"), 1000, false},
        {"text", Bytes("hello"), 1000, false},
        {"E9 one byte over", Bytes("\xE9"), 65536, false},
        {"empty", {}, 0, false},
    };
    // E9 at 1000 bytes and E8 at 65535 are accepted while E9 at 65536 is not, so the small-file
    // rule ends between 65535 and 65536; with no data and size 0, nothing is accepted.
    for (const Case& c : cases)
        EXPECT_EQ(ContentWantsScan(c.size, c.data.data(), c.data.size()), c.scan) << c.what;
}

TEST(FileFilter, EachModeDecidesByItsOwnRule)
{
    config::ZorvaMainSettings settings;  // the default types and masks
    // Clearing first leaves exactly these two user masks in place of the defaults.
    settings.UserMasks.Clear();
    settings.UserMasks.AppendString("*.txt");
    settings.UserMasks.AppendString("read??");
    struct Case {
        int mode;
        const char* objectMask;
        const char* path;
        const char* content;
        bool scan;
    };
    // By file type looks only at the file name's extension, not the folder's
    // ("C:\x.exe\notes.txt") and not the content ("noext" led by MZ); an object mask replaces the
    // user masks, and "*.*" also takes a name with no dot.
    const Case cases[] = {
        {config::kScanAllFiles, "", "C:\\x\\anything.zzz", "", true},
        {config::kScanByFileType, "", "C:\\x\\tool.EXE", "", true},
        {config::kScanByFileType, "", "C:\\x.exe\\notes.txt", "", false},
        {config::kScanByFileType, "", "C:\\x\\noext", "MZ", false},
        {config::kScanByUserMasks, "", "C:\\x\\a.TXT", "", true},
        {config::kScanByUserMasks, "", "C:/x/readme", "", true},
        {config::kScanByUserMasks, "", "C:\\x\\readme.doc", "", false},
        {config::kScanByUserMasks, "*.doc", "C:\\x\\readme.doc", "", true},
        {config::kScanByUserMasks, "*.doc", "C:\\x\\a.txt", "", false},
        {config::kScanByUserMasks, "*.*", "C:\\x\\README", "", true},
        {config::kScanByFormat, "", "C:\\x\\setup.exe", "plain", true},  // a default type
        {config::kScanByFormat, "", "C:\\x\\photo.dat", "MZ\x90", true},
        {config::kScanByFormat, "", "C:\\x\\notes.txt", "plain", false},
    };
    FakeFileSystem files;
    for (const Case& c : cases) {
        FilterRules rules;
        rules.mode = c.mode;
        rules.settings = &settings;
        rules.objectMask = c.objectMask;
        const std::string content = c.content;
        // The reader copies at most length bytes of the case's content and reports the count
        // through got.
        const HeadReader read = [&content](uint8_t* buffer, size_t length, size_t* got) {
            *got = std::min(length, content.size());
            std::memcpy(buffer, content.data(), *got);
            return true;
        };
        // The size passed is the content's length and no head bytes are given, so the filter reads
        // through the reader whenever it needs to look.
        EXPECT_EQ(FilterAccepts(rules, c.path, content.size(), nullptr, 0, read), c.scan)
            << c.mode << " " << c.objectMask << " " << c.path;
    }
}

TEST(FileFilter, ByFormatScansWhenTheHeadCannotBeReadAndUsesDataItIsGiven)
{
    config::ZorvaMainSettings settings;
    FilterRules rules;
    rules.mode = config::kScanByFormat;
    rules.settings = &settings;
    // A failing reader leaves the format unknown, and the file is scanned rather than skipped.
    const HeadReader failing = [](uint8_t*, size_t, size_t*) { return false; };
    EXPECT_TRUE(FilterAccepts(rules, "C:\\x\\notes.txt", 100000, nullptr, 0, failing));
    const uint8_t text[] = {'h', 'i'};
    int reads = 0;
    const HeadReader counting = [&reads](uint8_t*, size_t, size_t* got) {
        ++reads;
        *got = 0;
        return true;
    };
    // Given two bytes of its own, the filter judges "hi" and never calls the reader.
    EXPECT_FALSE(FilterAccepts(rules, "C:\\x\\notes.txt", 2, text, 2, counting));
    EXPECT_EQ(reads, 0);
}

TEST(FileFilter, ContainerMembersUseTheSettingsModeAndTheirOwnData)
{
    config::ZorvaMainSettings settings;
    const uint8_t mz[] = {'M', 'Z', 0};
    const uint8_t text[] = {'h', 'e', 'l', 'l', 'o'};
    struct Case {
        int mode;
        const char* name;
        const uint8_t* data;
        size_t length;
        bool scan;
    };
    const Case cases[] = {
        {config::kScanByFormat, "inner/payload.bin", mz, sizeof mz, true},
        {config::kScanByFormat, "inner/readme.txt", text, sizeof text, false},
        {config::kScanByFormat, "inner/readme.txt", nullptr, 0, true},  // nothing to look at
        {config::kScanByFileType, "inner/app.com", text, sizeof text, true},
        {config::kScanByFileType, "inner/readme.txt", mz, sizeof mz, false},
        {config::kScanAllFiles, "inner/readme.txt", text, sizeof text, true},
    };
    for (const Case& c : cases) {
        // The member filter takes its mode from settings.ScanFiles, set anew for each case.
        settings.ScanFiles = c.mode;
        // The data length also serves as the member's size; with no data under ByFormat there is
        // nothing to judge, so the member is scanned.
        EXPECT_EQ(MemberFilterAccepts(settings, c.name, c.length, c.data, c.length), c.scan) << c.name;
    }
}

TEST(FileFilter, ByFormatReadsTheFirst512BytesOfAWalkedFile)
{
    JobRun run;
    run.job.scan.ScanFiles = config::kScanByFormat;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\big.dat", std::string(70000, 'q'));
    run.files.AddFile("C:\\t\\small.dat", "\xE9" + std::string(999, 'q'));
    // "ustar" sits at offset 257, inside the 512 bytes read from the head.
    run.files.AddFile("C:\\t\\tar.dat", std::string(257, 'q') + "ustar" + std::string(100, 'q'));
    run.files.AddFile("C:\\t\\app.exe", "nothing special");
    run.Run({"C:\\t"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\small.dat", "C:\\t\\tar.dat", "C:\\t\\app.exe"}));
    // big, small and tar are read; app.exe, a default type, is taken on its name alone despite its
    // plain content, and big.dat is refused.
    EXPECT_EQ(run.files.headReads, 3) << "a default type needs no look inside";
}

TEST(MaskMatchers, WildcardListRule)
{
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.EXE", "setup.exe", true}, {"*.EXE", "A.B.EXE", true}, {"*.EXE", "SETUP", false},
        {"CL*", "CLASS", true},       {"R??", "R01", true},       {"R??", "R1", false},
        {"*.vdb", "today.VDB", true}, {"*.vdb", "base.vdb.bak", false}, {"*", "", true},
        {"a*b*c", "aXXbYYc", true},   {"a*b*c", "aXXbYY", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildMaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(MaskMatchers, WalkRule)
{
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    };
    // Under the walk rule "*.*" also takes names without a dot, such as README and xylophone,
    // "*.txt" must reach the end of the name, and case is ignored.
    const Case cases[] = {
        {"*.*", "README", true},  {"*.*", "a.b", true},    {"*.c", "a.b.c", true},  {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.x", false}, {"?.txt", "ab.txt", false}, {"a?c", "abc", true}, {"*", "anything", true},
        {"x*.*", "xylophone", true}, {"x*.*", "yx", false}, {"abc", "abcd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkMaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(Exclusions, PathRules)
{
    struct Case {
        std::vector<const char*> entries;
        const char* path;
        const char* top;
        const char* listFile;
        bool excluded;
    };
    // Entries match without case and only up to a separator: "C:\Temp" covers C:\Temp\x\y.txt but
    // not C:\Temporary; the object itself, or an object inside the entry, is exempt; the list file
    // is excluded every time, even as the object, but its folder and neighbours are not.
    const Case cases[] = {
        {{"C:\\Temp"}, "c:\\temp", "C:\\", "", true},
        {{"C:\\Temp"}, "C:\\Temp", "C:\\TEMP", "", false},  // the top-level object itself
        {{"C:\\Temp"}, "C:\\Temp\\x\\y.txt", "C:\\", "", true},
        {{"C:\\Temp"}, "C:\\Temporary\\y.txt", "C:\\", "", false},
        {{"C:\\Temp"}, "C:\\Temp\\x\\y.txt", "C:\\temp\\x", "", false},  // object inside the entry
        {{"C:\\Temp\\"}, "C:\\Temp\\x", "C:\\", "", true},
        {{"C:\\*.tmp"}, "C:\\dir\\a.TMP", "C:\\", "", false},  // ends in "p", not "*"
        {{"C:\\dir\\*"}, "C:\\DIR\\a.tmp", "C:\\", "", true},
        {{"*\\cache*"}, "D:\\app\\cache2", "D:\\", "", true},
        {{"D:\\a", "C:\\Temp"}, "C:\\Temp\\z", "C:\\", "", true},
        {{}, "C:\\lists\\objects.lst", "C:\\", "C:\\Lists\\OBJECTS.lst", true},  // the list file itself
        {{}, "C:\\lists\\objects.lst", "C:\\lists\\objects.lst", "C:\\lists\\objects.lst", true},  // even when chosen
        {{}, "C:\\lists", "C:\\", "C:\\Lists\\objects.lst", false},  // not its folder
        {{}, "C:\\lists\\a.txt", "C:\\", "C:\\lists\\objects.lst", false},  // nor what lies beside it
        {{}, "C:\\x", "C:\\", "", false},
    };
    // Each case builds its own list; an empty list leaves only the list-file rule.
    for (const Case& c : cases) {
        zvStringList entries;
        for (const char* entry : c.entries)
            entries.AppendString(entry);
        EXPECT_EQ(PathExcluded(c.path, c.top, c.listFile, entries), c.excluded) << c.path << " top " << c.top;
    }
}

TEST(Exclusions, FileRules)
{
    struct Case {
        const char* entry;
        const char* path;
        const char* top;
        bool excluded;
    };
    // Masks are matched against the file name only, so a folder named x.log does not count;
    // forward slashes separate names too, and a top-level object, compared without case, is
    // exempt.
    const Case cases[] = {
        {"*.log", "C:\\x\\A.LOG", "C:\\", true},
        {"*.log", "C:\\x.log\\a.txt", "C:\\", false},
        {"*.log", "C:/x/a.log", "C:\\", true},
        {"*.log", "C:\\x\\a.log", "c:\\X\\A.LOG", false},
        {"thumbs.db", "C:\\x\\Thumbs.db", "C:\\", true},
    };
    for (const Case& c : cases) {
        zvStringList entries;
        entries.AppendString(c.entry);
        EXPECT_EQ(FileExcluded(c.path, c.top, entries), c.excluded) << c.entry << " " << c.path;
    }
}

}  // namespace
}  // namespace zorva::scan::test
