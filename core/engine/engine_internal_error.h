// core/engine/engine_internal_error.h
// How the engine module reports a failure it cannot recover from ("Internal
// error", "Memory allocation error"): the text goes to the log and to an
// error box through the process's report sink.
#pragma once

namespace zorva::engine {

void ReportEngineInternalError(const char* message);

}  // namespace zorva::engine
