// tests/core/actions/scan_actions_test.cpp
#include "core/actions/scan_actions.h"

#include <string>

#include <gtest/gtest.h>

#include "config/main_settings.h"
#include "core/engine/engine_api.h"
#include "tests/core/actions/fake_action_files.h"

namespace zorva::actions {
namespace {

// The engine result used for every request unless a test passes another.
constexpr int32_t kInfected = engine::kResDetected1;

class Actions : public ::testing::Test {
protected:
    Actions()
    {
        job_.scan.PromptOnAction = 0;
        job_.scan.IncurableFiles = config::kActionReport;
        job_.moveFolder = "C:\\quarantine";
        job_.renamePattern = "#??";
        files_.AddFolder("C:\\v");
        files_.AddFile("C:\\v\\a.exe", "virus");
    }

    // Builds a fresh ScanActions. counters_ and run_ outlive it, so a rebuild acts as a new job of
    // the same run.
    ScanActions& Make()
    {
        actions_ = std::make_unique<ScanActions>(counters_, ActionParts{&job_, &files_, &environment_, &run_});
        return *actions_;
    }

    // Builds ScanActions on first use only. The identity is taken from the path as it is now, so
    // the request names the file present at that moment. For a missing path Identify fails and the
    // identity stays default.
    ActionOutcome Act(int action, const std::string& path = "C:\\v\\a.exe", int32_t result = kInfected)
    {
        if (actions_ == nullptr)
            Make();
        ActionRequest request;
        request.path = path;
        request.action = action;
        request.kind = engine::kKindInfected;
        request.result = result;
        request.statusText = path + " infected with Test";
        files_.Identify(path, &request.identity);
        return actions_->Apply(request);
    }

