// core/engine/virbase_load.cpp
#include "core/engine/virbase_load.h"

#include "i18n/message_format.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

#include "core/engine/engine_internal_error.h"
#include "core/engine/version_alert.h"
#include "common/report_sink.h"

namespace zorva::engine {
namespace {

// The engine's answers to command 0 that are logged as a skip rather than a failure; any other
// negative answer is a failure.
constexpr int32_t kDatabaseEmpty = 0;
constexpr int32_t kDatabaseSkipped = -2;

}  // namespace

bool BuildDatabaseList(const std::vector<std::string>& files, DatabaseList* list, bool* mainDatabaseFound)
{
    // One buffer is reused for every file, and each read overwrites it.
    uint8_t buffer[kDatabaseProbeLength];
    for (const std::string& path : files) {
        DatabaseHeader header;
        // Unreadable files and files without a header are dropped without a message.
        if (!ReadDatabaseHeader(path, buffer, &header))
            continue;
        // Checked here because CreateDatabaseEntry also answers null for a long path, which below
        // would be taken for out of memory and end the whole build.
        if (path.size() >= kMaxPathLength)
            continue;  // cannot be handed to the engine
        DatabaseEntry* entry = CreateDatabaseEntry(path, header);
        if (entry == nullptr) {
            // Entries inserted for earlier files are freed as well, so the caller gets an empty
            // list.
            DestroyDatabaseList(list);
            ReportEngineInternalError(i18n::Message(i18n::kMsgMemoryAllocationError));
            return false;
        }
        // Only ever set, never cleared, so the caller's initial value stands when no main database
        // is found.
        if (IsMainDatabase(header))
            *mainDatabaseFound = true;
        InsertDatabaseEntry(list, entry);
    }
    return true;
}

uint32_t LoadDatabaseList(DatabaseList* list, DatabaseCommands& engine)
{
    uint32_t total = 0;
    for (DatabaseEntry* entry = list->head; entry != nullptr; entry = entry->next) {
        // Logged before loading and ending in a space, so the outcome below continues the same log
        // line.
        const std::string line = std::string(i18n::Message(i18n::kMsgVirusDatabaseLabel)) + " " + entry->path + " ";
        Reports().LogText(line);
        const int32_t count = engine.LoadDatabase(entry->path);
        // Overwritten even for failed or skipped databases, so after the loop it holds the
        // engine's answer, not the header's value.
        entry->recordCount = count;
        if (count == kDatabaseEmpty) {
            Reports().LogText(std::string(i18n::Message(i18n::kMsgDatabaseEmptySkipped)) + "\n");
        } else if (count == kDatabaseSkipped) {
            Reports().LogText(std::string(i18n::Message(i18n::kMsgDatabaseSkipped)) + "\n");
        } else if (count < 0) {
            const std::string failed = i18n::Message(i18n::kMsgDatabaseFailed);
            Reports().LogText(failed + "\n");
            Reports().ShowBox(line + failed, BoxKind::kError);
        } else {
            // Only positive counts reach the total, since count is at least 1 here.
            total += static_cast<uint32_t>(count);
            LogFormat(i18n::MessageFormat(i18n::kMsgDatabaseRecords), count);
            Reports().LogText("\n");
        }
    }

    // When command 1 fails, the per-entry counts stay as the engine gave them, but no total is
    // logged and no alert is written.
    if (engine.EndLoading() == -1)
        return 0;
    LogFormat("%s %u\n", i18n::Message(i18n::kMsgTotalVirusRecords), total);
    WriteVersionAlert(list);
    return total;
}

}  // namespace zorva::engine
