// core/engine/engine_internal_error.cpp
#include "core/engine/engine_internal_error.h"

#include <string>

#include "common/report_sink.h"

namespace zorva::engine {

void ReportEngineInternalError(const char* message)
{
    // Logs the text, with a newline, before showing the error box with the same text.
    Reports().LogText(std::string(message) + "\n");
    Reports().ShowBox(message, BoxKind::kError);
}

}  // namespace zorva::engine
