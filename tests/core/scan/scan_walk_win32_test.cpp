// tests/core/scan/scan_walk_win32_test.cpp
// The object walk on real folder trees made in a temporary folder: the
// Win32 file system behind the walk, junctions, long paths, paging files and
// the content check reading real files.
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/job_settings.h"
#include "core/scan/file_scan_handler.h"
#include "core/scan/scan_file_system_win32.h"
#include "core/scan/zorva_scan_thread.h"
#include "common/report_sink.h"
#include "system/startup_services.h"

namespace zorva::scan {
namespace {

// Records every scanned path and its size in two parallel vectors, in the order the walk calls it,
// and returns 0 each time so the walk goes on.
class Handler final : public FileScanHandler {
public:
    int32_t ScanFile(const std::string& path, uint64_t size) override
    {
        paths.push_back(path);
        sizes.push_back(size);
        return 0;
    }
    std::vector<std::string> paths;
    std::vector<uint64_t> sizes;
};

// Installs itself as the report sink for its lifetime and puts back the one it replaced when
// destroyed, so each test's log holds only that test's lines; every prompt is answered with 0.
class LogSink final : public ReportSink {
public:
    LogSink() { previous_ = SetReportSink(this); }
    ~LogSink() override { SetReportSink(previous_); }
    void LogText(const std::string& text) override { log += text; }
    int Prompt(const PromptBox&) override { return 0; }
    std::string log;

private:
    ReportSink* previous_ = nullptr;
};

// Removes a tree without ever entering a junction (its target lies
// elsewhere). Wide names with the "\\?\" prefix reach the over-long paths
// some tests make.
void RemoveTreeW(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    // The pattern lists every entry of the folder, "." and ".." included; those two are passed
    // over so the removal never climbs out of the tree or loops on itself.
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            // Reparse points are checked before the folder bit because a junction carries both;
            // RemoveDirectoryW on it deletes only the link and leaves its target's contents alone.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
                RemoveDirectoryW(path.c_str());
            else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                RemoveTreeW(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // The folder goes last, once emptied; every result is ignored, so calling this on a folder
    // that does not exist does nothing.
    RemoveDirectoryW(folder.c_str());
}

void RemoveTree(const std::string& folder)
{
    // Each byte of the narrow path is widened to one wide character, and the "\\?\" prefix is
    // added before the recursive removal.
    RemoveTreeW(L"\\\\?\\" + std::wstring(folder.begin(), folder.end()));
}

class RealTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // GetTempPathA's result ends in a backslash, so the name is appended directly; the process
        // id keeps runs in different processes from sharing one root.
        root_ = std::string(temp) + "zvwalk" + std::to_string(GetCurrentProcessId());
        // A tree left by an earlier run with the same id is cleared first, so the CreateDirectoryA
        // below can succeed.
        RemoveTree(root_);
        ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
        // Baseline job for every test: all files, subfolders included; tests change these fields
        // before calling Run.
        job_.scan.ScanFiles = config::kScanAllFiles;
        job_.scan.ScanSubDirectories = 1;
    }
    void TearDown() override
    {
        // The paging-file list is held outside the fixture and one test fills it; emptying it here
        // keeps later tests from skipping that file.
        startup_services::SetPagingFiles({});
        RemoveTree(root_);
    }

