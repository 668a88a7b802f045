// tests/report/alert_writer_test.cpp
// The alert writer against an in-memory file system: when it writes at all,
// where the files go, their names, and that an alert never replaces a file
// nor shows up half written.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <regex>
#include <thread>

#include "report/alert_limits.h"
#include "report/alert_writer.h"
#include "report/fake_alert_file_system.h"

namespace zorva::report {
namespace {

// Tests run AlertWriter over FakeAlertFileSystem, whose maps and recorded calls show every step
// the writer took. The fixture gives three callbacks: the alert path from alertPath, random
// numbers from the randoms queue and then counting up from 0x100, and the fixed clock kNow, so
// names and contents are predictable. For each alert the writer ensures the folder, creates a "~"
// temporary file and renames it to its final ".alr" name. Each name step draws a new number on
// kNameTaken, up to kAlertNameTries times, and stops on kFailed. Later tests swap in the writer's
// own random source, a failing file system and a locking wrapper for threads.
constexpr uint64_t kNow = 1700000000;
// The trailing backslash is part of the folder, so relative alert paths are joined to it directly.
const char kProgramFolder[] = "C:\\Program Files\\Zorva\\";
const char kAlertFolder[] = "C:\\alerts";

DetectionRecord Detection()
{
    DetectionRecord record;
    record.objectKind = kAlertObjectFile;
    record.objectName = "C:\\data\\eicar.com";
    record.detectionKind = 1;
    record.virusName = "EICAR-Test-File";
    record.action = 1;
    record.resultFlags = 0x1;
    return record;
}

class AlertWriterTest : public ::testing::Test {
protected:
    AlertWriterTest() { writer.SetProgramFolder(kProgramFolder); }

