// common/report_sink.cpp
#include "common/report_sink.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace zorva {
namespace {

// Stands in until a real sink is installed: it drops every log text and answers every box with the
// box's own default, so Reports() works from the first call.
class SilentSink final : public ReportSink {
public:
    void LogText(const std::string&) override {}
    int Prompt(const PromptBox& box) override { return box.defaultAnswer; }
};

SilentSink g_silent;
// Atomic, so a thread that reads the sink while another installs one sees either the old pointer
// or the new one, never a torn one.
std::atomic<ReportSink*> g_sink{&g_silent};

}  // namespace

ReportSink& Reports() { return *g_sink.load(); }

ReportSink* SetReportSink(ReportSink* sink)
{
    // A null argument installs the silent sink, and the silent sink is handed back as null, so
    // passing the returned value back in restores the state before.
    ReportSink* previous = g_sink.exchange(sink ? sink : &g_silent);
    return previous == &g_silent ? nullptr : previous;
}

std::string FormatText(const char* format, va_list args)
{
    va_list copy;
    // vsnprintf uses up the va_list it is given, so the measuring pass works on a copy and the
    // original is kept for the writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // One byte more than the length leaves room for vsnprintf's terminator; the resize then
        // drops it. A negative length (a format error) or zero gives an empty text.
        text.assign(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    return text;
}

void LogFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    // An empty result is never passed to the sink.
    if (!text.empty())
        Reports().LogText(text);
}

}  // namespace zorva
