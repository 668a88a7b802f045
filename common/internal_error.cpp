// common/internal_error.cpp
#include "common/internal_error.h"

#include <cstdio>
#include <vector>

#include "common/path_rules.h"
#include "common/product.h"
#include "common/report_sink.h"

namespace zorva {
namespace {
// Stays null until `SetErrorSoundPlayer` sets it. `ReportInternalError` skips the sound while it
// is null.
void (*g_errorSound)() = nullptr;
}  // namespace

std::string FormatInternalError(const InternalErrorInfo& info)
{
    const char* format = "App: %s v%u.%u%s\nError:\t%s (%u)\nFile:\t%s\nTime:\t%s\nLine:\t%u";
    // The stamp is fixed when this file is compiled, not when the report is made.
    const char* buildTime = __DATE__ " " __TIME__;
    // The report names the source file, not the folder it was built in.
    const std::string file(FileNameOf(info.sourceFile));
    // The first call, with a null buffer, only measures the text. The buffer then gets one extra
    // byte for the terminator. If formatting fails, only the bare message is returned.
    const int length = std::snprintf(nullptr, 0, format, kComponentName, kVersionMajor, kVersionMinor, kVersionSuffix,
                                     info.message.c_str(), info.lastError, file.c_str(), buildTime, info.sourceLine);
    if (length <= 0)
        return info.message;
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, kComponentName, kVersionMajor, kVersionMinor, kVersionSuffix,
                  info.message.c_str(), info.lastError, file.c_str(), buildTime, info.sourceLine);
    // The string is built from the measured length, so the terminator is left out.
    return std::string(text.data(), static_cast<size_t>(length));
}

void ReportInternalError(const InternalErrorInfo& info)
{
    if (g_errorSound)
        g_errorSound();
    const std::string text = FormatInternalError(info);
    // The log gets the text between two lines of 77 dashes. The box shows the text without them.
    const std::string separator(77, '-');
    Reports().LogText(separator + "\n" + text + "\n" + separator + "\n");
    Reports().ShowBox(text, BoxKind::kError);
}

void SetErrorSoundPlayer(void (*player)())
{
    g_errorSound = player;
}

}  // namespace zorva
