// ui/scan_path_store.cpp
#include "ui/scan_path_store.h"

#include <vector>

#include "config/scan_path_store.h"

namespace zorva::ui {

bool StoreScanQueue(const ScanObjectList& queue)
{
    // One snapshot serves both the write and the flag, so they agree.
    const std::vector<std::string> paths = queue.Snapshot();
    config::WriteStoredScanPaths(paths);
    return !paths.empty();
}

bool RestoreScanQueue(ScanObjectList* queue, const std::function<bool(const std::string&)>& exists,
                      const std::function<void(const std::string&)>& mark)
{
    const std::vector<std::string> paths = config::ReadStoredScanPaths();
    // A path that no longer exists is neither marked nor queued, yet it still counts toward the
    // returned flag.
    for (const std::string& path : paths) {
        if (!exists(path))
            continue;
        mark(path);
        queue->Add(path);
    }
    return !paths.empty();
}

bool HasStoredScanPaths()
{
    // Reads every stored value just to learn whether there is any.
    return !config::ReadStoredScanPaths().empty();
}

}  // namespace zorva::ui
