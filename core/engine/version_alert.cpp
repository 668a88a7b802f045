// core/engine/version_alert.cpp
#include "core/engine/version_alert.h"

#include <mutex>

#include "core/engine/engine_versions.h"
#include "report/alert_writer.h"

namespace zorva::engine {
namespace {

// Guards g_facts. The getter returns a copy taken under the lock, so a reader never sees a
// half-written record.
std::mutex g_factsLock;
EngineAlertFacts g_facts;

std::string FileNameOf(const std::string& path)
{
    // Both separators count: "dir/sub\\main.db" gives "main.db", and a path with neither is
    // returned whole.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void RememberEngineForAlerts(const EngineAlertFacts& facts)
{
    std::lock_guard<std::mutex> guard(g_factsLock);
    g_facts = facts;
}

EngineAlertFacts RememberedEngineForAlerts()
{
    std::lock_guard<std::mutex> guard(g_factsLock);
    return g_facts;
}

report::VersionAlertData VersionAlertDataOf(const EngineAlertFacts& engine, const DatabaseList* databases)
{
    report::VersionAlertData data;
    data.enginePath = engine.path;
    data.loadResult = engine.loadResult;
    data.engineVersion = engine.engineVersion;
    if (databases == nullptr)
        return data;
    // Walks the singly linked list from head and keeps its order, one alert entry per database.
    for (const DatabaseEntry* entry = databases->head; entry != nullptr; entry = entry->next) {
        report::VersionAlertDatabase database;
        database.fileName = FileNameOf(entry->path);
        database.recordCount = entry->recordCount;
        database.date = DatabaseDateTime(entry->creationTime, entry->packedDate);
        data.databases.push_back(database);
    }
    return data;
}

void WriteVersionAlert(const DatabaseList* databases)
{
    // With no writer the alert is dropped, and the facts are not even read.
    report::AlertWriter* alerts = report::ProcessAlerts();
    if (alerts == nullptr)
        return;
    alerts->WriteAlert(report::kAlertVersion, VersionAlertDataOf(RememberedEngineForAlerts(), databases));
}

}  // namespace zorva::engine