    std::string Path(const std::string& relative) const { return root_ + "\\" + relative; }
    void Folder(const std::string& relative) { ASSERT_TRUE(CreateDirectoryA(Path(relative).c_str(), nullptr)); }
    // Creates or truncates the file and writes content, "x" by default, so test files are never
    // empty unless a test asks.
    void File(const std::string& relative, const std::string& content = "x")
    {
        HANDLE file = CreateFileA(Path(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << relative;
        DWORD written = 0;
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(file);
    }
    // A mount-point reparse point on the empty folder `link` that leads to `target`.
    bool Junction(const std::string& link, const std::string& target)
    {
        // The link folder must not exist yet; on this failure, and on the open below, false is
        // returned with lastError_ left as it was.
        if (!CreateDirectoryA(link.c_str(), nullptr))
            return false;
        // FILE_FLAG_OPEN_REPARSE_POINT opens the folder itself rather than what it leads to, and
        // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory at all.
        HANDLE handle = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        const std::string substituteAnsi = "\\??\\" + target;
        std::wstring substitute(substituteAnsi.begin(), substituteAnsi.end());
        std::wstring print(target.begin(), target.end());
        // Zero-filled, so the two-byte terminator after each name needs no write of its own.
        std::vector<BYTE> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, 0);
        auto put16 = [&buffer](size_t at, size_t value) {
            buffer[at] = static_cast<BYTE>(value);
            buffer[at + 1] = static_cast<BYTE>(value >> 8);
        };
        const size_t substituteBytes = substitute.size() * 2;
        const size_t printBytes = print.size() * 2;
        const size_t pathBytes = substituteBytes + 2 + printBytes + 2;
        *reinterpret_cast<DWORD*>(buffer.data()) = IO_REPARSE_TAG_MOUNT_POINT;
        // Mount-point buffer layout: the tag at byte 0, the data length at 4 counting the eight
        // bytes of offsets and lengths plus the names (8 + 24 = 32 in the example), the four
        // 16-bit fields at 8 to 14, then the names from byte 16, with offsets counted from there.
        put16(4, 8 + pathBytes);         // data length
        put16(8, 0);                     // substitute offset
        put16(10, substituteBytes);      // substitute length
        put16(12, substituteBytes + 2);  // print offset
        put16(14, printBytes);           // print length
        std::memcpy(&buffer[16], substitute.data(), substituteBytes);
        std::memcpy(&buffer[16 + substituteBytes + 2], print.data(), printBytes);
        DWORD returned = 0;
        // The input size is the 8-byte header plus the data length, 40 bytes in the example.
        const BOOL ok = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                        static_cast<DWORD>(8 + 8 + pathBytes), nullptr, 0, &returned, nullptr);
        // The error is saved before CloseHandle can replace it, so a caller can tell an
        // unsupported call from other failures.
        lastError_ = ok ? 0 : GetLastError();
        CloseHandle(handle);
        return ok != 0;
    }

    // Builds a new worker for each call from job_ as it stands then, with the real file system and
    // the recording handler, and walks the given objects.
    void Run(const std::vector<std::string>& objects)
    {
        ScanJobServices services;
        services.files = &files_;
        services.handler = &handler_;
        ZorvaScanThread worker(job_, services);
        worker.Run(objects);
    }
    // Gives the handler's paths relative to root_, so root_ + "\m\a.txt" becomes "m\a.txt"; a path
    // not starting with root_ and a backslash is kept whole.
    std::vector<std::string> Scanned() const
    {
        std::vector<std::string> relative;
        for (const std::string& path : handler_.paths)
            relative.push_back(path.compare(0, root_.size() + 1, root_ + "\\") == 0 ? path.substr(root_.size() + 1)
                                                                                    : path);
        return relative;
    }

