// tests/system/restart_operations_test.cpp
// Scheduling for the next start of Windows and the restart offer at exit,
// with the platform replaced: which MoveFileExA calls are made, what
// WinInit.Ini holds afterwards, when the flag is set and what is asked.
#include "system/restart_operations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/command_line/run_flags.h"
#include "i18n/message_table.h"

namespace zorva::restart {
namespace {

// One recorded MoveWithFlags call. The shield's Schedule calls are recorded with flags 0.
struct Move {
    std::string from;
    std::string to;
    uint32_t flags;
    bool operator==(const Move& other) const
    {
        return from == other.from && to == other.to && flags == other.flags;
    }
};

// Lets gtest print a Move when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Move& m)
{
    return out << m.from << " -> " << m.to << " " << m.flags;
}

// Stands in for the Windows calls. It records every root, move, created file and WinInit.Ini edit,
// and answers from the maps and switches below.
class FakePlatform : public RestartPlatform {
public:
    bool IsNtFamily() override { return nt; }
    // Only "C:\" and the share root "\\srv\share\" (or an empty string) answer as roots. They give
    // remote when remote is set, else 3, GetDriveTypeA's fixed-drive code. The roots list lets
    // tests check which root the caller derived.
    uint32_t DriveType(const std::string& root) override
    {
        // Like GetDriveTypeA: a path that is no root has no drive type (1).
        roots.push_back(root);
        if (root != "C:\\" && root != "\\\\srv\\share\\" && !root.empty())
            return 1;
        return remote ? kDriveRemote : 3;
    }
    // As with MoveFileExA, flag 1 means replace existing and 4 means delay until reboot, so the 5
    // the tests expect is a replacing move at the next start. All scheduled moves succeed or fail
    // together through scheduleWorks.
    bool MoveWithFlags(const std::string& existing, const std::string& newName, uint32_t flags) override
    {
        moves.push_back({existing, newName, flags});
        if ((flags & kMoveDelayUntilReboot) != 0)
            return scheduleWorks;
        // An immediate move works when its source exists (and the new name is
        // free or may be replaced).
        return existingFiles.count(existing) != 0 && immediateWorks.count(existing) != 0;
    }
    bool ShortPath(const std::string& path, std::string* shortPath) override
    {
        auto found = shortNames.find(path);
        if (found == shortNames.end())
            return false;
        *shortPath = found->second;
        return true;
    }
    // Gives every created file one fixed short name, so a Win9x rename line can name a target that
    // did not exist before.
    bool CreateEmptyFile(const std::string& path) override
    {
        created.push_back(path);
        shortNames[path] = "C:\\CREATED~1.EXE";
        return true;
    }
    // Tags the text instead of converting it, so the expected WinInit.Ini lines show exactly which
    // parts passed through the OEM conversion.
    std::string ToOem(const std::string& text) override { return "oem:" + text; }
    std::string WindowsFolder() override { return "C:\\WINDOWS"; }
    // Mimics mapping the file with extra spare bytes. The edit gets the buffer, the used length
    // and the capacity, and its return becomes the new file length. When winInitOpens is false,
    // nothing is edited and false comes back.
    bool EditMappedFile(const std::string& path, size_t extra,
                        size_t (*edit)(char*, size_t, size_t, const void*), const void* context) override
    {
        if (!winInitOpens)
            return false;
        editedPath = path;
        std::string data = winInit;
        data.resize(winInit.size() + extra);
        data.resize(edit(&data[0], winInit.size(), data.size(), context));
        winInit = data;
        return true;
    }

