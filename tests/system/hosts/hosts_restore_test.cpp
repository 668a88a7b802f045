// tests/system/hosts/hosts_restore_test.cpp
// The restore over the in-memory file system: the old file goes into the
// quarantine folder under a name of its own with a descript.ion line, and
// every step that fails leaves the HOSTS file as it was, with one log line
// and nothing of the restore left behind.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "fake_hosts_files.h"
#include "support/recording_sink.h"
#include "system/hosts/hosts_restore.h"

namespace zorva::hosts {
namespace {

constexpr char kHosts[] = "C:\\WINDOWS\\system32\\drivers\\etc\\hosts";
constexpr char kQuarantine[] = "C:\\Zorva\\infected.!!!";
constexpr char kChanged[] = "127.0.0.1 localhost\r\n10.9.8.7 www.bank.example\r\n";
// Windows 5.1. DefaultHostsText takes the version, so the expected default content follows the
// version that was passed.
constexpr WindowsVersion kXp{5, 1};

// SetUp creates the HOSTS folder and C:\Zorva but not the quarantine folder. The first restore
// must therefore create it.
class HostsRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.folders.insert("C:\\WINDOWS\\system32\\drivers\\etc");
        files.folders.insert("C:\\Zorva");
        files.files[kHosts] = kChanged;
    }
    std::string Quarantined(const std::string& name) { return std::string(kQuarantine) + "\\" + name; }

    // An in-memory file system whose files and folders maps the tests read and change directly.
    test::FakeHostsFiles files;
    // Collects the restore's log lines as one text, which the tests compare whole.
    zorva::test::RecordingSink sink;
};

TEST_F(HostsRestore, TheOldFileIsKeptUnderAFreeNameAndDescribed)
{
    ASSERT_EQ(RestoreHostsFile(kHosts, kQuarantine, kXp, files), kHostsRestored);
    EXPECT_TRUE(files.FolderExists(kQuarantine)) << "the missing quarantine folder is created";
    EXPECT_EQ(files.files[Quarantined("hosts")], kChanged);
    EXPECT_EQ(files.files[kHosts], DefaultHostsText(kXp));
    // Each descript.ion line pads the kept name to 13 characters and then gives the original path.
    // "hosts" is followed by 8 spaces, and "hosts__0" below by 5.
    EXPECT_EQ(files.files[Quarantined("descript.ion")], "hosts        " + std::string(kHosts) + "\n");
    EXPECT_EQ(sink.log, std::string(kHosts) + " - moved\n");

    const std::string second = "10.1.1.1 update.example\r\n";
    files.files[kHosts] = second;
    // The name "hosts" is already taken in the quarantine folder, so the second copy goes under
    // "hosts__0". The first copy is kept as it was, and descript.ion gains a second line.
    ASSERT_EQ(RestoreHostsFile(kHosts, kQuarantine, kXp, files), kHostsRestored);
    EXPECT_EQ(files.files[Quarantined("hosts")], kChanged);
    EXPECT_EQ(files.files[Quarantined("hosts__0")], second);
    EXPECT_EQ(files.files[Quarantined("descript.ion")],
              "hosts        " + std::string(kHosts) + "\nhosts__0     " + std::string(kHosts) + "\n");
    // The new file was written beside the HOSTS file and has taken its place.
    EXPECT_EQ(files.files.count(std::string(kHosts) + ".new"), 0u);
}

TEST_F(HostsRestore, AFileOfTheNewFilesNameIsLeftAlone)
{
    const std::string stranger = std::string(kHosts) + ".new";
    // A file already at hosts.new must survive the restore unchanged, while HOSTS still gets the
    // default text.
    files.files[stranger] = "someone else's";
    ASSERT_EQ(RestoreHostsFile(kHosts, kQuarantine, kXp, files), kHostsRestored);
    EXPECT_EQ(files.files[stranger], "someone else's");
    EXPECT_EQ(files.files[kHosts], DefaultHostsText(kXp));
}

TEST_F(HostsRestore, AFailedStepLeavesTheHostsFileAsItWasAndSaysWhy)
{
    const std::string hosts = kHosts;
    struct Case {
        const char* what;
        std::function<void(test::FakeHostsFiles*)> arrange;
        std::string logLine;
    };
    // Each case makes one step fail and gives the single log line expected for it.
    const Case cases[] = {
        {"quarantine folder cannot be made",
         [&](test::FakeHostsFiles* f) {
             // Removes the quarantine folder and the earlier restore's files from it, so that
             // creating the folder is needed. That creation is then made to fail.
             f->folders.erase(kQuarantine);
             f->files.erase(Quarantined("hosts"));
             f->files.erase(Quarantined("descript.ion"));
             f->failCreateFolder = true;
         },
         std::string(kQuarantine) + " - cannot create folder\n"},
        {"read-only", [&](test::FakeHostsFiles* f) { f->readOnly.insert(hosts); },
         hosts + " - read-only, left unchanged\n"},
        {"copy breaks off", [](test::FakeHostsFiles* f) { f->copyBreaksOff = true; },
         hosts + " - cannot copy to the quarantine folder, left unchanged\n"},
        {"copy differs", [](test::FakeHostsFiles* f) { f->copyAlters = true; },
         hosts + " - the copy in the quarantine folder differs, left unchanged\n"},
        {"new file cannot be written", [](test::FakeHostsFiles* f) { f->failWrite = true; },
         hosts + " - cannot move\n"},
        {"cannot be replaced", [](test::FakeHostsFiles* f) { f->failReplace = true; }, hosts + " - cannot move\n"},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so the fixture's maps stay unchanged between cases.
        test::FakeHostsFiles fresh;
        fresh.folders = files.folders;
        fresh.files = files.files;
        // A quarantine folder with an earlier restore in it.
        fresh.folders.insert(kQuarantine);
        // An earlier copy and its descript.ion line in the quarantine folder. A failed restore
        // must not change them.
        fresh.files[Quarantined("hosts")] = "kept from before";
        fresh.files[Quarantined("descript.ion")] = "hosts        earlier\n";
        c.arrange(&fresh);
        // Taken after arranging. Comparing whole maps catches a changed file as well as any
        // leftover file, such as a new copy or a hosts.new.
        const std::map<std::string, std::string> before = fresh.files;
        // The sink is shared by all cases, so it is cleared to keep one case's line per
        // comparison.
        sink.log.clear();

        EXPECT_EQ(RestoreHostsFile(kHosts, kQuarantine, kXp, fresh), kHostsNotRestored) << c.what;
        EXPECT_EQ(fresh.files, before) << c.what << ": no file changed, none left behind";
        EXPECT_EQ(sink.log, c.logLine) << c.what;
    }
}

TEST_F(HostsRestore, AnAbsentHostsFileIsNotCreated)
{
    files.files.erase(kHosts);
    // With no HOSTS file, the restore fails at the move step and logs "cannot move". It does not
    // write a default file in its place.
    EXPECT_EQ(RestoreHostsFile(kHosts, kQuarantine, kXp, files), kHostsNotRestored);
    EXPECT_EQ(files.files.count(kHosts), 0u);
    EXPECT_EQ(sink.log, std::string(kHosts) + " - cannot move\n");
}

}  // namespace
}  // namespace zorva::hosts