    // The next random numbers; once they run out, counting up from 0x100.
    std::deque<uint32_t> randoms;
    // Starts above the small numbers the tests queue, so fallback names do not collide with the
    // prepared files.
    uint32_t counter = 0x100;
    std::string alertPath = kAlertFolder;
    test::FakeAlertFileSystem files;
    // Declared last because it holds a reference to files and its callbacks read randoms, counter
    // and alertPath.
    AlertWriter writer{files,
                       {[this] { return alertPath; },
                        [this] {
                            if (randoms.empty())
                                return counter++;
                            const uint32_t next = randoms.front();
                            randoms.pop_front();
                            return next;
                        },
                        [] { return kNow; }}};
};

TEST_F(AlertWriterTest, EachKindGetsItsPrefixAndItsContent)
{
    zorva::Statistics statistics;
    statistics.Scanned = 4;
    VersionAlertData version;
    version.enginePath = "C:\\z\\zorva32.dll";
    // Numbers are drawn in pairs per alert, temporary then final. Version uses 0x11 and 0x12345 to
    // give ver12345; detection uses 0x22 and 0xABCDEF12, whose low 20 bits 0xDEF12 give alrdef12;
    // statistics uses 0x33 and 0x7 to give sta00007.
    randoms = {0x11, 0x12345, 0x22, 0xABCDEF12, 0x33, 0x7};

    EXPECT_EQ(writer.WriteAlert(kAlertVersion, version), 0);
    EXPECT_EQ(writer.WriteAlert(kAlertDetection, Detection()), 0);
    EXPECT_EQ(writer.WriteAlert(kAlertStatistics, statistics), 0);

    // Five lowercase hexadecimal digits: the low 20 bits, zero-padded.
    EXPECT_EQ(files.NamesIn(kAlertFolder), (std::vector<std::string>{"alrdef12.alr", "sta00007.alr", "ver12345.alr"}));
    EXPECT_EQ(files.files["C:\\alerts\\ver12345.alr"], VersionAlertText(version));
    std::string detection;
    // The same record and the fixed clock must give exactly the text the writer stored.
    ASSERT_TRUE(DetectionAlertText(Detection(), kNow, &detection));
    EXPECT_EQ(files.files["C:\\alerts\\alrdef12.alr"], detection);
    EXPECT_EQ(files.files["C:\\alerts\\sta00007.alr"], StatisticsAlertText(statistics, kNow));
}

TEST_F(AlertWriterTest, NothingIsWrittenForAnEmptyPathAnUnknownKindOrRejectedData)
{
    DetectionRecord rejected = Detection();
    rejected.virusName.clear();
    // An empty virus name makes the detection text be rejected, so no alert is written.
    EXPECT_EQ(writer.WriteAlert(kAlertDetection, rejected), -1);
    // Kinds 3 and -1 lie outside the known alert kinds.
    EXPECT_EQ(writer.WriteAlert(3, Detection()), -1);
    EXPECT_EQ(writer.WriteAlert(-1, Detection()), -1);
    EXPECT_EQ(writer.WriteAlert(kAlertStatistics, Detection()), -1) << "data of another kind";
    EXPECT_EQ(writer.WriteAlert(kAlertVersion, zorva::Statistics()), -1) << "data of another kind";
    alertPath.clear();
    EXPECT_EQ(writer.WriteAlert(kAlertDetection, Detection()), -1);
    // Empty calls shows every rejection happened before any file-system step; the streamed front()
    // runs only when the check fails, so it never reads an empty vector.
    EXPECT_TRUE(files.calls.empty()) << files.calls.front();
}

TEST_F(AlertWriterTest, TheFolderIsCompletedAgainstTheProgramFolderWithoutExpandingReferences)
{
    // Relative paths join the program folder and lose a trailing backslash; %TEMP% stays literal;
    // a forward slash becomes a backslash; a leading backslash takes the program folder's drive; a
    // UNC path stays as written.
    const struct {
        const char* alertPath;
        const char* folder;
    } cases[] = {
        {"alerts", "C:\\Program Files\\Zorva\\alerts"},
        {"alerts\\new\\", "C:\\Program Files\\Zorva\\alerts\\new"},
        {"%TEMP%\\alerts", "C:\\Program Files\\Zorva\\%TEMP%\\alerts"},
        {"D:/drop", "D:\\drop"},
        {"\\drop", "C:\\drop"},
        {"\\\\server\\share\\alerts", "\\\\server\\share\\alerts"},
    };
    for (const auto& c : cases) {
        alertPath = c.alertPath;
        // Cleared on each pass so that front() is this case's folder call.
        files.calls.clear();
        EXPECT_EQ(writer.AlertFolder(), c.folder);
        EXPECT_EQ(writer.WriteAlert(kAlertDetection, Detection()), 0) << c.alertPath;
        ASSERT_FALSE(files.calls.empty());
        EXPECT_EQ(files.calls.front(), std::string("folder ") + c.folder);
        EXPECT_EQ(files.NamesIn(c.folder).size(), 1u) << c.alertPath;
    }
}

TEST_F(AlertWriterTest, TheContentGoesToANewTemporaryFileThatThenTakesItsName)
{
    // 0x4242 names the temporary file and 0x99 names the final one.
    randoms = {0x4242, 0x99};
    ASSERT_EQ(writer.WriteAlert(kAlertDetection, Detection()), 0);
    EXPECT_EQ(files.calls, (std::vector<std::string>{"folder C:\\alerts", "create C:\\alerts\\~alr04242.tmp",
                                                     "rename C:\\alerts\\alr00099.alr"}));
    EXPECT_EQ(files.NamesIn(kAlertFolder), (std::vector<std::string>{"alr00099.alr"})) << "no temporary file remains";
}

TEST_F(AlertWriterTest, AnExistingAlertIsNeverReplaced)
{
    files.folders.insert(kAlertFolder);
    files.files["C:\\alerts\\sta00001.alr"] = "not collected yet";
    files.files["C:\\alerts\\~sta00005.tmp"] = "another writer's";
    // Temporary names: 5 is taken, 6 is free; final names: 1 is taken, 2 is free.
    randoms = {0x5, 0x6, 0x1, 0x2};
    ASSERT_EQ(writer.WriteAlert(kAlertStatistics, zorva::Statistics()), 0);
    EXPECT_EQ(files.files["C:\\alerts\\sta00001.alr"], "not collected yet");
    EXPECT_EQ(files.files["C:\\alerts\\~sta00005.tmp"], "another writer's");
    EXPECT_EQ(files.files["C:\\alerts\\sta00002.alr"], StatisticsAlertText(zorva::Statistics(), kNow));
    // Three files: the two prepared ones and the new alert. The writer's ~sta00006.tmp was renamed
    // away.
    EXPECT_EQ(files.files.size(), 3u);
}

TEST_F(AlertWriterTest, TwoAlertsInOneSecondGetTwoNamesEvenFromTheSameRandomNumbers)
{
    // The first alert uses 0x5 twice. The second gets ~alr00005.tmp again, because the first one
    // was renamed away, finds alr00005.alr taken, and takes 0x6.
    randoms = {0x5, 0x5, 0x5, 0x5, 0x6};
    ASSERT_EQ(writer.WriteAlert(kAlertDetection, Detection()), 0);
    DetectionRecord second = Detection();
    second.objectName = "C:\\data\\other.com";
    ASSERT_EQ(writer.WriteAlert(kAlertDetection, second), 0);
    EXPECT_EQ(files.NamesIn(kAlertFolder), (std::vector<std::string>{"alr00005.alr", "alr00006.alr"}));
    // The contents differ because the object names differ, so the second alert did not overwrite
    // the first.
    EXPECT_NE(files.files["C:\\alerts\\alr00005.alr"], files.files["C:\\alerts\\alr00006.alr"]);
}

TEST_F(AlertWriterTest, WithTheSystemsRandomSourceAlertsOfOneSecondGetDistinctNames)
{
    // The random callback is empty here, so the writer's own source must keep twenty same-second
    // names apart.
    AlertWriter system(files, {[] { return std::string("C:\\drop"); }, {}, [] { return kNow; }});
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(system.WriteAlert(kAlertStatistics, zorva::Statistics()), 0);
    const std::vector<std::string> names = files.NamesIn("C:\\drop");
    EXPECT_EQ(names.size(), 20u);
    const std::regex form("sta[0-9a-f]{5}\\.alr");
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_match(name, form)) << name;
}

TEST_F(AlertWriterTest, WhenEveryNameIsTakenTheAlertIsGivenUpWithoutLeavingAFile)
{
    files.folders.insert(kAlertFolder);
    files.files["C:\\alerts\\alr00001.alr"] = "old";
    // The temporary name is drawn first; then every final name is the taken one.
    randoms = {0x77};
    // One taken draw for each allowed final-name try; any further draw would come from the counter
    // and find a free name.
    for (int i = 0; i < kAlertNameTries; ++i)
        randoms.push_back(0x1);
    EXPECT_EQ(writer.WriteAlert(kAlertDetection, Detection()), -1);
    EXPECT_EQ(files.CallsStartingWith("rename "), kAlertNameTries);
    // Giving up ends with removing the temporary file, so nothing of the alert remains.
    EXPECT_EQ(files.calls.back(), "remove C:\\alerts\\~alr00077.tmp");
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{"C:\\alerts\\alr00001.alr", "old"}}));
}

