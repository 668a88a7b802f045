// tests/core/scan/scan_walk_test.cpp
// The object walk over an in-memory file system: the order of the passes,
// filters, masks, exclusions, cycles, long paths, stop and NS, streams,
// failures that end the job, the pre-count and the progress, the drives and
// the floppy prompt; and the pure parts (content check, filters, exclusions,
// progress scale) as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/main_settings.h"
#include "core/notify/controller_link.h"
#include "core/notify/job_window.h"
#include "core/scan/exclusions.h"
#include "core/scan/file_filter.h"
#include "core/scan/file_scan_handler.h"
#include "common/scan_counters.h"
#include "core/scan/scan_job.h"
#include "core/scan/scan_progress.h"
#include "core/scan/scan_thread.h"
#include "common/report_sink.h"
#include "util/lists/mask_match.h"

namespace zorva::scan {
namespace {


// Stands in for the scanner: records every path and size in call order and returns 0 for each, so
// tests compare the walk's order and the sizes it hands on.
class RecordingHandler final : public FileScanHandler {
public:
    int32_t ScanFile(const std::string& path, uint64_t size) override
    {
        scanned.emplace_back(path, size);
        return 0;
    }
    // The recorded paths without sizes, for comparisons that only care about order.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const auto& item : scanned)
            paths.push_back(item.first);
        return paths;
    }
    std::vector<std::pair<std::string, uint64_t>> scanned;
};

// Keeps from the job window only what tests check: activity texts, progress ranges and positions,
// finished objects, timer switches and the number of statistics refreshes; every other call falls
// to SilentJobWindow.
class RecordingWindow final : public notify::SilentJobWindow {
public:
    void SetStatusText(int part, const std::string& text, bool) override
    {
        // Texts for other status parts are dropped.
        if (part == notify::kStatusActivity)
            activities.push_back(text);
    }
    void SetProgressRange(uint32_t maximum) override { ranges.push_back(maximum); }
    void SetProgressPosition(uint32_t position) override { positions.push_back(position); }
    void ObjectDone(const std::string& object) override { done.push_back(object); }
    void StartStatisticsTimer(bool on) override { timer.push_back(on); }
    void RefreshStatistics() override { ++refreshes; }

    std::vector<std::string> activities;
    std::vector<uint32_t> ranges;
    std::vector<uint32_t> positions;
    std::vector<std::string> done;
    std::vector<bool> timer;
    int refreshes = 0;
};

// Registers itself through notify::SetController for its lifetime and clears it on destruction, so
// the job reports to this run's controller; statuses and the percentDone of each statistics
// message are recorded, the rest ignored.
class RecordingController final : public notify::ControllerLink {
public:
    RecordingController() { notify::SetController(this); }
    ~RecordingController() override { notify::SetController(nullptr); }
    void SendStatus(int status) override { statuses.push_back(status); }
    void SendStatistics(const zorva::Statistics&, uint64_t, uint32_t percentDone) override
    {
        percentages.push_back(percentDone);
    }
    void SendDetection(const std::string&, const std::string&, int32_t, int32_t) override {}
    void SendFolderOf(const std::string&) override {}
    void SendWantReboot() override {}

    std::vector<int> statuses;
    std::vector<uint32_t> percentages;
};

// Installs itself as the report sink and puts the previous sink back when destroyed, so everything
// the job logs gathers in log as one string that tests search.
class RecordingSink final : public ReportSink {
public:
    RecordingSink() { previous_ = SetReportSink(this); }
    ~RecordingSink() override { SetReportSink(previous_); }
    void LogText(const std::string& text) override { log += text; }
    // Records the prompt text and answers 0 to every box.
    int Prompt(const PromptBox& box) override
    {
        boxes.push_back(box.text);
        return 0;
    }
    std::string log;
    std::vector<std::string> boxes;

private:
    ReportSink* previous_ = nullptr;
};


// Lower-cases through unsigned char, since std::tolower on a negative char is undefined; the fake
// file system keys every path this way, which makes it case-insensitive.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// An in-memory tree. Folders keep their entries in insertion order, which is
// the "platform order" the walk sees.
class FakeFileSystem final : public ScanFileSystem {
public:
    // One file or folder: name is the last component as given (the whole text for a root), and a
    // folder's children are the lower-cased full paths of its entries in the order they were
    // added.
    struct Node {
        std::string name;
        std::string shortName;
        uint32_t attributes = 0;
        std::string content;
        uint64_t size = 0;
        std::string junction;  // substitute name
        // QueryStreams puts an unnamed "::$DATA" entry with the file's size ahead of these.
        std::vector<std::pair<std::string, uint64_t>> streams;  // ":name:$DATA"
        // When set, QueryStreams gives the second record, the first named stream, a name length of
        // 4000 bytes.
        bool corruptStreams = false;
        // ListFolder fails for this folder.
        bool unlistable = false;
        // GetAttributes fails when asked by the long path but works through the short-name alias,
        // which Canonical maps to this node.
        bool unreachableLongName = false;  // attributes of the long name fail
        std::vector<std::string> children;  // lower-case full paths, in order
    };

    FakeFileSystem() { AddRoot("C:\\"); }

    // The key is the lower-cased root text, the form Add and ListFolder look up.
    void AddRoot(const std::string& root)
    {
        Node node;
        node.name = root;
        node.attributes = kAttributeDirectory;
        nodes_[Lower(root)] = node;
    }
    // The parent must already exist (Add uses at()), so tests add folders before their contents;
    // the default file content "x" gives files size 1.
    Node& AddFolder(const std::string& path, const std::string& shortName = "")
    {
        return Add(path, kAttributeDirectory, "", shortName);
    }
    Node& AddFile(const std::string& path, const std::string& content = "x", const std::string& shortName = "")
    {
        return Add(path, 0, content, shortName);
    }
    // at() throws for a path not in the tree.
    Node& NodeAt(const std::string& path) { return nodes_.at(Lower(path)); }

