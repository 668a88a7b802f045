// common/report_sink.h
// Where the program's reports go: log text and message boxes. The start-up
// installs one sink for the process, which writes to the log file and shows
// boxes through the prompt routine (LogReportSink). Tests install a recording sink.
// Platform-independent.
#pragma once

#include <cstdarg>
#include <string>

#include "common/prompt.h"

namespace zorva {

class ReportSink {
public:
    virtual ~ReportSink() = default;
    // Appends text to the log exactly as given (line ends are the caller's).
    virtual void LogText(const std::string& text) = 0;
    // Hands the box to the prompt routine; returns the answer (the box's
    // default when prompts are off).
    virtual int Prompt(const PromptBox& box) = 0;
    // A box with one OK button (PlainBox).
    int ShowBox(const std::string& text, BoxKind kind) { return Prompt(PlainBox(text, kind)); }
};

// The process's sink. Never null: a sink that drops everything (and answers
// every box with its default) stands in until the start-up installs the real one.
ReportSink& Reports();
// Installs `sink` (not owned; null restores the silent one) and returns the previous sink.
ReportSink* SetReportSink(ReportSink* sink);

// printf into a string of whatever length the text needs.
std::string FormatText(const char* format, va_list args);

// printf-style helper for the log.
void LogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zorva
