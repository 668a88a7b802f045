// core/engine/version_alert.cpp
#include "core/engine/version_alert.h"

namespace zorva::engine {

void WriteVersionAlert(const DatabaseList* /*databases*/)
{
    // Intentionally empty: the program writes no alert files.
}

}  // namespace zorva::engine