    bool nt = true;
    bool remote = false;
    bool scheduleWorks = true;
    bool winInitOpens = true;
    std::map<std::string, bool> existingFiles;
    std::map<std::string, bool> immediateWorks;
    std::map<std::string, std::string> shortNames;
    std::vector<std::string> roots;
    std::vector<Move> moves;
    std::vector<std::string> created;
    std::string winInit;
    std::string editedPath;
};

// Records what the restart code tells the protection layer. takes is its answer to Schedule, and
// pending reports restart work of its own.
class CountingShield : public RestartShield {
public:
    void NoteAside(const std::string& aside) override { asides.push_back(aside); }
    bool Schedule(const std::string& existing, const std::string& newName) override
    {
        told.push_back({existing, newName, 0});
        return takes;
    }
    bool RestartPending() override { return pending; }
    std::vector<std::string> asides;
    std::vector<Move> told;
    bool takes = false;
    bool pending = false;
};

// The run flags and the restart-needed flag are process-wide, so both are reset before and after
// each test. The message table supplies the restart question's text.
class Restart : public ::testing::Test {
protected:
    void SetUp() override
    {
        config::ResetRunFlags();
        ResetRestartNeededFlag();
        ASSERT_TRUE(i18n::InitMessageTable());
    }
    void TearDown() override
    {
        config::ResetRunFlags();
        ResetRestartNeededFlag();
    }
    FakePlatform platform;
    CountingShield shield;
};

TEST_F(Restart, NtDeletionIsRegisteredWithDelayUntilRebootAndSetsTheFlag)
{
    // The drive root is checked first. Then one MoveWithFlags follows, with an empty new name and
    // flags 5, replace plus delay until reboot.
    EXPECT_TRUE(ScheduleAtRestart("C:\\x\\a.exe", "", platform, shield));
    EXPECT_EQ(platform.roots, std::vector<std::string>{"C:\\"});
    ASSERT_EQ(platform.moves.size(), 1u);
    EXPECT_EQ(platform.moves[0], (Move{"C:\\x\\a.exe", "", 5}));
    EXPECT_TRUE(RestartNeededFlag());
    EXPECT_EQ(shield.told.size(), 1u) << "the protection layer hears of every registration";
}

// With doNotAsk set, the operation still succeeds on both families, but the restart flag is never
// raised.
TEST_F(Restart, UnderGoTheOperationIsScheduledButTheFlagStaysClear)
{
    config::RunFlags().doNotAsk = true;
    EXPECT_TRUE(ScheduleAtRestart("C:\\x\\a.exe", "", platform, shield));
    EXPECT_FALSE(RestartNeededFlag());
    platform.nt = false;
    // The Win9x branch needs a short name for the file; without one, scheduling fails before
    // WinInit.Ini is touched.
    platform.shortNames["C:\\x\\a.exe"] = "C:\\X\\A.EXE";
    EXPECT_TRUE(ScheduleAtRestart("C:\\x\\a.exe", "", platform, shield));
    EXPECT_FALSE(RestartNeededFlag());
}

// A file at a share's top and one deep below it must both be refused before any move or
// WinInit.Ini edit, on NT and Win9x alike.
TEST_F(Restart, RemoteFilesAreRefusedOnBothFamilies)
{
    platform.remote = true;
    for (bool nt : {true, false}) {
        platform.nt = nt;
        for (const char* path : {"\\\\srv\\share\\a.exe", "\\\\srv\\share\\deep\\er\\a.exe"}) {
            platform.shortNames[path] = path;
            EXPECT_FALSE(ScheduleAtRestart(path, "", platform, shield)) << nt << ' ' << path;
        }
    }
    EXPECT_TRUE(platform.moves.empty());
    EXPECT_TRUE(platform.winInit.empty());
    EXPECT_FALSE(RestartNeededFlag());
}

TEST_F(Restart, NtRenameOntoAnExistingNameMovesThatFileAsideAndTriesAtOnce)
{
    // a.exe is locked; a.exe.vir exists and can be moved aside.
    platform.existingFiles["a.exe.vir"] = true;
    platform.immediateWorks["a.exe.vir"] = true;
    platform.existingFiles["a.exe"] = true;
    platform.immediateWorks["a.exe"] = true;  // the file was freed meanwhile
    // The existing a.exe.vir is first renamed aside at once, and the aside name is scheduled for
    // deletion at restart. Only then is the immediate rename tried. The shield learns the aside
    // name.
    EXPECT_TRUE(ScheduleAtRestart("a.exe", "a.exe.vir", platform, shield));
    const std::vector<Move> expected = {
        {"a.exe.vir", "a.exe.vir.delete_on_reboot", 1},
        {"a.exe.vir.delete_on_reboot", "", 4},
        {"a.exe", "a.exe.vir", 1},
    };
    EXPECT_EQ(platform.moves, expected);
    EXPECT_EQ(shield.asides, std::vector<std::string>{"a.exe.vir.delete_on_reboot"});
    EXPECT_FALSE(RestartNeededFlag()) << "done at once: no restart needed";

    // Still locked: the rename itself is registered for the restart.
    platform.moves.clear();
    // a.exe no longer moves at once. Since a.exe.vir still exists in the fake, the two aside steps
    // repeat and the immediate try fails. A fourth move then registers the rename with flags 5.
    platform.immediateWorks.erase("a.exe");
    EXPECT_TRUE(ScheduleAtRestart("a.exe", "a.exe.vir", platform, shield));
    ASSERT_EQ(platform.moves.size(), 4u);
    EXPECT_EQ(platform.moves[3], (Move{"a.exe", "a.exe.vir", 5}));
    EXPECT_TRUE(RestartNeededFlag());
}

// When the NT registration fails, the result is whatever the shield's Schedule answers. The
// restart flag stays clear even when the shield takes the work.
TEST_F(Restart, NtFailureIsWhatTheProtectionLayerAnswers)
{
    platform.scheduleWorks = false;
    EXPECT_FALSE(ScheduleAtRestart("C:\\a.exe", "", platform, shield));
    EXPECT_FALSE(RestartNeededFlag());
    shield.takes = true;
    EXPECT_TRUE(ScheduleAtRestart("C:\\a.exe", "", platform, shield));
    EXPECT_FALSE(RestartNeededFlag());
}

TEST(WinInitText, InsertsAfterTheHeaderOrAppendsTheSection)
{
    struct Case {
        std::string before;
        std::string after;
    };
    // InsertRenameLine edits a buffer in place. The second argument is the old text's length, the
    // third the capacity, and the return the new length.
    const std::string line = "NUL=C:\\A.EXE\r\n";
    // Without a [Rename] section, one is appended at the end. With one, the line goes right after
    // its header, ahead of older lines. A header not followed by CR LF does not count.
    const std::vector<Case> cases = {
        {"", "[Rename]\r\nNUL=C:\\A.EXE\r\n"},
        {"[Boot]\r\nx=1\r\n", "[Boot]\r\nx=1\r\n[Rename]\r\nNUL=C:\\A.EXE\r\n"},
        {"[Rename]\r\nNUL=C:\\OLD.EXE\r\n[Other]\r\n",
         "[Rename]\r\nNUL=C:\\A.EXE\r\nNUL=C:\\OLD.EXE\r\n[Other]\r\n"},
        {"[x]\r\n[Rename]\r\n", "[x]\r\n[Rename]\r\nNUL=C:\\A.EXE\r\n"},
        // A header without CR LF is not the header.
        {"[Rename]", "[Rename][Rename]\r\nNUL=C:\\A.EXE\r\n"},
    };
    for (const Case& c : cases) {
        std::string data = c.before;
        // Room for the line plus 20 spare bytes, enough for an appended 10-byte "[Rename]\r\n"
        // header.
        data.resize(c.before.size() + line.size() + 10 + 10);
        data.resize(InsertRenameLine(&data[0], c.before.size(), data.size(), line));
        EXPECT_EQ(data, c.after) << c.before;
    }
    // 12 bytes hold the 10-byte header, but not the 14-byte line. The length therefore comes back
    // as 10 and the bytes stay as they were.
    char small[12] = "[Rename]\r\n";
    EXPECT_EQ(InsertRenameLine(small, 10, sizeof small, line), 10u) << "no room: nothing changes";
    EXPECT_EQ(std::string(small, 10), "[Rename]\r\n");
}

// On Win9x nothing goes through MoveWithFlags. Each deletion becomes "NUL=<short OEM path>" in the
// Windows folder's WinInit.Ini. Since each new line lands right after the header, the later call
// comes first.
TEST_F(Restart, Win9xDeletionsShareOneSectionNewestFirst)
{
    platform.nt = false;
    platform.shortNames["C:\\Program Files\\X\\evil.exe"] = "C:\\PROGRA~1\\X\\EVIL.EXE";
    platform.shortNames["C:\\Program Files\\X\\other.dll"] = "C:\\PROGRA~1\\X\\OTHER.DLL";
    EXPECT_TRUE(ScheduleAtRestart("C:\\Program Files\\X\\evil.exe", "", platform, shield));
    EXPECT_TRUE(ScheduleAtRestart("C:\\Program Files\\X\\other.dll", "", platform, shield));
    EXPECT_EQ(platform.editedPath, "C:\\WINDOWS\\WinInit.Ini");
    EXPECT_EQ(platform.winInit,
              "[Rename]\r\nNUL=oem:C:\\PROGRA~1\\X\\OTHER.DLL\r\nNUL=oem:C:\\PROGRA~1\\X\\EVIL.EXE\r\n");
    EXPECT_TRUE(RestartNeededFlag());
    EXPECT_TRUE(platform.moves.empty());
}

// Win9x rename lines name both files by short name. The missing target is therefore created empty
// first so it has one, and the line reads target=source.
TEST_F(Restart, Win9xRenameCreatesAMissingTargetForItsShortName)
{
    platform.nt = false;
    platform.shortNames["C:\\a.exe"] = "C:\\A.EXE";
    EXPECT_TRUE(ScheduleAtRestart("C:\\a.exe", "C:\\created file.exe", platform, shield));
    EXPECT_EQ(platform.created, std::vector<std::string>{"C:\\created file.exe"});
    EXPECT_EQ(platform.winInit, "[Rename]\r\noem:C:\\CREATED~1.EXE=oem:C:\\A.EXE\r\n");
}

// Both failures, no short path and WinInit.Ini not opening, return false and leave the restart
// flag clear.
TEST_F(Restart, Win9xFailuresReturnFalseWithoutTheFlag)
{
    platform.nt = false;
    EXPECT_FALSE(ScheduleAtRestart("C:\\gone.exe", "", platform, shield)) << "no short path";
    platform.shortNames["C:\\a.exe"] = "C:\\A.EXE";
    platform.winInitOpens = false;
    EXPECT_FALSE(ScheduleAtRestart("C:\\a.exe", "", platform, shield)) << "WinInit.Ini cannot be opened";
    EXPECT_FALSE(RestartNeededFlag());
}

// Scripts the exit-time offer. RunAndWait runs the question on the calling thread and counts the
// call. AskRestart answers No to the first noAnswers questions and Yes after them.
class ScriptedOffer : public RestartOfferHooks {
public:
    bool HasControllerPipe() override { return pipe; }
    void SendWantReboot() override { ++wantReboot; }
    bool TakeOfferMutex() override { return !otherInstance; }
    void ReleaseOfferMutex() override { ++released; }
    void RunAndWait(void (*ask)(RestartOfferHooks*)) override
    {
        ++threads;
        ask(this);
    }
    bool AskRestart(const std::string& text) override
    {
        questions.push_back(text);
        return questions.size() > noAnswers;
    }
    void Reboot() override { ++reboots; }

