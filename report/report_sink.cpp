// report/report_sink.cpp
#include "report/report_sink.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace zorva {
namespace {

// The sink in place until another is installed: it drops log text and answers every box with 0.
class SilentSink final : public ReportSink {
public:
    void LogText(const std::string&) override {}
    int ShowBox(const std::string&, BoxKind) override { return 0; }
};

SilentSink g_silent;
std::atomic<ReportSink*> g_sink{&g_silent};

}  // namespace

ReportSink& Reports() { return *g_sink.load(); }

ReportSink* SetReportSink(ReportSink* sink)
{
    // A null argument reinstalls the silent sink. The silent sink is never handed back, so callers
    // get null when no real sink was set, and passing that null back restores silence.
    ReportSink* previous = g_sink.exchange(sink ? sink : &g_silent);
    return previous == &g_silent ? nullptr : previous;
}

void LogFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The measuring call uses up its va_list, so it works on a copy and the original is kept for
    // the real write. Empty output or a format error logs nothing.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        Reports().LogText(std::string(text.data(), static_cast<size_t>(length)));
    }
    va_end(args);
}

}  // namespace zorva
