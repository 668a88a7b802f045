// core/engine/pe_limits.h
// Every bound the image loader enforces before it trusts a number from the
// file. An image outside these bounds is refused as not valid (result 3).
#pragma once

#include <cstdint>

namespace zorva::engine {

// The whole file is read into memory before it is parsed. Cost: an engine
// file larger than this cannot load; the engine is a few MiB.
constexpr uint32_t kMaxImageFileLength = 64u * 1024 * 1024;

// Windows itself refuses more sections than this. Cost: none in practice.
constexpr uint16_t kMaxSectionCount = 96;

// Each section block is one alignment larger than the section, so a huge
// alignment wastes that much per section. Cost: images aligned to more than
// the allocation granularity (64 KiB) are refused.
constexpr uint32_t kMaxSectionAlignment = 64u * 1024;

// Bounds on what one section and the whole image may commit. Cost: an engine
// needing more memory than this cannot load.
constexpr uint32_t kMaxSectionMappedLength = 64u * 1024 * 1024;
constexpr uint32_t kMaxImageMappedLength = 128u * 1024 * 1024;

// Export directory counts. Cost: resolving a name walks at most this many
// names; a real engine exports a handful.
constexpr uint32_t kMaxExportCount = 65536;

// Export names longer than this are not compared (and never cached).
constexpr uint32_t kMaxExportNameLength = 260;

}  // namespace zorva::engine
