// common/internal_error.h
// The one report for failures the program cannot recover from: error sound,
// the text in the log between separator lines, and an error box.
#pragma once

#include <cstdint>
#include <string>

namespace zorva {

struct InternalErrorInfo {
    std::string message;    // "Internal error", "System error", ...
    uint32_t lastError;     // the platform's last error code
    std::string sourceFile;
    uint32_t sourceLine;
};

// "App: %s v%u.%u%s\nError:\t%s (%u)\nFile:\t%s\nTime:\t%s\nLine:\t%u"
std::string FormatInternalError(const InternalErrorInfo& info);

// Plays the error sound, logs and shows the formatted text.
void ReportInternalError(const InternalErrorInfo& info);

// Installs the function that plays the error sound (none by default).
void SetErrorSoundPlayer(void (*player)());

}  // namespace zorva

#define ZORVA_INTERNAL_ERROR(message, lastError) \
    ::zorva::ReportInternalError({(message), (lastError), __FILE__, __LINE__})
