// core/engine/pe_image.h
// Maps a 32-bit PE image held in a byte buffer into section blocks from a
// SectionAllocator, in named phases: read headers, map sections, apply base
// relocations, finalise (free discardable sections, set protections).
// Platform-independent.
//
// Every number taken from the file is checked against the file length, the
// limits of pe_limits.h and the mapped sections before memory is touched: a
// hostile image is refused with kInvalidImage and never makes the loader
// read or write outside the buffer or the blocks it allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/engine/loader_error.h"
#include "core/engine/pe_format.h"
#include "core/engine/section_allocator.h"

namespace zorva::engine {

// One entry of the section table: the header as read from the file (its
// virtual-size field replaced by the section's memory address) and the size
// mapped for it.
struct SectionRecord {
    SectionHeader header;
    uint32_t mappedSize;
};
static_assert(sizeof(SectionRecord) == 44, "a section table entry is 44 bytes");

// The image record: a copy of the NT headers, the section table and the
// memory block of each section (an empty block when the section has none).
struct ImageRecord {
    NtHeaders32 ntHeaders{};
    std::vector<SectionRecord> sections;
    std::vector<SectionBlock> blocks;
};

// A translated image-relative range: its address as the engine sees it, where
// this process reaches it, and how many bytes of the section follow it.
struct MappedRange {
    uint32_t address = 0;
    uint8_t* host = nullptr;
    uint32_t available = 0;
};

// Runs every phase below. On failure nothing stays allocated and `image`
// is left empty.
LoaderError MapImage(const uint8_t* file, size_t length, SectionAllocator& allocator, ImageRecord* image);

// Phase 1: the DOS and NT headers and the section table.
LoaderError ReadImageHeaders(const uint8_t* file, size_t length, ImageRecord* image);
// Phase 2: size, allocate and fill every section.
LoaderError MapImageSections(const uint8_t* file, size_t length, SectionAllocator& allocator,
                             ImageRecord* image);
// Phase 3: base relocations (types 0, 1 and 3).
LoaderError ApplyBaseRelocations(ImageRecord* image);
// Phase 4: free discardable sections, protect the others.
LoaderError FinaliseImageSections(SectionAllocator& allocator, ImageRecord* image);

// Releases every block of the image.
void UnmapImage(SectionAllocator& allocator, ImageRecord* image);

// Image-relative address to memory address: the first live section whose
// [virtual address, virtual address + mapped size) holds `rva`.
bool TranslateAddress(const ImageRecord& image, uint32_t rva, uint32_t* address);
// As above, and `length` bytes from `rva` must lie inside that same section.
bool TranslateRange(const ImageRecord& image, uint32_t rva, uint32_t length, MappedRange* range);

// The page protection a section gets from its characteristics.
PageProtection ProtectionForCharacteristics(uint32_t characteristics);

}  // namespace zorva::engine
