// report/log_report_sink.h
// The process's ReportSink once the log exists: log text goes to the log
// (Reports().LogText and LogFormat land there), boxes go to the prompt
// routine the start-up supplies. Platform-independent.
#pragma once

#include <string>

#include "report/log_file.h"
#include "common/report_sink.h"

namespace zorva::report {

class LogReportSink final : public ReportSink {
public:
    LogReportSink(CLogFile& log, CLogFile::PromptRoutine prompt) : log_(log), prompt_(std::move(prompt)) {}

    void LogText(const std::string& text) override { log_.WriteText(text); }
    // The prompt routine's answer; 0 when there is none.
    int ShowBox(const std::string& text, BoxKind kind) override { return prompt_ ? prompt_(text, kind) : 0; }

private:
    CLogFile& log_;
    CLogFile::PromptRoutine prompt_;
};

}  // namespace zorva::report
