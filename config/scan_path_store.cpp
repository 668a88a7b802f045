// config/scan_path_store.cpp
#include "config/scan_path_store.h"

#include <cstdio>

#include "config/app_profile.h"
#include "common/path_rules.h"

namespace zorva::config {
namespace {

constexpr size_t kMaxNameSize = 64;
constexpr size_t kMaxDataSize = kMaxPathLength + 1;  // a path and its terminator

}  // namespace

std::vector<std::string> ReadStoredScanPaths()
{
    std::vector<std::string> paths;
    for (ProfileValue& value : ReadProfileSectionValues(kScanPathsSection, kMaxNameSize, kMaxDataSize))
        paths.push_back(std::move(value.data));
    return paths;
}

bool WriteStoredScanPaths(const std::vector<std::string>& paths)
{
    // Deleting the whole section first means a shorter list leaves no stale PathN values from an
    // earlier, longer one. The result ignores whether that delete succeeded.
    DeleteProfileSection(kScanPathsSection);
    bool allWritten = true;
    for (size_t i = 0; i < paths.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%u", "Path", static_cast<unsigned>(i));
        // The write comes before && so that one failed path does not stop the later paths from
        // being written. allWritten stays false after the first failure.
        allWritten = WriteProfileString(kScanPathsSection, name, paths[i]) && allWritten;
    }
    return allWritten;
}

}  // namespace zorva::config