    ScanCounters counters_;
    config::JobSettings job_;
    FakeActionFiles files_;
    RecordingEnvironment environment_;
    ActionRunState run_;
    std::unique_ptr<ScanActions> actions_;
};

TEST_F(Actions, DeleteRemovesTheFileAndCountsIt)
{
    const ActionOutcome done = Act(config::kActionDelete);
    EXPECT_EQ(done.logText, " - deleted");
    EXPECT_EQ(done.columnText, "Deleted.");
    EXPECT_EQ(done.addBits, engine::kResDeleted);
    EXPECT_EQ(done.actionInEffect, config::kActionDelete);
    EXPECT_FALSE(files_.Has("C:\\v\\a.exe"));
    EXPECT_EQ(counters_.Current().Deleted, 1u);
    EXPECT_EQ(counters_.RunTotal().Deleted, 1u);
    EXPECT_EQ(environment_.startupRepairs, std::vector<std::string>{"delete C:\\v\\a.exe"});
    EXPECT_EQ(environment_.sounds, std::vector<ActionSound>{ActionSound::kDeleted});
}

TEST_F(Actions, TheStartupReferencesGoFirstAndTheEndSaysWhetherTheFileWent)
{
    // Threads held for the file resume unless it went: a delete or a move
    // only scheduled for the restart, or one that failed, did not remove it.
    struct Case {
        const char* name;
        int action;
        bool inUse;
        bool scheduleWorks;
        const char* moveFolder;
        const char* ended;
    };
    // Each case's ended text is the expected EndFileAction record; only an action that really
    // removed the file now reports removed. In the last case the move folder lies under a.exe,
    // which is a file, so no folder can be made.
    const Case cases[] = {
        {"deleted", config::kActionDelete, false, true, "C:\\quarantine", "removed C:\\v\\a.exe"},
        {"delete scheduled", config::kActionDelete, true, true, "C:\\quarantine", "kept C:\\v\\a.exe"},
        {"delete failed", config::kActionDelete, true, false, "C:\\quarantine", "kept C:\\v\\a.exe"},
        {"renamed", config::kActionRename, false, true, "C:\\quarantine", "removed C:\\v\\a.exe"},
        {"rename scheduled", config::kActionRename, true, true, "C:\\quarantine", "kept C:\\v\\a.exe"},
        {"moved", config::kActionMove, false, true, "C:\\quarantine", "removed C:\\v\\a.exe"},
        {"move scheduled", config::kActionMove, true, true, "C:\\quarantine", "kept C:\\v\\a.exe"},
        {"move folder cannot be made", config::kActionMove, false, true, "C:\\v\\a.exe\\q", "kept C:\\v\\a.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh fakes per case. sequence is set after the environment is replaced, so startup and
        // end calls land in files_.calls next to the file operations.
        files_ = FakeActionFiles();
        files_.AddFolder("C:\\v");
        files_.AddFile("C:\\v\\a.exe", "virus");
        if (c.inUse)
            files_.inUse.insert("C:\\v\\a.exe");
        environment_ = RecordingEnvironment();
        environment_.scheduleWorks = c.scheduleWorks;
        environment_.sequence = &files_.calls;
        job_.moveFolder = c.moveFolder;
        Make();
        Act(c.action);
        EXPECT_EQ(environment_.endedActions, std::vector<std::string>{c.ended});
        ASSERT_GE(files_.calls.size(), 2u);
        // The startup references are handled before any file operation, and the end is the last
        // call.
        EXPECT_EQ(files_.calls.front(), "startup references C:\\v\\a.exe");
        EXPECT_EQ(files_.calls.back(), std::string("end ") + c.ended);
    }
}

TEST_F(Actions, AFileThatCannotBeDeletedNowIsDeletedAtTheRestart)
{
    struct Case {
        const char* name;
        bool inUse;
        bool deleteLies;
    };
    // Both cases must schedule a delete. a.exe is added again each time, so each case starts from
    // a present file with only its own fault.
    for (const Case c : {Case{"in use", true, false}, Case{"delete reports success and the file stays", false, true}}) {
        SCOPED_TRACE(c.name);
        files_.AddFile("C:\\v\\a.exe", "virus");
        files_.inUse.clear();
        files_.deleteLies.clear();
        if (c.inUse)
            files_.inUse.insert("C:\\v\\a.exe");
        if (c.deleteLies)
            files_.deleteLies.insert("C:\\v\\a.exe");
        environment_.scheduled.clear();
        const ActionOutcome done = Act(config::kActionDelete);
        EXPECT_EQ(done.logText, " - will be deleted after restart");
        EXPECT_EQ(done.columnText, "Will be deleted after restart.");
        EXPECT_EQ(done.addBits, engine::kResDeleted);
        ASSERT_EQ(environment_.scheduled.size(), 1u);
        EXPECT_EQ(environment_.scheduled[0].first, "C:\\v\\a.exe");
        // The delete is scheduled with an empty new name.
        EXPECT_EQ(environment_.scheduled[0].second, "");
    }
    // Counters persist across the loop, and each scheduled delete counts as a delete, giving 2.
    EXPECT_EQ(counters_.Current().Deleted, 2u);
}

TEST_F(Actions, ADeleteThatCanNeitherHappenNorBeScheduledSaysSo)
{
    files_.inUse.insert("C:\\v\\a.exe");
    environment_.scheduleWorks = false;
    const ActionOutcome done = Act(config::kActionDelete);
    EXPECT_EQ(done.logText, " - cannot delete");
    EXPECT_EQ(done.columnText, "Cannot delete.");
    EXPECT_EQ(done.addBits, 0);
    EXPECT_EQ(counters_.Current().Deleted, 0u);
    EXPECT_EQ(environment_.sounds, std::vector<ActionSound>{ActionSound::kError});
    // One box, carrying the column text.
    EXPECT_EQ(environment_.boxes, std::vector<std::string>{"Cannot delete."});
}

TEST_F(Actions, ActionsLeaveAFileAloneThatIsNotTheOneScanned)
{
    // Between the scan and the action the path came to name a decoy.
    for (const int action : {config::kActionDelete, config::kActionRename, config::kActionMove}) {
        SCOPED_TRACE(action);
        files_.AddFile("C:\\v\\a.exe", "virus");
        Make();
        ActionRequest request;
        request.path = "C:\\v\\a.exe";
        request.action = action;
        request.kind = engine::kKindInfected;
        request.result = kInfected;
        files_.Identify(request.path, &request.identity);
        // Swap gives the path a new index, so the identity in the request no longer matches the
        // file there.
        files_.Swap("C:\\v\\a.exe", "decoy");
        const ActionOutcome done = actions_->Apply(request);
        EXPECT_EQ(done.addBits, 0);
        EXPECT_EQ(files_.Content("C:\\v\\a.exe"), "decoy");
        // Each action must refuse with its own cannot text, change nothing and schedule nothing.
        EXPECT_NE(done.logText.find("- cannot "), std::string::npos) << done.logText;
        EXPECT_TRUE(environment_.scheduled.empty());
    }
    // No move copied the decoy into the quarantine.
    EXPECT_FALSE(files_.Has("C:\\quarantine\\a.exe"));
}

TEST_F(Actions, WriteProtectedMediumAsksAndNoToAllHoldsForTheRun)
{
    files_.writeProtected.insert("C:\\v\\a.exe");
    files_.AddFile("C:\\v\\b.exe", "virus");
    files_.writeProtected.insert("C:\\v\\b.exe");
    // Yes retries the delete, which fails again; No to all then stops the asking.
    environment_.writeProtectedAnswers = {kPromptYes, kPromptNoToAll};

    const ActionOutcome first = Act(config::kActionDelete);
    EXPECT_EQ(first.logText, " - cannot delete. Device is write-protected");
    EXPECT_EQ(first.addBits, 0);
    ASSERT_EQ(environment_.askedWriteProtected.size(), 2u);  // Yes tried again, then No to all
    EXPECT_EQ(environment_.askedWriteProtected[0].object, "Cannot delete C:\\v\\a.exe.");
    EXPECT_EQ(environment_.askedWriteProtected[0].detail, "Device is write-protected");
    // The answer is stored in run_, which outlives the ScanActions rebuilt below.
    EXPECT_TRUE(run_.writeProtectedNoToAll);

    // A later job of the same run does not ask again.
    Make();
    const ActionOutcome second = Act(config::kActionDelete, "C:\\v\\b.exe");
    EXPECT_EQ(second.logText, " - cannot delete. Device is write-protected");
    EXPECT_EQ(environment_.askedWriteProtected.size(), 2u);
    EXPECT_TRUE(files_.Has("C:\\v\\a.exe"));
}

// a.#xe already exists, so the renamed name must be unique. The expected name pads the base a with
// underscores to eight characters ending in the counter 0, and the earlier file stays as it was.
TEST_F(Actions, RenameUsesThePatternAndTheUniqueNameRule)
{
    files_.AddFile("C:\\v\\a.#xe", "earlier");
    const ActionOutcome done = Act(config::kActionRename);
    EXPECT_EQ(done.logText, " - renamed");
    EXPECT_EQ(done.columnText, "Renamed.");
    EXPECT_EQ(done.addBits, engine::kResRenamed);
    EXPECT_EQ(files_.Content("C:\\v\\a______0.#xe"), "virus");
    EXPECT_EQ(files_.Content("C:\\v\\a.#xe"), "earlier");
    EXPECT_EQ(counters_.Current().Renamed, 1u);
    EXPECT_EQ(environment_.sounds, std::vector<ActionSound>{ActionSound::kRenamed});
}

TEST_F(Actions, ARenameThatFailsIsScheduledOrReported)
{
    files_.inUse.insert("C:\\v\\a.exe");
    const ActionOutcome scheduled = Act(config::kActionRename);
    EXPECT_EQ(scheduled.logText, " - will be renamed after restart");
    EXPECT_EQ(scheduled.addBits, engine::kResRenamed);
    ASSERT_EQ(environment_.scheduled.size(), 1u);
    // The scheduled rename targets the pattern's name, a.#xe, since no file holds that name here.
    EXPECT_EQ(environment_.scheduled[0].second, "C:\\v\\a.#xe");

    environment_.scheduleWorks = false;
    const ActionOutcome failed = Act(config::kActionRename);
    EXPECT_EQ(failed.logText, " - cannot rename");
    EXPECT_EQ(failed.columnText, "Cannot rename.");
    EXPECT_EQ(failed.addBits, 0);
    EXPECT_EQ(environment_.boxes, std::vector<std::string>{"Cannot rename."});
    // Only the scheduled rename counted. The failed one shows one box and counts nothing.
    EXPECT_EQ(counters_.Current().Renamed, 1u);
}

TEST_F(Actions, MoveCopiesIntoTheFolderDescribesAndDeletes)
{
    files_.AddFolder("C:\\quarantine");
    files_.AddFile("C:\\quarantine\\a.exe", "first");
    files_.AddFile("C:\\v\\y.com", "virus y");

    // The quarantine already holds an a.exe, so the moved copy takes the first unique name, and
    // the second move takes counter 1.
    const ActionOutcome done = Act(config::kActionMove);
    EXPECT_EQ(done.logText, " - moved");
    EXPECT_EQ(done.columnText, "Moved.");
    EXPECT_EQ(done.addBits, engine::kResMoved);
    EXPECT_FALSE(files_.Has("C:\\v\\a.exe"));
    EXPECT_EQ(files_.Content("C:\\quarantine\\a.exe"), "first");
    EXPECT_EQ(files_.Content("C:\\quarantine\\a______0.exe"), "virus");

    files_.AddFile("C:\\v\\a.exe", "virus again");
    Act(config::kActionMove);
    EXPECT_EQ(files_.Content("C:\\quarantine\\a______1.exe"), "virus again");

    Act(config::kActionMove, "C:\\v\\y.com");
    // Each move appends one line to descript.ion: the name padded to twelve characters, a space,
    // then the original path. y.com keeps its name because nothing in the quarantine has it.
    EXPECT_EQ(files_.Content("C:\\quarantine\\descript.ion"),
              "a______0.exe C:\\v\\a.exe\n"
              "a______1.exe C:\\v\\a.exe\n"
              "y.com        C:\\v\\y.com\n");
    EXPECT_EQ(counters_.Current().Moved, 3u);
}

TEST_F(Actions, MoveCreatesTheMissingFolders)
{
    // Neither C:\q nor C:\q\infected exists, and the fake makes one level per call, so both must
    // be created in turn.
    job_.moveFolder = "C:\\q\\infected";
    const ActionOutcome done = Act(config::kActionMove);
    EXPECT_EQ(done.logText, " - moved");
    EXPECT_TRUE(files_.IsFolder("C:\\q"));
    EXPECT_EQ(files_.Content("C:\\q\\infected\\a.exe"), "virus");
}

TEST_F(Actions, MoveIntoAFolderThatCannotBeMadeKeepsTheObject)
{
    job_.moveFolder = "C:\\q\\infected";
    // A file named C:\q blocks the first folder level.
    files_.AddFile("C:\\q", "a file in the way");
    const ActionOutcome done = Act(config::kActionMove);
    EXPECT_EQ(done.logText, " - cannot create folder");
    EXPECT_EQ(done.columnText, "Cannot create folder.");
    EXPECT_EQ(done.addBits, 0);
    EXPECT_EQ(files_.Content("C:\\v\\a.exe"), "virus");
    EXPECT_EQ(environment_.boxes, std::vector<std::string>{"Cannot create folder."});
}

TEST_F(Actions, AMoveOntoAFullDiskKeepsTheSource)
{
    files_.AddFolder("C:\\quarantine");
    // Two bytes are fewer than the five of "virus", so the copy fails with no partial target. The
    // source, descript.ion and the counter stay untouched.
    files_.freeBytes = 2;
    const ActionOutcome done = Act(config::kActionMove);
    EXPECT_EQ(done.logText, " - cannot move");
    EXPECT_EQ(done.addBits, 0);
    EXPECT_EQ(files_.Content("C:\\v\\a.exe"), "virus");
    EXPECT_FALSE(files_.Has("C:\\quarantine\\a.exe"));
    EXPECT_FALSE(files_.Has("C:\\quarantine\\descript.ion"));
    EXPECT_EQ(counters_.Current().Moved, 0u);
}

TEST_F(Actions, MoveWithoutAUsableFolderSaysTheFolderIsInvalid)
{
    job_.moveFolder = "";
    const ActionOutcome done = Act(config::kActionMove);
    EXPECT_EQ(done.addBits, 0);
    ASSERT_FALSE(environment_.boxes.empty());
    // The first box must report the unusable folder, and the file stays.
    EXPECT_EQ(environment_.boxes.front(), "Invalid path to infected objects");
    EXPECT_EQ(files_.Content("C:\\v\\a.exe"), "virus");
}

TEST_F(Actions, AMovedFileStillRunningIsStoppedThenDeletedOrScheduled)
{
    files_.AddFolder("C:\\quarantine");
    // The file is in use, but its process can be ended. The test expects one 350 ms pause, the
    // copy already in the quarantine, the source emptied, and the removal left for the restart.
    environment_.terminates = "C:\\v\\a.exe";
    files_.inUse.insert("C:\\v\\a.exe");
    const ActionOutcome done = Act(config::kActionMove);
    EXPECT_EQ(done.logText, " - will be moved after restart");
    EXPECT_EQ(done.addBits, engine::kResMoved);
    EXPECT_EQ(environment_.sleeps, std::vector<uint32_t>{350});
    EXPECT_EQ(files_.Content("C:\\quarantine\\a.exe"), "virus");
    EXPECT_EQ(files_.Content("C:\\v\\a.exe"), "");  // its code is gone until the restart
}

TEST_F(Actions, NoToAllInADeletePromptAnswersLaterDeletePromptsButNotRenames)
{
    job_.scan.PromptOnAction = 1;
    files_.AddFile("C:\\v\\b.exe", "virus");
    files_.AddFile("C:\\v\\c.exe", "virus");
    // The first delete prompt gets No to all; the queued No is for the rename later.
    environment_.answers = {kPromptNoToAll, kPromptNo};

    const ActionOutcome first = Act(config::kActionDelete);
    EXPECT_EQ(first.logText, " - user denied deleting");
    EXPECT_EQ(first.actionInEffect, config::kActionReport);
    const ActionOutcome second = Act(config::kActionDelete, "C:\\v\\b.exe");
    EXPECT_EQ(second.logText, " - user denied deleting");
    // The stored No to all answered the second delete without a new question. The one question
    // asked carries the request's status text as its detail.
    ASSERT_EQ(environment_.asked.size(), 1u);
    EXPECT_EQ(environment_.asked[0].action, config::kActionDelete);
    EXPECT_EQ(environment_.asked[0].detail, "C:\\v\\a.exe infected with Test");

    const ActionOutcome rename = Act(config::kActionRename, "C:\\v\\c.exe");
    EXPECT_EQ(rename.logText, " - user denied renaming");
    // No to all for deleting does not cover renaming, so the rename asks and takes the queued No.
    EXPECT_EQ(environment_.asked.size(), 2u);
    EXPECT_TRUE(files_.Has("C:\\v\\a.exe"));
    EXPECT_TRUE(files_.Has("C:\\v\\b.exe"));
    EXPECT_TRUE(files_.Has("C:\\v\\c.exe"));
}

TEST_F(Actions, PromptsOffProceedAndAnInvalidAnswerIsAnInternalError)
{
    job_.scan.PromptOnAction = 1;
    // With prompts off nothing is asked, even though PromptOnAction is set.
    job_.promptsOff = true;
    EXPECT_EQ(Act(config::kActionDelete).logText, " - deleted");
    EXPECT_TRUE(environment_.asked.empty());

    job_.promptsOff = false;
    // a.exe was deleted above, so it is added back.
    files_.AddFile("C:\\v\\a.exe", "virus");
    // An answer outside the known prompt answers must raise an internal error, put its text in the
    // log and keep the file.
    environment_.answers = {9};
    Make();
    const ActionOutcome odd = Act(config::kActionDelete);
    EXPECT_EQ(odd.logText, " - Invalid ret code");
    EXPECT_EQ(environment_.internalErrors, std::vector<std::string>{"Invalid ret code"});
    EXPECT_TRUE(files_.Has("C:\\v\\a.exe"));
}

TEST_F(Actions, TheCureActionReportsWhatTheEngineDid)
{
    struct Case {
        int32_t result;
        const char* log;
        const char* column;
        // A pointer to the Statistics member each row expects incremented; null means no counter
        // is checked.
        uint32_t Statistics::*counter;
    };
    const Case cases[] = {
        {kInfected | engine::kResCured, " - cured", "Cured.", &Statistics::Cured},
        {kInfected | engine::kResDeleted, " - deleted", "Deleted.", &Statistics::Deleted},
        {kInfected | engine::kResCannotCure, " - incurable", "Incurable.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // Counters are reset per row, so each check sees 1 from that row alone.
        counters_ = ScanCounters();
        const ActionOutcome done = Act(config::kActionCure, "C:\\v\\a.exe", c.result);
        EXPECT_EQ(done.logText, c.log);
        EXPECT_EQ(done.columnText, c.column);
        if (c.counter != nullptr) {
            EXPECT_EQ(counters_.Current().*(c.counter), 1u);
        }
    }
}

TEST_F(Actions, AFailedCureFallsBackToTheIncurableAction)
{
    job_.scan.IncurableFiles = config::kActionDelete;
    const ActionOutcome done = Act(config::kActionCure, "C:\\v\\a.exe", kInfected | engine::kResCannotCure);
    // The cure's text comes first, then the text of the fallback action.
    EXPECT_EQ(done.logText, " - incurable - deleted");
    EXPECT_EQ(done.columnText, "Incurable. Deleted.");
    EXPECT_EQ(done.addBits, engine::kResDeleted);
    EXPECT_EQ(done.actionInEffect, config::kActionDelete);
    EXPECT_FALSE(files_.Has("C:\\v\\a.exe"));

    // A value that is no known action leaves only the incurable text and raises an internal error.
    job_.scan.IncurableFiles = 77;
    const ActionOutcome invalid = Act(config::kActionCure, "C:\\v\\a.exe", kInfected | engine::kResCannotCure);
    EXPECT_EQ(invalid.logText, " - incurable");
    EXPECT_EQ(environment_.internalErrors, std::vector<std::string>{"Invalid action"});
}

TEST_F(Actions, TheCureQuestionAnswersFromTheSettingAndThePrompt)
{
    ScanActions& actions = Make();
    CureQuestion question;
    question.kind = engine::kKindInfected;
    question.kindAction = config::kActionCure;
    question.words = "infected with";
    question.name = "Test";
    question.object = "C:\\v\\a.exe";

    // 1 means cure and 0 means leave. With prompts off, a Cure setting answers 1, while a nested
    // object, another action or an unknown kind answers 0.
    EXPECT_EQ(actions.AnswerCureQuestion(question), 1);
    question.depth = 1;
    EXPECT_EQ(actions.AnswerCureQuestion(question), 0) << "never inside a container";
    question.depth = 0;
    question.kindAction = config::kActionDelete;
    EXPECT_EQ(actions.AnswerCureQuestion(question), 0);
    question.kindAction = config::kActionCure;
    question.kind = 3;
    EXPECT_EQ(actions.AnswerCureQuestion(question), 0) << "an unknown kind";
    question.kind = engine::kKindInfected;

    job_.scan.PromptOnAction = 1;
    environment_.answers = {kPromptNo};
    // The prompt's No gives 0, and the question's detail is the words followed by the name.
    EXPECT_EQ(actions.AnswerCureQuestion(question), 0);
    ASSERT_EQ(environment_.asked.size(), 1u);
    EXPECT_EQ(environment_.asked[0].detail, "infected with Test");
    EXPECT_EQ(environment_.asked[0].action, config::kActionCure);
    // The engine did not cure; the Cure action says the user refused.
    const ActionOutcome denied = Act(config::kActionCure);
    EXPECT_EQ(denied.logText, " - user denied curing");
    EXPECT_EQ(denied.actionInEffect, config::kActionReport);

    environment_.answers = {kPromptYesToAll};
    // Yes to all is remembered by this ScanActions, so the first call asks and the second answers
    // 1 without asking.
    EXPECT_EQ(actions.AnswerCureQuestion(question), 1);
    EXPECT_EQ(actions.AnswerCureQuestion(question), 1);
    EXPECT_EQ(environment_.asked.size(), 2u) << "Yes to all is not asked again";
}

TEST_F(Actions, DeletingAnArchiveAsksUnlessTheSettingAllowsIt)
{
    ActionRequest request;
    request.path = "C:\\v\\a.exe";
    request.action = config::kActionDelete;
    request.container = true;
    request.archive = true;
    request.result = engine::kResContainer | kInfected;
    Make();
    // The warning box gets No, so the archive is kept and only reported.
    environment_.boxAnswer = kAnswerNo;
    const ActionOutcome kept = actions_->Apply(request);
    EXPECT_EQ(kept.actionInEffect, config::kActionReport);
    EXPECT_TRUE(files_.Has("C:\\v\\a.exe"));
    ASSERT_EQ(environment_.boxes.size(), 1u);
    EXPECT_EQ(environment_.boxes[0],
              "You may lose important information by selecting the \"Delete\" action!\nAre you sure?");

    // With the setting on, the delete proceeds and no second box is shown.
    job_.enableDeleteArchiveAction = true;
    EXPECT_EQ(actions_->Apply(request).logText, " - deleted");
    EXPECT_EQ(environment_.boxes.size(), 1u);
}

TEST_F(Actions, MembersAreOnlyReportedAndIgnoreIsCounted)
{
    Make();
    ActionRequest member;
    member.path = "C:\\v\\a.zip/x.exe";
    member.action = config::kActionDelete;
    member.member = true;
    member.result = kInfected;
    // An archive member is only reported, whatever action was asked.
    EXPECT_EQ(actions_->Apply(member).actionInEffect, config::kActionReport);

    const ActionOutcome ignored = Act(config::kActionIgnore);
    EXPECT_EQ(ignored.logText, " - ignored");
    EXPECT_EQ(ignored.addBits, engine::kResIgnored);
    EXPECT_EQ(counters_.Current().Ignored, 1u);
    // Ignore changes no file; it sets the ignored bit and counter.
    EXPECT_TRUE(files_.Has("C:\\v\\a.exe"));
}

TEST_F(Actions, ACureThatCannotBeWrittenInPlaceCuresACopyForTheRestart)
{
    int32_t result = kInfected | engine::kResCureNotWritable;
    std::string log;
    std::string column;
    // The result says the cure could not be written in place. The test expects a copy with the zrv
    // prefix in the same folder to be cured, then scheduled to replace the original at the
    // restart, with the cured bit added.
    Make().CureCopy("C:\\v\\a.exe", &result, &log, &column);
    ASSERT_EQ(environment_.curedCopies.size(), 1u);
    const std::string copy = environment_.curedCopies[0];
    // rfind from position 0 tests that the copy's path starts with the prefix.
    EXPECT_EQ(copy.rfind("C:\\v\\zrv", 0), 0u) << copy;
    ASSERT_EQ(environment_.scheduled.size(), 1u);
    EXPECT_EQ(environment_.scheduled[0].first, copy);
    EXPECT_EQ(environment_.scheduled[0].second, "C:\\v\\a.exe");
    EXPECT_EQ(log, " - will be cured after restart");
    EXPECT_EQ(column, "Will be cured after restart.");
    EXPECT_NE(result & engine::kResCured, 0);
}

TEST_F(Actions, ACopyCureThatFailsSaysWhy)
{
    struct Case {
        const char* name;
        int32_t copyCure;
        size_t freeBytes;
        const char* log;
    };
    // An engine result without the cured bit gives a write error. A full disk, with two bytes
    // free, gives cannot cure.
    const Case cases[] = {
        {"the engine cannot cure the copy", engine::kResCannotCure | kInfected, static_cast<size_t>(-1),
         " - write error"},
        {"the disk is full", engine::kResCured, 2, " - cannot cure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment_.copyCure = c.copyCure;
        files_.freeBytes = c.freeBytes;
        environment_.scheduled.clear();
        int32_t result = kInfected | engine::kResCureNotWritable;
        std::string log;
        std::string column;
        Make().CureCopy("C:\\v\\a.exe", &result, &log, &column);
        EXPECT_EQ(log, c.log);
        EXPECT_NE(result & engine::kResCureNotWritable, 0);
        EXPECT_EQ(result & (engine::kResDeleted | engine::kResCured), 0) << "never reported as deleted or cured";
        EXPECT_TRUE(environment_.scheduled.empty());
        EXPECT_EQ(files_.Content("C:\\v\\a.exe"), "virus");
    }
}

}  // namespace
}  // namespace zorva::actions
