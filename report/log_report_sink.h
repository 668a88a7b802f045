// report/log_report_sink.h
// The process's ReportSink once the log exists: log text goes to the log
// (Reports().LogText and LogFormat land there), boxes go to the prompt
// routine the start-up supplies. Platform-independent.
#pragma once

#include <string>
#include <utility>

#include "report/log_file.h"
#include "common/report_sink.h"

namespace zorva::report {

class LogReportSink final : public ReportSink {
public:
    LogReportSink(CLogFile& log, PromptRoutine prompt) : log_(log), prompt_(std::move(prompt)) {}

    void LogText(const std::string& text) override { log_.WriteText(text); }
    // The prompt routine's answer; the box's default when there is none.
    int Prompt(const PromptBox& box) override { return prompt_ ? prompt_(box) : box.defaultAnswer; }

private:
    CLogFile& log_;
    PromptRoutine prompt_;
};

}  // namespace zorva::report
