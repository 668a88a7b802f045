// core/scan/file_filter.h
// Which files the scan hands to the engine (ScanFiles): 0 all files, 1 by
// extension (FilesTypes), 2 by format (the content check below), 3 by user
// masks (UserMasks, or the mask the scan object ended in). The same filter
// serves files found by the walk and members of containers; it only decides,
// it counts nothing.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/path_rules.h"
#include "config/main_settings.h"

namespace zorva::scan {

// The content check reads this many bytes from the start of a file.
constexpr size_t kContentHeadLength = 512;
// Files of unrecognised content above this size are not worth the engine's time.
constexpr uint64_t kSmallFileLimit = 65535;

// The part of the file name (FileNameOf) after its last "."; empty when there is none.
std::string_view ExtensionOf(std::string_view path);

// The extension matches one of the built-in default file types (wildcards in
// the list allowed); the list is fixed and does not follow FilesTypes.
bool HasDefaultFileType(std::string_view path);

// The content check of mode 2 on the first bytes of a file: true when the
// file should be scanned. `data` may be shorter than kContentHeadLength.
bool ContentWantsScan(uint64_t size, const uint8_t* data, size_t length);

// Reads the first bytes of the file being filtered; false when it cannot.
using HeadReader = std::function<bool(uint8_t* buffer, size_t length, size_t* read)>;

struct FilterRules {
    int mode = config::kScanAllFiles;               // ScanFiles
    config::ZorvaMainSettings* settings = nullptr;  // FilesTypes and UserMasks
    std::string objectMask;                         // the scan object's own mask; empty when none
};

// The whole filter for a file named `path` of `size` bytes. `data`/`length`
// are its first bytes when the caller has them (a container member); else
// `read` supplies them when the content check needs them. A file whose head
// cannot be read is scanned.
bool FilterAccepts(const FilterRules& rules, std::string_view path, uint64_t size, const uint8_t* data, size_t length,
                   const HeadReader& read);

// For members of containers: the settings' own mode and lists, the member's
// name, size and data.
bool MemberFilterAccepts(config::ZorvaMainSettings& settings, std::string_view name, uint64_t size, const uint8_t* data,
                         size_t length);

}  // namespace zorva::scan