    // Splits "folder\mask" at the last backslash and answers like a platform listing: "." and ".."
    // first, then the children in the order added, filtered by the mask against the long name or,
    // if there is one, the short name. Returns false only when the folder is missing, unlistable
    // or a file; a visit returning false stops the listing, which still returns true.
    bool ListFolder(const std::string& pattern, const std::function<bool(const FolderEntry&)>& visit) override
    {
        // Counted so a test can check how many listings a job makes.
        ++listings;
        const size_t slash = pattern.find_last_of('\\');
        std::string folder = pattern.substr(0, slash);
        const std::string mask = pattern.substr(slash + 1);
        // "C:\*" leaves "C:"; the backslash is put back to meet the root key "c:\".
        if (folder.size() == 2)
            folder += "\\";
        // Canonical lets a folder be listed by its short-name path too.
        auto it = nodes_.find(Lower(Canonical(folder)));
        if (it == nodes_.end() || it->second.unlistable || (it->second.attributes & kAttributeDirectory) == 0)
            return false;
        FolderEntry dot;
        dot.name = ".";
        dot.attributes = kAttributeDirectory;
        if (!visit(dot))
            return true;
        dot.name = "..";
        if (!visit(dot))
            return true;
        const std::vector<std::string> children = it->second.children;
        for (const std::string& key : children) {
            const Node& node = nodes_.at(key);
            // An entry is shown when the mask fits either of its names.
            if (!WalkMaskMatches(mask, node.name) && !(node.shortName.size() && WalkMaskMatches(mask, node.shortName)))
                continue;
            FolderEntry entry;
            entry.name = node.name;
            entry.shortName = node.shortName;
            entry.size = node.size;
            entry.attributes = node.attributes;
            if (!visit(entry))
                break;
        }
        return true;
    }
    // Fails for a missing path, and for a node marked unreachableLongName when the path asked for
    // is not a short alias: Canonical leaves such a path as it is, so comparing it with its
    // canonical form tells the two apart. Example: "C:\t\Long Name Here.txt" fails,
    // "C:\t\LONGNA~1.TXT" succeeds.
    bool GetAttributes(const std::string& path, uint32_t* attributes, uint64_t* size) override
    {
        const Node* node = Find(path);
        if (node == nullptr || (node->unreachableLongName && Lower(path) == Lower(Canonical(path))))
            return false;
        *attributes = node->attributes;
        *size = node->size;
        return true;
    }
    // Drive paths ("C:...") and UNC paths ("\\...") are taken as absolute; anything else is joined
    // to currentDirectory, so "src" becomes "C:\work\src".
    std::string AbsolutePath(const std::string& path) override
    {
        if (path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\')))
            return path;
        return currentDirectory + "\\" + path;
    }
    std::string CurrentDirectory() override { return currentDirectory; }
    bool JunctionSubstituteName(const std::string& folder, std::string* substitute) override
    {
        const Node* node = Find(folder);
        if (node == nullptr || node->junction.empty())
            return false;
        *substitute = node->junction;
        return true;
    }
    // Counts queries; the answer is whether the lower-cased root is a key of streamRoots.
    bool VolumeSupportsStreams(const std::string& root) override
    {
        ++streamSupportQueries;
        return streamRoots.count(Lower(root)) != 0;
    }
    // Records each buffer size asked with, then lays out one record per stream: next-record offset
    // at 0 (0 on the last), name length in bytes at 4, size at 8, and from 24 the name at two
    // bytes per character, low byte first.
    StreamQuery QueryStreams(const std::string& path, bool, std::vector<uint8_t>* buffer, size_t* filled) override
    {
        bufferSizes.push_back(buffer->size());
        const Node* node = Find(path);
        if (node == nullptr)
            return StreamQuery::kFailed;
        std::vector<uint8_t> records;
        std::vector<std::pair<std::string, uint64_t>> streams = node->streams;
        streams.insert(streams.begin(), {"::$DATA", node->size});
        for (size_t i = 0; i < streams.size(); ++i) {
            const std::string& name = streams[i].first;
            // Record length is 24 plus the name in bytes, rounded up to a multiple of 8: "::$DATA"
            // has 7 characters, 24 + 14 = 38, rounded to 40.
            size_t length = 24 + name.size() * 2;
            length = (length + 7) & ~size_t{7};
            const bool last = i + 1 == streams.size();
            std::vector<uint8_t> record(length, 0);
            Put32(&record[0], last ? 0 : static_cast<uint32_t>(length));
            Put32(&record[4], static_cast<uint32_t>(name.size() * 2));
            Put32(&record[8], static_cast<uint32_t>(streams[i].second));
            for (size_t c = 0; c < name.size(); ++c)
                record[24 + 2 * c] = static_cast<uint8_t>(name[c]);
            if (node->corruptStreams && i == 1)
                Put32(&record[4], 4000);  // a name running past the end
            records.insert(records.end(), record.begin(), record.end());
        }
        // padding makes the list need more room than it fills; a buffer smaller than records plus
        // padding gets kBufferTooSmall, so the caller must try a larger one. With padding 40000,
        // 16384 and 32768 fail and 49152 fits.
        if (records.size() + padding > buffer->size())
            return StreamQuery::kBufferTooSmall;
        std::copy(records.begin(), records.end(), buffer->begin());
        *filled = records.size();
        return StreamQuery::kDone;
    }
    // Keeps the low byte of each UTF-16 unit, enough for the ASCII stream names used here.
    std::string StreamNameToAnsi(const std::u16string& name) override
    {
        std::string text;
        for (char16_t c : name)
            text += static_cast<char>(c);
        return text;
    }
    // Counts reads and fails when the path is missing or unreadable is set; otherwise copies at
    // most length bytes of the content.
    bool ReadHead(const std::string& path, uint8_t* buffer, size_t length, size_t* read) override
    {
        ++headReads;
        const Node* node = Find(path);
        if (node == nullptr || unreadable)
            return false;
        const size_t n = std::min(length, node->content.size());
        std::memcpy(buffer, node->content.data(), n);
        *read = n;
        return true;
    }
    // Bit n stands for drive letter 'A' + n; by default only bit 2, C:, is set.
    uint32_t LogicalDrives() override { return driveMask; }
    // Looked up by the upper-cased first letter; a letter with no entry reports 1.
    int DriveKind(const std::string& root) override
    {
        auto it = driveKinds.find(static_cast<char>(std::toupper(static_cast<unsigned char>(root[0]))));
        return it == driveKinds.end() ? 1 : it->second;
    }
    // Every volume is labelled "DISK".
    bool VolumeLabel(const std::string&, std::string* label) override
    {
        *label = "DISK";
        return true;
    }
    // Compared case-insensitively, so "c:\PAGEFILE.SYS" marks "C:\pagefile.sys".
    bool IsPagingFile(const std::string& path) override { return Lower(path) == Lower(pagingFile); }

    std::string currentDirectory = "C:\\work";
    uint32_t driveMask = 1u << 2;  // C:
    std::map<char, int> driveKinds{{'C', kDriveFixed}};
    // Only whether a lower-cased root is a key matters; the value is never read.
    std::map<std::string, int> streamRoots;
    std::string pagingFile;
    size_t padding = 0;  // extra room the stream list claims to need
    // Makes every ReadHead fail.
    bool unreadable = false;
    int listings = 0;
    int headReads = 0;
    int streamSupportQueries = 0;
    // One entry per QueryStreams call: the buffer size it was given.
    std::vector<size_t> bufferSizes;

private:
    // Writes value little-endian, low byte first.
    static void Put32(uint8_t* at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    // The parent is the text before the last backslash, with "C:" turned back into "C:\". The node
    // joins its parent's children and, with a short name, an alias from "parent\SHORT" to its
    // lower-cased full path is stored; a root parent already ends in a backslash, so none is added
    // there.
    Node& Add(const std::string& path, uint32_t attributes, const std::string& content, const std::string& shortName)
    {
        const size_t slash = path.find_last_of('\\');
        std::string parent = path.substr(0, slash);
        if (parent.size() == 2)
            parent += "\\";
        Node node;
        node.name = path.substr(slash + 1);
        node.shortName = shortName;
        node.attributes = attributes;
        node.content = content;
        node.size = content.size();
        nodes_.at(Lower(parent)).children.push_back(Lower(path));
        if (!shortName.empty())
            shortAliases_[Lower(parent.back() == '\\' ? parent + shortName : parent + "\\" + shortName)] = Lower(path);
        // Returns a reference into the map; std::map does not move its elements on later inserts,
        // so tests may keep it and change the node while adding more.
        return nodes_[Lower(path)] = node;
    }
    // Maps a whole path that is exactly a short alias to the long key; any other path, even one
    // that only passes through a short-named folder, comes back unchanged.
    std::string Canonical(const std::string& path) const
    {
        auto alias = shortAliases_.find(Lower(path));
        return alias == shortAliases_.end() ? path : alias->second;
    }
    const Node* Find(const std::string& path) const
    {
        std::string key = Lower(Canonical(path));
        auto it = nodes_.find(key);
        return it == nodes_.end() ? nullptr : &it->second;
    }

    // Keyed by lower-cased full path.
    std::map<std::string, Node> nodes_;
    // Lower-cased short path to lower-cased long path.
    std::map<std::string, std::string> shortAliases_;
};

// One job over the fake tree, with everything recorded.
struct JobRun {
    // kScanAllFiles so a test sees every file unless it picks a filter mode itself.
    JobRun() { settings.ScanFiles = config::kScanAllFiles; }

    // Wires the recorders into one ScanJobServices and runs the job over the objects with this
    // run's settings and options.
    void Run(const std::vector<std::string>& objects)
    {
        ScanJobServices services;
        services.window = &window;
        services.handler = &handler;
        services.files = &files;
        services.boot = &boot;
        // Hands out the queued answers in order and 0 once they run out; every prompt text is
        // kept.
        services.prompt = [this](const PromptBox& box) {
            prompts.push_back(box.text);
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
        // Counts checks; reports a stop once the handler has seen stopAfterScans files, and never
        // while it is -1.
        services.stopRequested = [this] {
            ++stopChecks;
            return stopAfterScans >= 0 && static_cast<int>(handler.scanned.size()) >= stopAfterScans;
        };
        // The clock only moves when a test changes it.
        services.now = [this] { return clock; };
        // Result words are ORed in, so tests can check single bits such as 0x20.
        services.addRunResult = [this](int32_t word) { runResult |= word; };
        RunScanJob(objects, services, settings, options);
    }

    // Records each drive whose boot sector is scanned and counts hard-disk boot-record scans.
    struct Boot final : ScanBootSectors {
        void ScanDriveBootSector(int drive) override { drives.push_back(drive); }
        void ScanHardDiskBootRecords() override { ++hardDisks; }
        std::vector<int> drives;
        int hardDisks = 0;
    };

    FakeFileSystem files;
    config::ZorvaMainSettings settings;
    ScanJobOptions options;
    RecordingHandler handler;
    RecordingWindow window;
    // The controller and sink register when the JobRun is built and clear or restore their slot
    // when it is destroyed, so each run reports to its own recorders.
    RecordingController controller;
    RecordingSink sink;
    Boot boot;
    std::vector<std::string> prompts;
    std::vector<int> answers;
    int stopAfterScans = -1;
    int stopChecks = 0;
    uint64_t clock = 1000;
    int32_t runResult = 0;
};

using Paths = std::vector<std::string>;

// ---------------------------------------------------------------- the walk

TEST(ScanWalk, FilesOfAFolderComeBeforeItsSubfoldersWhateverTheListingOrder)
{
    // The listing order is sub, a.txt, sub2, b.txt; the expected order puts both files first and
    // then each subfolder in listing order, so files and folders are taken in separate passes.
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
    // ScanSubDirectories 0 keeps the walk to the object folder's own files.
    for (int subdirectories : {0, 1}) {
        JobRun run;
        run.settings.ScanSubDirectories = subdirectories;
        run.files.AddFolder("C:\\t");
        run.files.AddFile("C:\\t\\a.txt");
        run.files.AddFolder("C:\\t\\sub");
        run.files.AddFile("C:\\t\\sub\\b.txt");
        run.Run({"C:\\t"});
        const Paths expected = subdirectories ? Paths{"C:\\t\\a.txt", "C:\\t\\sub\\b.txt"} : Paths{"C:\\t\\a.txt"};
        EXPECT_EQ(run.handler.Paths(), expected);
    }
}

// Rows: with all files and subfolders on, the mask picks a.txt and, ignoring case, sub\c.TXT; by
// file type with subfolders off it still picks a.txt; by format it picks the same two. d.doc and
// the folder's b.exe never pass the mask.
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
        run.settings.ScanFiles = c.scanFiles;
        run.settings.ScanSubDirectories = c.subdirectories;
        run.files.AddFolder("C:\\t");
        run.files.AddFile("C:\\t\\a.txt");
        run.files.AddFile("C:\\t\\b.exe", "MZ");
        run.files.AddFolder("C:\\t\\sub");
        run.files.AddFile("C:\\t\\sub\\c.TXT");
        run.files.AddFile("C:\\t\\sub\\d.doc");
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
    run.settings.ScanFiles = config::kScanByFileType;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\README");
    run.files.AddFolder("C:\\u");
    run.files.AddFile("C:\\u\\notes.txt");
    run.files.AddFile("C:\\u\\tool.exe");
    run.Run({"C:\\t\\*.*", "C:\\u"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\README", "C:\\u\\tool.exe"}));
}

// The walk skips C:\data\skip and all below it, yet that folder's subfolder, named as its own
// object, is walked, since an object lying inside an excluded entry is not excluded.
TEST(ScanWalk, ExcludedFolderIsSkippedButItsSubfolderNamedAsObjectIsScanned)
{
    JobRun run;
    run.settings.ExcludePathsExpanded.AppendString("C:\\data\\skip");
    run.files.AddFolder("C:\\data");
    run.files.AddFile("C:\\data\\keep.txt");
    run.files.AddFolder("C:\\data\\skip");
    run.files.AddFile("C:\\data\\skip\\hidden.txt");
    run.files.AddFolder("C:\\data\\skip\\inner");
    run.files.AddFile("C:\\data\\skip\\inner\\wanted.txt");
    run.Run({"C:\\data", "C:\\data\\skip\\inner"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\data\\keep.txt", "C:\\data\\skip\\inner\\wanted.txt"}));
    EXPECT_EQ(run.sink.log.find("excluded"), std::string::npos) << "folders are skipped silently";
}

// trace.LOG falls to "*.log" and private.doc to the path entry; named on its own, trace.log is
// scanned under the object's spelling, not the listed one.
TEST(ScanWalk, ExcludedFilesAreSkippedInTheWalkAndReportedWhenNamedInsideAnExcludedFolder)
{
    JobRun run;
    run.settings.ExcludeFiles.AppendString("*.log");
    run.settings.ExcludePathsExpanded.AppendString("C:\\t\\private*");
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\a.txt");
    run.files.AddFile("C:\\t\\trace.LOG");
    run.files.AddFile("C:\\t\\private.doc");
    run.Run({"C:\\t", "C:\\t\\trace.log"});
    // The file named as an object is the top-level object: never excluded.
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\a.txt", "C:\\t\\trace.log"}));
}

// The file is named directly in every row; only the row whose list file is the file itself leaves
// it unscanned, and only that row logs the exclusion line.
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
            run.settings.ExcludePathsExpanded.AppendString(c.entry);
        run.options.listFile = c.listFile;
        run.files.AddFolder("C:\\t");
        run.files.AddFolder("C:\\t\\d");
        run.files.AddFile("C:\\t\\d\\x.doc");
        run.Run({"C:\\t\\d\\x.doc"});
        EXPECT_EQ(run.handler.scanned.size(), c.scanned ? 1u : 0u) << c.entry << c.listFile;
        const bool logged = run.sink.log.find("C:\\t\\d\\x.doc - path excluded from scanning\n") != std::string::npos;
        EXPECT_EQ(logged, !c.scanned) << run.sink.log;
    }
}

// The header is a rule of 77 dashes, "[Scan path] " with the object, and another rule.
TEST(ScanWalk, TheScanPathHeaderIsLoggedBetweenRules)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    run.Run({"C:\\t"});
    const std::string rule(77, '-');
    EXPECT_NE(run.sink.log.find(rule + "\n[Scan path] C:\\t\n" + rule + "\n"), std::string::npos) << run.sink.log;
}

// "src" is joined to the current directory C:\work and walked; "C:/work/src/m.c" is rewritten with
// backslashes. The same file named twice is scanned twice.
TEST(ScanWalk, RelativeObjectsAreMadeAbsoluteAndSlashesBecomeBackslashes)
{
    JobRun run;
    run.files.AddFolder("C:\\work");
    run.files.AddFolder("C:\\work\\src");
    run.files.AddFile("C:\\work\\src\\m.c");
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
        {"up", "\\??\\C:\\t", true},           // points at its own parent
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

// j1 is walked (g.txt is scanned), but j2 inside it targets the same D:\target written in another
// case, so j2 is a cycle though neither target lies under C:\t.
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

// "C:\t\" plus 250 characters is 255, so deepName is walked; adding "\more" makes 260, the first
// length skipped, while a file path may run past it. C:\t's own z.txt comes first, then the long
// file from deepName's file pass.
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
    run.Run({"C:\\t", tooLongObject});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\z.txt", "C:\\t\\" + deepName + "\\" + longFile}));
    EXPECT_NE(run.sink.log.find(tooLongObject + " - path too long, skipped\n"), std::string::npos);
    // Both the walk and the object log it; both count as done.
    size_t lines = 0;
    for (size_t at = run.sink.log.find("path too long"); at != std::string::npos;
         at = run.sink.log.find("path too long", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
    EXPECT_EQ(run.window.done, (Paths{"C:\\t", tooLongObject}));
}

// The broken folder fails with or without a short name; its siblings and the next object are still
// walked, the error is logged, 0x20 reaches the run result, and the controller sees only the
// normal begin and end.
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
        FakeFileSystem::Node& broken = run.files.AddFolder("C:\\t\\broken", c.shortName);
        broken.unlistable = true;
        run.files.AddFolder("C:\\t\\later");
        run.files.AddFile("C:\\t\\later\\b.txt");
        run.files.AddFolder("C:\\u");
        run.files.AddFile("C:\\u\\c.txt");
        run.Run({"C:\\t", "C:\\u"});
        EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\a.txt", "C:\\t\\later\\b.txt", "C:\\u\\c.txt"}))
            << c.shortName;
        EXPECT_NE(run.sink.log.find("C:\\t\\broken - read error\n"), std::string::npos) << run.sink.log;
        EXPECT_EQ(run.runResult & 0x20, 0x20) << "the run carries the read error";
        const std::vector<int> statuses{notify::kControllerScanBegins, notify::kControllerScanEnds};
        EXPECT_EQ(run.controller.statuses, statuses);
    }
}

// The same holds when the unlistable folder is the object itself.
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

// Both long names fail, so the file and folder objects are reached through their short names and
// the paths handed on are the short forms; the file's size, 3, comes from its content "abc".
// absent.txt yields no scan.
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
    EXPECT_EQ(run.handler.scanned[0].second, 3u);
}

// Only the file whose long name fails is scanned by its short name; plain.txt has a short name too
// but keeps its long one.
TEST(ScanWalk, AFileWhoseLongNameCannotBeReachedIsScannedUnderItsShortName)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\odd?name.txt", "x", "ODDNAM~1.TXT").unreachableLongName = true;
    run.files.AddFile("C:\\t\\plain.txt", "x", "PLAIN~1.TXT");
    run.Run({"C:\\t"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\ODDNAM~1.TXT", "C:\\t\\plain.txt"}));
}

// The paging file is named in another case and is still recognised and skipped.
TEST(ScanWalk, PagingFilesAreSkipped)
{
    JobRun run;
    run.files.pagingFile = "c:\\PAGEFILE.SYS";
    run.files.AddFile("C:\\pagefile.sys");
    run.files.AddFile("C:\\boot.ini");
    run.Run({"C:\\"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\boot.ini"}));
}

// The stop check fires once two files are scanned: a stoppable job ends there, pending objects
// included, while a notStoppable job scans all five. Either way the controller's last status is
// the end of the scan.
TEST(ScanWalk, AStopRequestEndsTheJobUnlessNotStoppable)
{
    for (bool notStoppable : {false, true}) {
        JobRun run;
        run.options.notStoppable = notStoppable;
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

// On a volume with streams, doc.txt yields its main data and one object per named stream,
// "path:name" without ":$DATA"; a folder's stream is scanned though the folder itself is not.
// Every object lies on C:\, so support is asked once.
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
    EXPECT_EQ(run.files.streamSupportQueries, 1) << "the answer is kept per root";
}

// Without stream support QueryStreams is never called, so no buffer size is recorded.
TEST(ScanWalk, StreamsAreNotListedWhereTheVolumeHasNone)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\doc.txt").streams = {{":s:$DATA", 1}};
    run.Run({"C:\\t"});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\doc.txt"}));
    EXPECT_TRUE(run.files.bufferSizes.empty());
}

// 40000 bytes of padding fail at 16384 and 32768; 49152 holds the records plus padding.
TEST(ScanWalk, TheStreamBufferGrowsBy16KWhileTooSmall)
{
    JobRun run;
    run.files.streamRoots["c:\\"] = 1;
    run.files.padding = 40000;
    run.files.AddFile("C:\\doc.txt").streams = {{":s:$DATA", 1}};
    run.Run({"C:\\doc.txt"});
    EXPECT_EQ(run.files.bufferSizes, (std::vector<size_t>{16384, 32768, 49152}));
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\doc.txt", "C:\\doc.txt:s"}));
}

// 1 << 30 bytes never fit; the buffer stops growing at kStreamBufferLimit and only the main data
// is scanned.
TEST(ScanWalk, AStreamListThatNeverFitsIsGivenUp)
{
    JobRun run;
    run.files.streamRoots["c:\\"] = 1;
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

// "C:\" plus 240 characters is 243; ":" and 15 more make 259, kept, while ":" and 30 more make
// 274, left out.
TEST(ScanWalk, StreamNamesThatWouldMakeAPathOf260OrMoreAreLeftOut)
{
    JobRun run;
    run.files.streamRoots["c:\\"] = 1;
    const std::string name(240, 'n');
    run.files.AddFile("C:\\" + name).streams = {{":" + std::string(15, 's') + ":$DATA", 1},
                                                 {":" + std::string(30, 'l') + ":$DATA", 1}};
    run.Run({"C:\\" + name});
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\" + name, "C:\\" + name + ":" + std::string(15, 's')}));
}

// ---------------------------------------------------------------- drives

TEST(ScanWalk, AllDrivesScansThePresentDrivesOfTheEnabledKinds)
{
    // Each row enables some drive kinds and expects the root files of exactly the present drives
    // of those kinds.
    struct Case {
        bool hdd, cd, net, fdd;
        Paths expected;
    };
    const Case cases[] = {
        {true, false, false, false, {"C:\\c.txt"}},
        {true, true, true, false, {"C:\\c.txt", "D:\\d.txt", "N:\\n.txt"}},
        {false, false, false, true, {"A:\\a.txt"}},
    };
    // "*", "*:" and "*:\" all stand for every drive.
    for (const char* object : {"*", "*:", "*:\\"}) {
        for (const Case& c : cases) {
            JobRun run;
            for (const char* root : {"A:\\", "D:\\", "N:\\"})
                run.files.AddRoot(root);
            run.files.AddFile("A:\\a.txt");
            run.files.AddFile("C:\\c.txt");
            run.files.AddFile("D:\\d.txt");
            run.files.AddFile("N:\\n.txt");
            // Bits 0, 2, 3 and 13 make A:, C:, D: and N: present.
            run.files.driveMask = 1u << 0 | 1u << 2 | 1u << 3 | 1u << 13;
            run.files.driveKinds = {{'A', kDriveRemovable}, {'C', kDriveFixed}, {'D', kDriveCdRom}, {'N', kDriveRemote}};
            run.options.scanHDD = c.hdd;
            run.options.scanCD = c.cd;
            run.options.scanNet = c.net;
            run.options.scanFDD = c.fdd;
            run.Run({object});
            EXPECT_EQ(run.handler.Paths(), c.expected) << object;
            // The drive table is filled for present drives whether or not their kind is scanned:
            // index 3, the D: bit, is present as a CD-ROM, and index 1, whose bit is not in the
            // mask, is not present.
            EXPECT_TRUE(TheScanCounters().Drive(3).present);
            EXPECT_EQ(TheScanCounters().Drive(3).kind, kDriveCdRom);
            EXPECT_FALSE(TheScanCounters().Drive(1).present);
        }
    }
}

TEST(ScanWalk, AnExplicitDriveIsScannedWhateverItsKindSettingAndAFloppyOffersAnotherPass)
{
    // Rows: with the prompt off there is one pass; with it on, every pass ends with the prompt and
    // only kAnswerYes starts another, so {Yes, 0} gives two passes and {Yes, Yes, 7} three.
    struct Case {
        bool promptFloppy;
        std::vector<int> answers;
        size_t passes;
    };
    const Case cases[] = {
        {false, {}, 1},
        {true, {0}, 1},
        {true, {kAnswerYes, 0}, 2},
        {true, {kAnswerYes, kAnswerYes, 7}, 3},
    };
    for (const char* object : {"a:", "A:\\"}) {
        for (const Case& c : cases) {
            JobRun run;
            run.files.AddRoot("A:\\");
            run.files.AddFile("A:\\disk.txt");
            run.files.driveMask = 1u | 1u << 2;
            run.files.driveKinds['A'] = kDriveRemovable;
            // scanFDD is off, yet the named floppy is still scanned.
            run.options.scanFDD = false;
            run.options.promptFloppy = c.promptFloppy;
            run.settings.TestBootSectors = 1;
            run.answers = c.answers;
            run.Run({object});
            EXPECT_EQ(run.handler.scanned.size(), c.passes);
            EXPECT_EQ(run.prompts.size(), c.promptFloppy ? c.passes : 0u);
            for (const std::string& prompt : run.prompts)
                EXPECT_EQ(prompt, "Scan another floppy?");
            // Each medium gets its boot sector scanned once.
            EXPECT_EQ(run.boot.drives, std::vector<int>(c.passes, 0));
            // With only a floppy named, no hard-disk boot records are scanned.
            EXPECT_EQ(run.boot.hardDisks, 0);
        }
    }
}

TEST(ScanWalk, HardDiskBootRecordsAreScannedOncePerJobWhenBootSectorsAreTested)
{
    // Two fixed drives and a UNC path are named, yet the boot records are scanned once with
    // TestBootSectors on and not at all with it off.
    for (int test : {0, 1}) {
        JobRun run;
        run.settings.TestBootSectors = test;
        run.files.AddRoot("D:\\");
        run.files.driveMask = 1u << 2 | 1u << 3;
        run.files.driveKinds['D'] = kDriveFixed;
        run.files.AddFile("C:\\a.txt");
        run.files.AddFile("D:\\b.txt");
        run.Run({"C:\\a.txt", "D:\\b.txt", "\\\\server\\share\\x"});
        EXPECT_EQ(run.boot.hardDisks, test);
    }
}

// ---------------------------------------------------------------- progress and job

TEST(ScanWalk, PreCountDrivesTheBarAndThePercentages)
{
    JobRun run;
    // The pre-count and progress messages run only with the progress bar on.
    run.options.showProgressBar = true;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\a");
    run.files.AddFile("C:\\t\\b");
    run.files.AddFolder("C:\\t\\s");
    run.files.AddFile("C:\\t\\s\\c");
    run.files.AddFile("C:\\one");
    run.Run({"C:\\t\\*.zzz", "C:\\one", "C:\\missing"});
    // 3 files below the folder (the mask is ignored), 1 file, 0 for a missing path.
    EXPECT_EQ(run.window.ranges, (std::vector<uint32_t>{4}));
    // Three files found by the walk (the folder object adds nothing of its
    // own), the file object, then the missing path, which the bar's end absorbs.
    EXPECT_EQ(run.window.positions, (std::vector<uint32_t>{0, 1, 2, 3, 4, 0}));
    // Begin, after each object (3 of 4, 4 of 4, 5 of 4 done), end: never past 100.
    EXPECT_EQ(run.controller.percentages, (std::vector<uint32_t>{0, 75, 100, 100, 100}));
    EXPECT_EQ(run.window.done, (Paths{"C:\\t\\*.zzz", "C:\\one", "C:\\missing"}));
    const Paths expected{"C:\\one"};  // the mask matches nothing in the folder
    EXPECT_EQ(run.handler.Paths(), expected);
}

TEST(ScanWalk, WithoutTheProgressBarNothingIsCountedOrSent)
{
    // With no progress bar there is no pre-count: no range, no percentages, and only the two
    // listings of C:\t, one per pass of the walk.
    JobRun run;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\a");
    run.Run({"C:\\t"});
    EXPECT_TRUE(run.window.ranges.empty());
    EXPECT_TRUE(run.controller.percentages.empty());
    const std::vector<int> statuses{notify::kControllerScanBegins, notify::kControllerScanEnds};
    EXPECT_EQ(run.controller.statuses, statuses);
    EXPECT_EQ(run.files.listings, 2) << "the walk's two passes only";
}

TEST(ScanWalk, TheDebugLevel311LogsEveryCountedObject)
{
    // At 311 one "{DBG: GetTotalDirFiles for path}" line is logged per counted object, the masked
    // object naming its folder C:\t without the mask; level 2 logs none.
    for (uint32_t level : {311u, 2u}) {
        JobRun run;
        run.options.showProgressBar = true;
        run.options.debugLevel = level;
        run.files.AddFolder("C:\\t");
        run.files.AddFile("C:\\t\\a");
        run.Run({"C:\\t\\*.txt", "C:\\t\\a"});
        const bool logged = run.sink.log.find("{DBG: GetTotalDirFiles for path} C:\\t\n{DBG: GetTotalDirFiles for "
                                              "path} C:\\t\\a\n") != std::string::npos;
        EXPECT_EQ(logged, level == 311) << run.sink.log;
    }
}

TEST(ScanWalk, TheJobTimeIsSetOnTheCurrentScanAndAddedToTheRunTotal)
{
    // The counters are shared by every job, so they are reset and the run total seeded with 100.
    TheScanCounters().ResetAll(0);
    TheScanCounters().RunTotal().scanTime = 100;
    JobRun run;
    run.clock = 5000;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\a");
    // These services carry only the file system and window; the JobRun's own clock is not used.
    ScanJobServices services;
    services.files = &run.files;
    services.window = &run.window;
    uint64_t clock = 5000;
    // Each reading adds 7: the start reads 5007, the end 5014, so the job took 7 and the run total
    // grows from 100 to 107.
    services.now = [&clock] { return clock += 7; };  // 7 seconds pass between readings
    RunScanJob({"C:\\t"}, services, run.settings, run.options);
    EXPECT_EQ(TheScanCounters().jobStart, 5007u);
    EXPECT_EQ(TheScanCounters().jobEnd, 5014u);
    EXPECT_EQ(TheScanCounters().Current().scanTime, 7u);
    EXPECT_EQ(TheScanCounters().RunTotal().scanTime, 107u);
    // The statistics timer is started and stopped once, and the statistics refreshed once.
    EXPECT_EQ(run.window.timer, (std::vector<bool>{true, false}));
    EXPECT_EQ(run.window.refreshes, 1);
}

// ---------------------------------------------------------------- pure parts

std::vector<uint8_t> Bytes(const std::string& text, size_t at = 0, size_t total = 0)
{
    // Filler bytes of 0x41 make the buffer at least total long, with text placed at offset at;
    // with no total the buffer is exactly the text.
    std::vector<uint8_t> data(std::max(total, at + text.size()), 0x41);
    std::memcpy(data.data() + at, text.data(), text.size());
    return data;
}

// The rows show rules on size, position and case: an unknown head is scanned only in small files,
// up to 65535 bytes (E8 at 65535 yes, E9 at 65536 no); "ustar" counts at offset 257 but not 256;
// the "-lh"/"-lz" marker must start at offset 2; "<html>" must open the data; the mail header
// words match in any case; empty data is never scanned.
TEST(ContentCheck, SignaturesAndTheSmallFileRules)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        uint64_t size;
        bool scan;
    };
    // Built with its length because it holds NUL bytes; the rar row does the same, and without its
    // final NUL ("rar truncated") it no longer matches.
    const std::string jet("\x00\x01\x00\x00", 4);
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
    // The size is passed apart from the data, so the small-file rules see the file's size while
    // the head holds only a few bytes.
    for (const Case& c : cases)
        EXPECT_EQ(ContentWantsScan(c.size, c.data.data(), c.data.size()), c.scan) << c.what;
}

TEST(FileFilter, EachModeDecidesByItsOwnRule)
{
    config::ZorvaMainSettings settings;  // the default types and masks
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
        // Serves the row's content as the file head.
        const HeadReader read = [&content](uint8_t* buffer, size_t length, size_t* got) {
            *got = std::min(length, content.size());
            std::memcpy(buffer, content.data(), *got);
            return true;
        };
        // No data is passed, so any look inside must go through the reader.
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
    // A reader that fails makes by-format accept the file, .txt and large as it is.
    const HeadReader failing = [](uint8_t*, size_t, size_t*) { return false; };
    EXPECT_TRUE(FilterAccepts(rules, "C:\\x\\notes.txt", 100000, nullptr, 0, failing));
    const uint8_t text[] = {'h', 'i'};
    int reads = 0;
    const HeadReader counting = [&reads](uint8_t*, size_t, size_t* got) {
        ++reads;
        *got = 0;
        return true;
    };
    // With data given the reader is never called and "hi" alone decides: a .txt with that head is
    // rejected.
    EXPECT_FALSE(FilterAccepts(rules, "C:\\x\\notes.txt", 2, text, 2, counting));
    EXPECT_EQ(reads, 0);
}

TEST(FileFilter, ContainerMembersUseTheSettingsModeAndTheirOwnData)
{
    // MemberFilterAccepts takes its mode from settings.ScanFiles; with no data, by format accepts
    // the member.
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
        settings.ScanFiles = c.mode;
        // The length stands for the member's size too.
        EXPECT_EQ(MemberFilterAccepts(settings, c.name, c.length, c.data, c.length), c.scan) << c.name;
    }
}

TEST(FileFilter, ByFormatReadsTheFirst512BytesOfAWalkedFile)
{
    JobRun run;
    run.settings.ScanFiles = config::kScanByFormat;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\big.dat", std::string(70000, 'q'));
    run.files.AddFile("C:\\t\\small.dat", "\xE9" + std::string(999, 'q'));
    run.files.AddFile("C:\\t\\tar.dat", std::string(257, 'q') + "ustar" + std::string(100, 'q'));
    run.files.AddFile("C:\\t\\app.exe", "nothing special");
    run.Run({"C:\\t"});
    // big.dat, 70000 bytes of 'q', fails; small.dat is under 65536 bytes and opens like the "E9
    // small" row; tar.dat has "ustar" at 257, so the head read reaches at least 262 bytes; app.exe
    // passes on its name without being read, leaving three head reads.
    EXPECT_EQ(run.handler.Paths(), (Paths{"C:\\t\\small.dat", "C:\\t\\tar.dat", "C:\\t\\app.exe"}));
    EXPECT_EQ(run.files.headReads, 3) << "a default type needs no look inside";
}

// The list rule ignores case, "?" is exactly one character, "*" may match nothing, and the whole
// name must match, so "*.vdb" misses "base.vdb.bak".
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

// The walk rule lets "*.*" match names with no dot, as "x*.*" does "xylophone"; otherwise the
// whole name must match, so "abc" misses "abcd" and "?.txt" misses "ab.txt".
TEST(MaskMatchers, WalkRule)
{
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "README", true},  {"*.*", "a.b", true},    {"*.c", "a.b.c", true},  {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.x", false}, {"?.txt", "ab.txt", false}, {"a?c", "abc", true}, {"*", "anything", true},
        {"x*.*", "xylophone", true}, {"x*.*", "yx", false}, {"abc", "abcd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkMaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

// Rows: matching ignores case and goes by whole components (C:\Temp covers C:\Temp\x\y.txt, not
// C:\Temporary); the top-level object, or one inside an entry, is not excluded; "C:\dir\*" and
// "*\cache*" match, "C:\*.tmp" does not; any one of several entries is enough; the list file is
// always excluded, even as the object, while its folder and neighbours are not.
TEST(Exclusions, PathRules)
{
    struct Case {
        std::vector<const char*> entries;
        const char* path;
        const char* top;
        const char* listFile;
        bool excluded;
    };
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
    for (const Case& c : cases) {
        zvStringList entries;
        for (const char* entry : c.entries)
            entries.AppendString(entry);
        EXPECT_EQ(PathExcluded(c.path, c.top, c.listFile, entries), c.excluded) << c.path << " top " << c.top;
    }
}

// Entries match the last component in any case; a folder of that name does not count, "/" works as
// a separator, and the top-level object is exempt even written in another case.
TEST(Exclusions, FileRules)
{
    struct Case {
        const char* entry;
        const char* path;
        const char* top;
        bool excluded;
    };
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

// A scale keeps the range within 65535: 65536 counted uses scale 2 and range 32768, 200000 uses 4
// and 50000, 3000000 uses 46 and 65217. Position is done over scale (150000 / 46 gives 3260) and
// the percentage is done over counted, 150000 of 3000000 giving 5; with nothing counted all stay
// 0.
TEST(Progress, ScaleRangePositionAndPercentage)
{
    struct Case {
        uint32_t counted;
        uint32_t done;
        uint32_t scale, range, position, percentage;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0, 0},
        {0, 5, 1, 0, 0, 0},
        {1, 1, 1, 1, 1, 100},
        {65535, 65535, 1, 65535, 65535, 100},
        {65536, 1000, 2, 32768, 500, 1},
        {200000, 100000, 4, 50000, 25000, 50},
        {4, 6, 1, 4, 4, 100},  // more done than counted: the bar and the percentage stop at the end
        {3000000, 150000, 46, 65217, 3260, 5},
    };
    for (const Case& c : cases) {
        // A fresh ScanProgress per row, begun with the row's count.
        ScanProgress progress;
        progress.Begin(c.counted);
        for (uint32_t i = 0; i < c.done; ++i)
            progress.Advance();
        EXPECT_EQ(progress.Scale(), c.scale) << c.counted;
        EXPECT_EQ(progress.RangeMaximum(), c.range) << c.counted;
        EXPECT_EQ(progress.Position(), c.position) << c.counted << " " << c.done;
        EXPECT_EQ(progress.Percentage(), c.percentage) << c.counted << " " << c.done;
    }
}

// FolderOf drops the last component but keeps a root whole, "C:b.txt" gets the drive's root, and a
// UNC root is "\\srv\share\" with its trailing backslash.
TEST(PathHelpers, FolderAndLastComponent)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* root;
    };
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
}  // namespace zorva::scan
