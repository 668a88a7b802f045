// core/engine/pe_exports.h
// Finds an exported function of a mapped image by name through its export
// directory. Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "core/engine/pe_image.h"

namespace zorva::engine {

enum class ExportLookup {
    kFound,     // the name is exported and its code is mapped
    kAbsent,    // no such name (or no export directory)
    kUnusable,  // the name is exported, but as a forwarder or into memory that is not mapped
    kInvalid,   // the export directory itself is malformed
};

// Compares `name` case-sensitively with each exported name in order.
ExportLookup FindExportExact(const ImageRecord& image, const std::string& name, uint32_t* address);

// The engine's naming rule: `name`, then `name` + "_", then "_" + `name`.
// The first of them that is exported decides.
ExportLookup FindExport(const ImageRecord& image, const std::string& name, uint32_t* address);

}  // namespace zorva::engine
