// core/scan/file_scan_handler.h
// The per-file scan as the object walk sees it: one file (or named stream)
// found by the walk goes in, its final result word comes out. The walk owns
// which files are visited; the handler owns the engine, the result, the
// reports and the counting of that file.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::scan {

class FileScanHandler {
public:
    virtual ~FileScanHandler() = default;
    // Scans `path` of `size` bytes; returns the final result word (-1 on failure).
    virtual int32_t ScanFile(const std::string& path, uint64_t size) = 0;
};

}  // namespace zorva::scan
