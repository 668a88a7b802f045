// core/engine/version_alert.h
// The version alert (alert kind "ver") written after the engine or the
// databases load. The program writes no alert files: this hook writes
// nothing.
#pragma once

#include "core/engine/virbase.h"

namespace zorva::engine {

// `databases` is null after a failed engine load.
void WriteVersionAlert(const DatabaseList* databases);

}  // namespace zorva::engine
