// ui/scan_path_store.h
// Store, Restore and the stored-paths flag of the selection page: the scan
// object list written to, and read back from, the profile's "ScanPaths"
// (config/scan_path_store.h keeps the values; registry failures are ignored,
// the flag reflects what was found).
// Platform-independent.
#pragma once

#include <functional>
#include <string>

#include "common/scan_object_list.h"

namespace zorva::ui {

// Replaces the stored paths with the queue; returns the new stored-paths
// flag (whether the queue held any path).
bool StoreScanQueue(const ScanObjectList& queue);

// Each stored path that exists is marked (`mark`) and queued. Returns the
// stored-paths flag: whether at least one value was found.
bool RestoreScanQueue(ScanObjectList* queue, const std::function<bool(const std::string&)>& exists,
                      const std::function<void(const std::string&)>& mark);

// The stored-paths flag alone, as the start-up reads it.
bool HasStoredScanPaths();

}  // namespace zorva::ui
