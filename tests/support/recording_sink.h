// tests/support/recording_sink.h
// A ReportSink that records what the code under test logged and showed.
// Installs itself for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "common/report_sink.h"

namespace zorva::test {

class RecordingSink final : public ReportSink {
public:
    struct Box {
        std::string text;
        BoxKind kind;
    };

    RecordingSink() : previous_(SetReportSink(this)) {}
    ~RecordingSink() override { SetReportSink(previous_); }
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    void LogText(const std::string& text) override { log += text; }
    int Prompt(const PromptBox& box) override
    {
        boxes.push_back({box.text, box.icon});
        return boxAnswer;
    }

    std::string log;
    std::vector<Box> boxes;
    int boxAnswer = 0;

private:
    ReportSink* previous_;
};

}  // namespace zorva::test
