// tests/core/startup/action_run_test.cpp
// Headless runs of the built program whose settings act on what it finds:
// cure, delete, rename, move. What is on disk afterwards, what the log says,
// what the counters say, and a file another program holds open.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "components/engine/engine_samples.h"
#include "scan_run_fixture.h"

namespace {

using engine_samples::Bytes;

// The Session Manager key, opened under HKEY_LOCAL_MACHINE, whose pending-operations value the
// held-file test seeds beforehand and reads back after the scan.
constexpr char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
// A REG_MULTI_SZ list of source and target pairs carried out at restart; an empty target means the
// source is deleted.
constexpr char kPendingRenames[] = "PendingFileRenameOperations";

std::string AsText(const Bytes& bytes)
{
    // Copies byte by byte, so embedded zero bytes survive into the string that Put writes and
    // ReadAll is compared with.
    return std::string(bytes.begin(), bytes.end());
}

// Each test writes the settings, puts files in `tree`, runs Scan, then checks the disk and the
// captured `log` against each other.
class ActionRun : public zorva::test::ScanRun {
protected:
    // The settings file: `lines` after the [Windows] header.
    void Settings(const std::string& lines)
    {
        // Overwrites the whole INI file on every call, so each pass of a loop runs with only its
        // own lines and none left from the pass before.
        zorva::test::WriteAll(program + "\\zorva32.ini", "[Windows]\r\n" + lines);
    }

    std::string Put(const std::string& name, const std::string& content)
    {
        // The returned path is the one the log lines, Exists and ReadAll are checked against.
        return ScanRun::Put(name, engine_samples::FromText(content));
    }

    // Works for files and folders alike; any failure to read attributes counts as absent, not only
    // a missing file.
    static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // Quotes the tree so a path with spaces stays one argument; the exit code is returned but
    // these tests do not check it.
    DWORD Scan() { return Run("/GO /QU /ST /TM- /TS- \"" + tree + "\""); }

    std::string LogLineOf(const std::string& path) const
    {
        // The trailing space keeps a path from matching a longer one that starts with it, and
        // rfind picks the last line naming it.
        const size_t at = log.rfind(path + " ");
        // Cuts from the path to the next CRLF, or to the end when none follows; for example
        // "...\r\nC:\t\a.exe infected with X - deleted\r\n" gives "C:\t\a.exe infected with X -
        // deleted".
        return at == std::string::npos ? "(not logged)" : log.substr(at, log.find("\r\n", at) - at);
    }

