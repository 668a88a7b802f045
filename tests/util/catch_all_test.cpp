// tests/util/catch_all_test.cpp
// The catch-all of the entry points: a result passes through, an exception
// ends there, is reported once through the internal error report, and the
// entry answers its failure value.
#include "util/catch_all.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/report_sink.h"
#include "support/recording_sink.h"

namespace zorva {
namespace {

// Counts occurrences that may overlap, since each search starts one past the last hit: "aa" occurs
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(CatchAll, ResultsPassThroughAndNothingIsReported)
{
    test::RecordingSink sink;
    // Without an exception the body's own result 5 comes back, not the failure value -1.
    EXPECT_EQ(CallCatchingAll(ZORVA_ENTRY_POINT("test entry", 3), -1, [] { return 5; }), 5);
    int runs = 0;
    // A body returning nothing takes no failure value.
    CallCatchingAll(ZORVA_ENTRY_POINT("test entry", -1), [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_TRUE(sink.log.empty());
}

TEST(CatchAll, AnExceptionIsReportedOnceAndTheFailureValueAnswers)
{
    // A standard exception, a thrown int and std::bad_alloc; a number of -1 leaves the number out
    // of the report text, as the third case shows.
    const struct {
        std::function<int()> body;
        long long number;
        std::string reported;
    } cases[] = {
        {[]() -> int { throw std::runtime_error("the handler broke"); }, 32,
         "Internal error: test entry 32: the handler broke"},
        {[]() -> int { throw 7; }, 32, "Internal error: test entry 32: unknown exception"},
        {[]() -> int { throw std::bad_alloc(); }, -1, "Internal error: test entry: std::bad_alloc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        // A fresh sink per case, so the box and log counts belong to that case alone.
        test::RecordingSink sink;
        EXPECT_EQ(CallCatchingAll(ZORVA_ENTRY_POINT("test entry", c.number), -1, c.body), -1);
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].kind, BoxKind::kError);
        // The box carries the report on a line of its own, after "Error:\t" and before " (0)".
        EXPECT_NE(sink.boxes[0].text.find("Error:\t" + c.reported + " (0)\n"), std::string::npos)
            << sink.boxes[0].text;
        // Exactly once in the log: the report is not written twice.
        EXPECT_EQ(Occurrences(sink.log, c.reported), 1u);
    }
}

TEST(CatchAll, ABodyWithoutResultIsCaughtToo)
{
    test::RecordingSink sink;
    CallCatchingAll(ZORVA_ENTRY_POINT("thread", -1), [] { throw std::logic_error("no result"); });
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_NE(sink.boxes[0].text.find("Internal error: thread: no result"), std::string::npos);
}

// A sink whose box lets messages run, and one of them throws again.
class ReenteringSink final : public ReportSink {
public:
    // Installs itself as the report sink and keeps the previous one, which the destructor puts
    // back.
    ReenteringSink() : previous_(SetReportSink(this)) {}
    ~ReenteringSink() override { SetReportSink(previous_); }
    void LogText(const std::string& text) override { log += text; }
    int Prompt(const PromptBox& box) override
    {
        boxes.push_back(box.text);
        // A second exception raised through the catch-all while this box is still open.
        CallCatchingAll(ZORVA_ENTRY_POINT("window message", 15), [] { throw std::runtime_error("again"); });
        // Answers as if the user took the default.
        return box.defaultAnswer;
    }
    std::string log;
    std::vector<std::string> boxes;

private:
    ReportSink* previous_;
};

TEST(CatchAll, AnExceptionWhileAReportIsOpenIsOnlyLogged)
{
    ReenteringSink sink;
    CallCatchingAll(ZORVA_ENTRY_POINT("window message", 15), [] { throw std::runtime_error("first"); });
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_NE(sink.boxes[0].find("first"), std::string::npos);
    // The inner exception reaches the log once, and the single box shows it got no box of its own.
    EXPECT_EQ(Occurrences(sink.log, "Internal error: window message 15: again\n"), 1u);
    // The next exception, after the box closed, has its own box again.
    CallCatchingAll(ZORVA_ENTRY_POINT("window message", 15), [] { throw std::runtime_error("later"); });
    EXPECT_EQ(sink.boxes.size(), 2u);
}

}  // namespace
}  // namespace zorva
