// core/engine/version_alert.cpp
#include "core/engine/version_alert.h"

namespace zorva::engine {

void WriteVersionAlert(const DatabaseList* /*databases*/)
{
    // Intentionally empty until the alert-file module provides the writer.
}

}  // namespace zorva::engine
