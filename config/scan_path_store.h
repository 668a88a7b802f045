// config/scan_path_store.h
// The stored queue of scan paths: the profile subkey "ScanPaths" with one
// string value per path, named "Path0", "Path1", ... ("%s%u").
// Platform-independent.
#pragma once

#include <string>
#include <vector>

namespace zorva::config {

constexpr const char kScanPathsSection[] = "ScanPaths";

// The stored paths in the key's order. A value whose name needs more than 64
// bytes or whose data more than 261 bytes (terminators included) is skipped.
std::vector<std::string> ReadStoredScanPaths();

// Deletes the subkey and, when `paths` is not empty, writes each path under
// its indexed name. True when every path was written (and for an empty list).
bool WriteStoredScanPaths(const std::vector<std::string>& paths);

}  // namespace zorva::config