    bool pipe = false;
    bool otherInstance = false;
    size_t noAnswers = 0;
    int wantReboot = 0;
    int released = 0;
    int threads = 0;
    int reboots = 0;
    std::vector<std::string> questions;
};

// With no restart flag and nothing pending in the shield, nothing is asked and false comes back.
// The shield's pending work alone is reason enough for an offer and, answered Yes, a reboot.
TEST_F(Restart, NothingIsOfferedWithoutAReason)
{
    ScriptedOffer offer;
    EXPECT_FALSE(OfferRestartAtExit(shield, offer));
    EXPECT_TRUE(offer.questions.empty());
    shield.pending = true;  // the protection layer's own pending work
    EXPECT_TRUE(OfferRestartAtExit(shield, offer));
    EXPECT_EQ(offer.reboots, 1);
}

// noReboot outweighs both reasons: no question, no message to a controller and no reboot.
TEST_F(Restart, NoRebootSuppressesTheOffer)
{
    ASSERT_TRUE(ScheduleAtRestart("C:\\a.exe", "", platform, shield));
    config::RunFlags().noReboot = true;
    shield.pending = true;
    ScriptedOffer offer;
    EXPECT_FALSE(OfferRestartAtExit(shield, offer));
    EXPECT_TRUE(offer.questions.empty());
    EXPECT_EQ(offer.wantReboot, 0);
    EXPECT_EQ(offer.reboots, 0);
}

// Run with 0 and then 1 No answer. The question is asked once either way, only a Yes reboots, and
// the offer mutex is released once.
TEST_F(Restart, TheQuestionIsAskedOnceAndOnlyYesRestarts)
{
    ASSERT_TRUE(ScheduleAtRestart("C:\\a.exe", "", platform, shield));
    for (size_t noAnswers : {0u, 1u}) {
        ScriptedOffer offer;
        offer.noAnswers = noAnswers;
        EXPECT_TRUE(OfferRestartAtExit(shield, offer));
        EXPECT_EQ(offer.threads, 1);
        EXPECT_EQ(offer.questions, std::vector<std::string>(1, "Need to restart computer.\nRestart?"))
            << "a No ends the program instead of asking again";
        EXPECT_EQ(offer.reboots, noAnswers == 0 ? 1 : 0);
        EXPECT_EQ(offer.released, 1);
    }
}

// A hidden run shows no question and starts no thread. With a controller pipe, it still sends the
// want-reboot message and returns true.
TEST_F(Restart, AHiddenRunWithoutPromptsNeitherAsksNorRestarts)
{
    ASSERT_TRUE(ScheduleAtRestart("C:\\a.exe", "", platform, shield));
    config::RunFlags().hidden = true;
    ScriptedOffer offer;
    EXPECT_FALSE(OfferRestartAtExit(shield, offer));
    EXPECT_TRUE(offer.questions.empty());
    EXPECT_EQ(offer.reboots, 0);
    EXPECT_EQ(offer.threads, 0);
    offer.pipe = true;
    EXPECT_TRUE(OfferRestartAtExit(shield, offer)) << "a controller still hears of it";
    EXPECT_EQ(offer.wantReboot, 1);
}

// With a pipe, the controller is told instead of the user being asked. When another instance holds
// the offer mutex, this one neither asks nor starts a thread, and returns false.
TEST_F(Restart, PipeModeTellsTheControllerAndAnotherInstanceAsksInstead)
{
    ASSERT_TRUE(ScheduleAtRestart("C:\\a.exe", "", platform, shield));
    ScriptedOffer piped;
    piped.pipe = true;
    EXPECT_TRUE(OfferRestartAtExit(shield, piped));
    EXPECT_EQ(piped.wantReboot, 1);
    EXPECT_TRUE(piped.questions.empty());
    EXPECT_EQ(piped.reboots, 0);

    ScriptedOffer second;
    second.otherInstance = true;
    EXPECT_FALSE(OfferRestartAtExit(shield, second));
    EXPECT_TRUE(second.questions.empty());
    EXPECT_EQ(second.threads, 0);
}

}  // namespace
}  // namespace zorva::restart