    std::string root_;
    DWORD lastError_ = 0;
    // The same Win32 file system is handed to the worker and also called directly by the listing
    // and reading tests.
    Win32ScanFileSystem files_;
    config::JobSettings job_;
    Handler handler_;
    // Declared as a member, so it is installed for the whole test and catches every line the walk
    // logs.
    LogSink sink_;
};

using Paths = std::vector<std::string>;

TEST_F(RealTree, FolderAndMaskScanMatchingFilesOnlyWhateverScanFilesSays)
{
    Folder("m");
    Folder("m\\sub");
    File("m\\a.txt");
    File("m\\b.exe", "MZ");
    File("m\\sub\\c.TXT");
    // Both passes use ScanByFileType, which would refuse .txt, so the object's "*.txt" mask must
    // select the files itself; the subfolder setting decides whether sub\c.TXT, matched regardless
    // of case, is reached.
    for (int subdirectories : {0, 1}) {
        // handler_ is reused across the two passes, so its paths are cleared first.
        handler_.paths.clear();
        job_.scan.ScanFiles = config::kScanByFileType;  // TXT is no default type
        job_.scan.ScanSubDirectories = subdirectories;
        Run({Path("m\\*.txt")});
        std::vector<std::string> scanned = Scanned();
        // Sorted because the order of the listing belongs to the file system.
        std::sort(scanned.begin(), scanned.end());
        EXPECT_EQ(scanned, subdirectories ? Paths({"m\\a.txt", "m\\sub\\c.TXT"}) : Paths({"m\\a.txt"}));
    }
}

TEST_F(RealTree, FilesComeBeforeSubfoldersAndAnExcludedFoldersSubfolderObjectIsScanned)
{
    Folder("d");
    Folder("d\\aaa");  // created first: listed before the files on most file systems
    File("d\\aaa\\inner.txt");
    Folder("d\\skip");
    Folder("d\\skip\\want");
    File("d\\skip\\no.txt");
    File("d\\skip\\want\\yes.txt");
    File("d\\zz1.txt");
    File("d\\zz2.txt");
    // The excluded entry covers d\skip and all below it, so no.txt is never scanned, while
    // d\skip\want, named as its own object, is.
    job_.scan.ExcludePathsExpanded.AppendString(Path("d\\skip").c_str());
    Run({Path("d"), Path("d\\skip\\want")});
    const Paths scanned = Scanned();
    // Four files: zz1 and zz2 first in either order, as files of d come before its subfolders,
    // then aaa's file, then the second object's file.
    ASSERT_EQ(scanned.size(), 4u);
    std::vector<std::string> firstTwo(scanned.begin(), scanned.begin() + 2);
    std::sort(firstTwo.begin(), firstTwo.end());
    EXPECT_EQ(firstTwo, (Paths{"d\\zz1.txt", "d\\zz2.txt"}));
    EXPECT_EQ(scanned[2], "d\\aaa\\inner.txt");
    EXPECT_EQ(scanned[3], "d\\skip\\want\\yes.txt");
}

TEST_F(RealTree, ByFormatSkipsABigUnknownFileAndScansASmallJumpStart)
{
    Folder("f");
    // 70000 bytes of one letter match no signature and exceed the small-file limit, so ByFormat
    // skips the file.
    File("f\\big.dat", std::string(70000, 'q'));
    // 1000 bytes led by E9 fall under the small-file rule, as ContentCheck's "E9 small" case at
    // 1000 bytes shows.
    File("f\\small.dat", "\xE9" + std::string(999, 'q'));
    job_.scan.ScanFiles = config::kScanByFormat;
    Run({Path("f")});
    EXPECT_EQ(Scanned(), (Paths{"f\\small.dat"}));
    // Only the accepted file's size reaches the handler: 1000.
    EXPECT_EQ(handler_.sizes, (std::vector<uint64_t>{1000}));
}

TEST_F(RealTree, LookingInsideAFileKeepsItsLastAccessTime)
{
    File("old.dat", std::string(100, 'q'));
    // Opened for attribute writing only, to set the last access time to a fixed old value before
    // the head is read.
    HANDLE file = CreateFileA(Path("old.dat").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME old;
    old.dwLowDateTime = 0;
    old.dwHighDateTime = 0x01C00000;  // a date in the 1990s
    ASSERT_TRUE(SetFileTime(file, nullptr, &old, nullptr));
    CloseHandle(file);
    uint8_t head[512];
    size_t read = 0;
    // Up to 512 bytes may be read, but the file holds 100, so read reports 100.
    ASSERT_TRUE(files_.ReadHead(Path("old.dat"), head, sizeof head, &read));
    EXPECT_EQ(read, 100u);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(Path("old.dat").c_str(), GetFileExInfoStandard, &data));
    // Both halves must be unchanged: reading the head must leave the last access time as it was.
    EXPECT_EQ(data.ftLastAccessTime.dwHighDateTime, old.dwHighDateTime);
    EXPECT_EQ(data.ftLastAccessTime.dwLowDateTime, old.dwLowDateTime);
}

TEST_F(RealTree, AJunctionBackToItsParentIsLoggedAsACycle)
{
    Folder("j");
    File("j\\a.txt");
    // Only a refusal with ERROR_NOT_SUPPORTED skips the test; any other failure goes on and fails
    // at the assertion below.
    if (!Junction(Path("j\\loop"), Path("j")) && lastError_ == ERROR_NOT_SUPPORTED)
        GTEST_SKIP() << "this Wine cannot set mount-point reparse points; the cycle test runs on the in-memory tree";
    std::string substitute;
    ASSERT_TRUE(files_.JunctionSubstituteName(Path("j\\loop"), &substitute));
    EXPECT_EQ(substitute, "\\??\\" + Path("j"));
    Run({Path("j")});
    EXPECT_EQ(Scanned(), (Paths{"j\\a.txt"}));
    // The walk scans a.txt once and logs the loop folder as a cycle instead of entering it.
    EXPECT_NE(sink_.log.find(Path("j\\loop") + " - cycled path, skipped\n"), std::string::npos) << sink_.log;
}

TEST_F(RealTree, PathsOf260CharactersAndMore)
{
    // A folder of 250 characters holds a file whose path passes 260: the
    // file is scanned (under its short name where the long one is out of the
    // ANSI calls' reach); a folder below it, over 260, is skipped with a line.
    const std::string deep = Path(std::string(250 - root_.size() - 1, 'd'));
    // The fill is 250 less root_ and its backslash: with a 40-character root, 209 letters give 40
    // + 1 + 209 = 250.
    ASSERT_EQ(deep.size(), 250u);
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    // 250 + 1 + 40 + 4 = 295 characters, past MAX_PATH, so the file is created through the wide
    // "\\?\" name.
    const std::string longFile = deep + "\\" + std::string(40, 'f') + ".txt";
    const std::string longName = "\\\\?\\" + longFile;
    HANDLE file = CreateFileW(std::wstring(longName.begin(), longName.end()).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    WriteFile(file, "12345", 5, &written, nullptr);
    CloseHandle(file);
    // 250 + 1 + 20 = 271 characters: a folder that the walk must skip and log.
    const std::string deeper = deep + "\\" + std::string(20, 'e');
    const std::string deeperName = "\\\\?\\" + deeper;
    ASSERT_TRUE(CreateDirectoryW(std::wstring(deeperName.begin(), deeperName.end()).c_str(), nullptr));
    Run({root_});
    ASSERT_EQ(handler_.paths.size(), 1u);
    // Only the folder part is checked, because the name passed may be the long one or the short
    // one.
    EXPECT_EQ(handler_.paths[0].compare(0, deep.size() + 1, deep + "\\"), 0) << handler_.paths[0];
    EXPECT_EQ(handler_.sizes, (std::vector<uint64_t>{5}));
    EXPECT_NE(sink_.log.find(deeper + " - path too long, skipped\n"), std::string::npos) << sink_.log;
}

// Deletes every folder of a set the first time a file is scanned, so folders
// listed a moment ago cannot be walked any more.
class VanishingHandler final : public FileScanHandler {
public:
    int32_t ScanFile(const std::string& path, uint64_t) override
    {
        paths.push_back(path);
        // Each folder's f.txt is deleted first because RemoveDirectoryA removes only empty
        // folders.
        for (const std::string& folder : doomed) {
            DeleteFileA((folder + "\\f.txt").c_str());
            RemoveDirectoryA(folder.c_str());
        }
        // Cleared so only the first scan deletes anything; later scans just record their paths.
        doomed.clear();
        return 0;
    }
    std::vector<std::string> doomed;
    std::vector<std::string> paths;
};

TEST_F(RealTree, AFolderThatCannotBeWalkedIsReportedAndTheJobGoesOn)
{
    Folder("s");
    const char* names[] = {"s\\one", "s\\two", "s\\three"};
    VanishingHandler handler;
    for (const char* name : names) {
        Folder(name);
        File(std::string(name) + "\\f.txt");
        // All three are doomed, the first one walked included; its f.txt is scanned before the
        // deletion runs, so that walk ends cleanly.
        handler.doomed.push_back(Path(name));
    }
    Folder("t");
    File("t\\b.txt");
    ScanJobServices services;
    services.files = &files_;
    services.handler = &handler;
    int32_t runResult = 0;
    // ORs together every word the walk reports, so a bit set by any single report stays set.
    services.addRunResult = [&runResult](int32_t word) { runResult |= word; };
    ZorvaScanThread worker(job_, services);
    worker.Run({Path("s"), Path("t")});
    // The first subfolder's file is scanned; its siblings vanish and are
    // reported; the job goes on to "t".
    ASSERT_EQ(handler.paths.size(), 2u);
    EXPECT_EQ(std::count(handler.paths.begin(), handler.paths.end(), Path("t\\b.txt")), 1);
    size_t reported = 0;
    // Counts each occurrence, searching again from one past the previous hit.
    for (size_t at = sink_.log.find(" - read error\n"); at != std::string::npos;
         at = sink_.log.find(" - read error\n", at + 1))
        ++reported;
    EXPECT_GE(reported, 2u) << "each vanished folder is named: " << sink_.log;
    // The failed walks must also reach the job's combined result word as the 0x20 bit.
    EXPECT_EQ(runResult & 0x20, 0x20);
}

TEST_F(RealTree, ExcludeFilesMasksAndPagingFilesAreSkipped)
{
    Folder("x");
    File("x\\keep.txt");
    File("x\\trace.log");
    File("x\\Thumbs.db");
    File("x\\pagefile.sys");
    // Masks compare without regard to case: "*.LOG" takes trace.log and "thumbs.*" takes
    // Thumbs.db.
    job_.scan.ExcludeFiles.AppendString("*.LOG");
    job_.scan.ExcludeFiles.AppendString("thumbs.*");
    // The paging file is named in other case, "X" and "PAGEFILE.SYS", and is still skipped, so
    // that comparison ignores case too.
    startup_services::SetPagingFiles({Path("X\\PAGEFILE.SYS")});
    Run({Path("x")});
    EXPECT_EQ(Scanned(), (Paths{"x\\keep.txt"}));
}

TEST_F(RealTree, OnAVolumeWithoutNamedStreamsAFileIsOneObject)
{
    // Wine's volumes have no named streams; the stream listing itself is
    // tested through the seam on the in-memory file system.
    File("one.txt", "abc");
    // A file named as the object gives exactly one scan, with its 3-byte size.
    Run({Path("one.txt")});
    EXPECT_EQ(Scanned(), (Paths{"one.txt"}));
    EXPECT_EQ(handler_.sizes, (std::vector<uint64_t>{3}));
}

TEST_F(RealTree, ListingAFolderGivesLongAndShortNamesSizesAndAttributes)
{
    Folder("l");
    File("l\\a long file name.text", "12345");
    Folder("l\\sub");
    std::vector<FolderEntry> entries;
    // The callback returns true to keep listing; "." and ".." are dropped because the listing may
    // report them.
    ASSERT_TRUE(files_.ListFolder(Path("l\\*.*"), [&entries](const FolderEntry& entry) {
        if (entry.name != "." && entry.name != "..")
            entries.push_back(entry);
        return true;
    }));
    // Sorted by name, as listing order is not fixed.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a long file name.text");
    EXPECT_EQ(entries[0].size, 5u);
    EXPECT_FALSE(entries[0].IsFolder());
    EXPECT_FALSE(entries[0].shortName.empty());
    EXPECT_EQ(entries[1].name, "sub");
    EXPECT_TRUE(entries[1].IsFolder());
    // A missing folder makes ListFolder return false instead of calling back.
    EXPECT_FALSE(files_.ListFolder(Path("missing\\*.*"), [](const FolderEntry&) { return true; }));
    // AbsolutePath folds "..": l\..\l\sub comes back as l\sub under the root.
    EXPECT_EQ(files_.AbsolutePath(Path("l\\..\\l\\sub")), Path("l\\sub"));
}

// Names the ANSI calls would change: a name ending in a dot or a blank
// (trimmed to its twin's name) and a character the ANSI code page lacks.
TEST_F(RealTree, NamesTheAnsiCallsWouldChangeAreListedAndReadAsThemselves)
{
    Folder("n");
    // Every file here is made through the "\\?\" prefix, which keeps the trailing dots and blanks
    // that plain paths drop, so "twin.com." and "twin.com" are two files.
    const std::wstring folder = L"\\\\?\\" + std::wstring(root_.begin(), root_.end()) + L"\\n\\";
    auto make = [&folder](const std::wstring& name, const std::string& content) {
        HANDLE file = CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(file);
    };
    // The contents are 6, 7, 5 and 5 bytes, so size and content show which twin a path reached.
    make(L"twin.com.", "dotted");
    make(L"twin.com", "plain!!");
    make(L"blank.com ", "blank");
    make(L"\u03a3.com", "sigma");  // Greek: no ANSI code page of the Latin script has it

    std::vector<FolderEntry> entries;
    ASSERT_TRUE(files_.ListFolder(Path("n\\*.*"), [&entries](const FolderEntry& entry) {
        if (entry.name != "." && entry.name != "..")
            entries.push_back(entry);
        return true;
    }));
    // Sorting puts '?' before lower-case letters, and "twin.com" before "twin.com." as its prefix,
    // giving the order checked below.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 4u);
    // The Greek letter is shown as '?', never as a look-alike that names another file.
    EXPECT_EQ(entries[0].name, "?.com");
    // nameExact is false for a name the ANSI form cannot carry; the short name is the way back to
    // that file.
    EXPECT_FALSE(entries[0].nameExact);
    EXPECT_FALSE(entries[0].shortName.empty());
    EXPECT_EQ(entries[1].name, "blank.com ");
    EXPECT_EQ(entries[2].name, "twin.com");
    EXPECT_EQ(entries[3].name, "twin.com.");
    EXPECT_TRUE(entries[1].nameExact && entries[2].nameExact && entries[3].nameExact);

    struct Reach {
        const char* name;
        const char* content;
    };
    // Each exact name must come back unchanged from AbsolutePath and reach its own file, by size
    // and by content, not its twin's.
    for (const Reach& reach :
         {Reach{"twin.com.", "dotted"}, Reach{"twin.com", "plain!!"}, Reach{"blank.com ", "blank"}}) {
        SCOPED_TRACE(reach.name);
        const std::string path = Path(std::string("n\\") + reach.name);
        EXPECT_EQ(files_.AbsolutePath(path), path);
        uint32_t attributes = 0;
        uint64_t size = 0;
        ASSERT_TRUE(files_.GetAttributes(path, &attributes, &size));
        EXPECT_EQ(size, std::strlen(reach.content));
        uint8_t head[16] = {};
        size_t read = 0;
        ASSERT_TRUE(files_.ReadHead(path, head, sizeof head, &read));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(head), read), reach.content);
    }
    uint32_t attributes = 0;
    uint64_t size = 0;
    // '?' is a wildcard, not a character of any file name, so the shown name reaches nothing.
    EXPECT_FALSE(files_.GetAttributes(Path("n\\?.com"), &attributes, &size)) << "'?' reaches no file";
    ASSERT_TRUE(files_.GetAttributes(Path("n\\" + entries[0].shortName), &attributes, &size));
    EXPECT_EQ(size, 5u) << "the short name reaches the Greek one";
}

}  // namespace
}  // namespace zorva::scan