    std::string Counter(const std::string& name) const
    {
        // The last "Name: " in the log wins, so the final statistics block is the one checked,
        // giving for example "Deleted: 1".
        const size_t at = log.rfind(name + ": ");
        return at == std::string::npos ? "(none)" : log.substr(at, log.find("\r\n", at) - at);
    }
};

TEST_F(ActionRun, CureRestoresWhatCanBeCuredAndSaysWhatHappenedToEachFile)
{
    Settings("InfectedFiles = Cure\r\nIncurableFiles = Report\r\n");
    const std::string curable = Put("curable.bin", AsText(engine_samples::InfectedFileA()));
    // Under Cure this sample ends up deleted, not cured, so it is counted under Deleted rather
    // than Cured.
    const std::string deletable = Put("deletable.bin", "header ZRV-TEST-DELETE-C trailer");
    // IncurableFiles = Report leaves this file as it was, which the check at 72 relies on.
    const std::string incurable = Put("eicar.com", AsText(engine_samples::EicarFile()));
    const std::string clean = Put("clean.txt", "nothing to see");

    Scan();

    EXPECT_EQ(LogLineOf(curable), curable + " infected with Test.Infected.A - cured");
    EXPECT_EQ(zorva::test::ReadAll(curable), AsText(engine_samples::CleanFileA()));
    EXPECT_EQ(LogLineOf(deletable), deletable + " infected with Test.Deletable.C - deleted");
    EXPECT_FALSE(Exists(deletable));
    EXPECT_EQ(LogLineOf(incurable), incurable + " infected with EICAR-Test-File - incurable");
    EXPECT_EQ(zorva::test::ReadAll(incurable), AsText(engine_samples::EicarFile()));
    EXPECT_EQ(zorva::test::ReadAll(clean), "nothing to see");
    // The incurable and clean files are counted under neither Cured nor Deleted, so each counter
    // stays at 1.
    EXPECT_EQ(Counter("Cured"), "Cured: 1");
    EXPECT_EQ(Counter("Deleted"), "Deleted: 1");
}

TEST_F(ActionRun, DeleteRenameAndMoveActOnTheFileAndCountIt)
{
    const std::string eicar = AsText(engine_samples::EicarFile());
    struct Case {
        const char* setting;
        const char* text;
        const char* counter;
    };
    // Both a.exe and y.com are infected and clean.txt is not, so each counter expects 2.
    const Case cases[] = {
        {"InfectedFiles = Delete\r\n", "- deleted", "Deleted: 2"},
        {"InfectedFiles = Rename\r\nRenameFilesTo = #??\r\n", "- renamed", "Renamed: 2"},
        {"InfectedFiles = Move\r\n", "- moved", "Moved: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::string quarantine = root + "\\quarantine";
        // One fixture serves all three passes, so the quarantine is rebuilt each time; leftovers
        // from the Move pass would disturb the name-clash check.
        zorva::test::RemoveTree(quarantine);
        ASSERT_TRUE(CreateDirectoryA(quarantine.c_str(), nullptr));
        zorva::test::WriteAll(quarantine + "\\a.exe", "was here before");
        // MoveFilesTo is set in every pass, so Delete and Rename are shown to leave the quarantine
        // untouched too.
        Settings(std::string(c.setting) + "MoveFilesTo = " + quarantine + "\r\n");
        // Put again in each pass because the previous action removed or renamed the files.
        const std::string a = Put("a.exe", eicar);
        const std::string y = Put("y.com", eicar);
        const std::string clean = Put("clean.txt", "nothing to see");

        Scan();

        EXPECT_EQ(LogLineOf(a), a + " infected with EICAR-Test-File " + c.text);
        EXPECT_EQ(LogLineOf(y), y + " infected with EICAR-Test-File " + c.text);
        // Takes the name before the colon, so "Renamed: 2" looks up "Renamed".
        EXPECT_EQ(Counter(std::string(c.counter).substr(0, std::string(c.counter).find(':'))), c.counter);
        EXPECT_FALSE(Exists(a));
        EXPECT_FALSE(Exists(y));
        EXPECT_TRUE(Exists(clean));
        EXPECT_EQ(zorva::test::ReadAll(quarantine + "\\a.exe"), "was here before");
        if (std::string(c.text) == "- renamed") {
            EXPECT_EQ(zorva::test::ReadAll(tree + "\\a.#xe"), eicar);
            EXPECT_EQ(zorva::test::ReadAll(tree + "\\y.#om"), eicar);
            // Removed because the next pass would otherwise find these infected copies too and
            // count 4, not 2.
            DeleteFileA((tree + "\\a.#xe").c_str());
            DeleteFileA((tree + "\\y.#om").c_str());
        }
        if (std::string(c.text) == "- moved") {
            EXPECT_EQ(zorva::test::ReadAll(quarantine + "\\a______0.exe"), eicar);
            EXPECT_EQ(zorva::test::ReadAll(quarantine + "\\y.com"), eicar);
            // Each moved file gets a line: its stored name padded to 13 characters, its original
            // path, then CRLF.
            EXPECT_EQ(zorva::test::ReadAll(quarantine + "\\descript.ion"),
                      "a______0.exe " + a + "\r\n" + "y.com        " + y + "\r\n");
        }
    }
}

TEST_F(ActionRun, EveryDetectionKindTakesTheActionOfItsOwnSetting)
{
    const char* const settings[] = {"InfectedFiles", "IncurableFiles", "SuspiciousFiles", "ActionAdware",
                                    "ActionDialers", "ActionJokes",    "ActionRiskware",  "ActionHacktools"};
    // All eight detection settings get the same action, so every kind of sample must end with that
    // action's text and counter.
    for (const char* action : {"Delete", "Move"}) {
        SCOPED_TRACE(action);
        std::string lines = "MoveFilesTo = " + root + "\\moved\r\n";
        for (const char* setting : settings)
            lines += std::string(setting) + " = " + action + "\r\n";
        Settings(lines);
        std::vector<std::string> paths;
        for (const engine_samples::KindSample& sample : engine_samples::KindSamples())
            paths.push_back(ScanRun::Put(std::string(sample.label) + ".bin", sample.content));

        Scan();

        const std::string text = std::string(action) == "Delete" ? " - deleted" : " - moved";
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_FALSE(Exists(paths[i])) << paths[i];
            const std::string line = LogLineOf(paths[i]);
            // Only the tail is compared; an unlogged path gives "(not logged)", which at 12
            // characters is longer than either text, so substr does not throw.
            EXPECT_EQ(line.substr(line.size() - text.size()), text) << line;
        }
        const std::string counter = std::string(action) == "Delete" ? "Deleted" : "Moved";
        // One counter equals the number of samples, so every kind is counted under the action's
        // own counter.
        EXPECT_EQ(Counter(counter), counter + ": " + std::to_string(paths.size()));
    }
}

TEST_F(ActionRun, AFileHeldOpenByAnotherProgramIsDeletedAtTheRestart)
{
    Settings("InfectedFiles = Delete\r\n");
    const std::string held = Put("held.exe", AsText(engine_samples::EicarFile()));

    // Another program's pending operation, which must survive ours.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const std::string other = root + "\\other.tmp";
    zorva::test::WriteAll(other, "other");
    const std::string otherEntry = "\\??\\" + other + std::string(1, '\0') + std::string(1, '\0');
    const std::string otherValue = otherEntry + std::string(1, '\0');
    ASSERT_EQ(RegSetValueExA(key, kPendingRenames, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(otherValue.data()),
                             static_cast<DWORD>(otherValue.size())),
              ERROR_SUCCESS);

    // This process keeps the file open for reading without delete sharing,
    // as a running program would.
    HANDLE open = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    Scan();
    // The handle is closed only after the run, so the file is held open for the whole scan.
    CloseHandle(open);

    EXPECT_EQ(LogLineOf(held), held + " infected with EICAR-Test-File - will be deleted after restart");
    // It is counted as deleted even though the file still exists until the restart.
    EXPECT_EQ(Counter("Deleted"), "Deleted: 1");
    ASSERT_TRUE(Exists(held));

    char value[8192] = {};
    // Two bytes are held back, so the zero-filled buffer always ends in a double NUL even if the
    // stored value does not.
    DWORD size = sizeof value - 2;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, kPendingRenames, nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Built with an explicit size so embedded NULs are kept and find searches every entry in the
    // list.
    const std::string pending(value, size);
    EXPECT_NE(pending.find(other), std::string::npos) << "the other program's entry is kept";
    EXPECT_NE(pending.find(held), std::string::npos);

    // Wine's restart processing carries the operations out.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // A writable array, because CreateProcessA may change the command-line buffer it is given.
    char command[] = "wineboot.exe -r";
    ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    // Waits at most two minutes and ignores the result; the check at 201 decides the test.
    WaitForSingleObject(process.hProcess, 120000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_FALSE(Exists(held));
}

}  // namespace