TEST_F(AlertWriterTest, WhenEveryTemporaryNameIsTakenNothingIsRenamed)
{
    files.folders.insert(kAlertFolder);
    files.files["C:\\alerts\\~alr00003.tmp"] = "busy";
    // Five more than the writer may use, so the counter fallback, which would give free names, is
    // never reached.
    for (int i = 0; i < kAlertNameTries + 5; ++i)
        randoms.push_back(0x3);
    EXPECT_EQ(writer.WriteAlert(kAlertDetection, Detection()), -1);
    // Exactly kAlertNameTries create attempts, all on the same taken name, and no rename.
    EXPECT_EQ(files.CallsStartingWith("create "), kAlertNameTries);
    EXPECT_EQ(files.CallsStartingWith("rename "), 0);
    EXPECT_EQ(files.files.size(), 1u);
}

TEST_F(AlertWriterTest, AFailingStepEndsTheAlertAndLeavesNothingBehind)
{
    // A failed rename is tried once and not retried, so renames is 1 only in that case.
    const struct {
        const char* why;
        bool failFolder;
        bool failCreate;
        bool failRename;
        int renames;
    } cases[] = {
        {"folder cannot be made", true, false, false, 0},
        {"file cannot be written", false, true, false, 0},
        {"file cannot be renamed", false, false, true, 1},
    };
    for (const auto& c : cases) {
        test::FakeAlertFileSystem broken;
        broken.failFolder = c.failFolder;
        broken.failCreate = c.failCreate;
        broken.failRename = c.failRename;
        // A fixed random number and an empty clock; only the failure switches differ between
        // cases.
        AlertWriter failing(broken, {[] { return std::string("C:\\alerts"); }, [] { return 0x10u; }, {}});
        EXPECT_EQ(failing.WriteAlert(kAlertDetection, Detection()), -1) << c.why;
        // Nothing is left in any case: a failed create writes nothing, and after a failed rename
        // the temporary file is removed.
        EXPECT_TRUE(broken.files.empty()) << c.why;
        // When the folder step fails, the writer never reaches create.
        EXPECT_EQ(broken.CallsStartingWith("create "), c.failFolder ? 0 : 1) << c.why;
        EXPECT_EQ(broken.CallsStartingWith("rename "), c.renames) << c.why;
    }
}

TEST_F(AlertWriterTest, ThreadsWritingAtOnceLoseNoAlert)
{
    std::mutex filesLock;
    // Serializes each single step under one mutex because the fake's maps are not thread-safe.
    // Steps from different threads still interleave between calls, as on a real file system, so
    // threads racing for a name rely on kNameTaken retries.
    class LockedFiles final : public AlertFileSystem {
    public:
        LockedFiles(AlertFileSystem& inner, std::mutex& lock) : inner_(inner), lock_(lock) {}
        bool EnsureFolder(const std::string& folder) override
        {
            std::lock_guard<std::mutex> guard(lock_);
            return inner_.EnsureFolder(folder);
        }
        AlertFileStep CreateNew(const std::string& path, const std::string& bytes) override
        {
            std::lock_guard<std::mutex> guard(lock_);
            return inner_.CreateNew(path, bytes);
        }
        AlertFileStep RenameNew(const std::string& from, const std::string& to) override
        {
            std::lock_guard<std::mutex> guard(lock_);
            return inner_.RenameNew(from, to);
        }
        void Remove(const std::string& path) override
        {
            std::lock_guard<std::mutex> guard(lock_);
            inner_.Remove(path);
        }

    private:
        AlertFileSystem& inner_;
        std::mutex& lock_;
    } locked(files, filesLock);
    // One writer shared by all threads, using its own random source.
    AlertWriter shared(locked, {[] { return std::string("C:\\drop"); }, {}, [] { return kNow; }});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 25; ++i)
                shared.WriteAlert(kAlertStatistics, zorva::Statistics());
        });
    for (std::thread& thread : threads)
        thread.join();
    // Four threads times 25 alerts must give 100 distinct files.
    EXPECT_EQ(files.NamesIn("C:\\drop").size(), 100u);
}

}  // namespace
}  // namespace zorva::report
