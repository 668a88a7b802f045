// core/engine/version_alert.h
// The version alert (alert kind "ver"): Load engine writes it when the engine
// could not be loaded (without databases), Load databases once the engine has
// taken the databases (with the list). It names the engine as the last Load
// engine left it, which Load engine remembers here.
#pragma once

#include <cstdint>
#include <string>

#include "core/engine/loader_error.h"
#include "core/engine/virbase.h"
#include "report/alert_content.h"

namespace zorva::engine {

struct EngineAlertFacts {
    std::string path;
    int32_t loadResult = kLoadOther;
    int32_t engineVersion = 0;  // command 8, in hundredths
};

void RememberEngineForAlerts(const EngineAlertFacts& facts);
EngineAlertFacts RememberedEngineForAlerts();

// The alert's data: the engine facts and each database of the list (none for
// a null list) with its file name, record count and date.
report::VersionAlertData VersionAlertDataOf(const EngineAlertFacts& engine, const DatabaseList* databases);

// Writes the alert with the remembered engine facts through the process's
// alert writer; nothing when there is none. `databases` is null after a
// failed engine load.
void WriteVersionAlert(const DatabaseList* databases);

}  // namespace zorva::engine
