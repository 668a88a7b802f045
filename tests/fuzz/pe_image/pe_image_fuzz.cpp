// tests/fuzz/pe_image/pe_image_fuzz.cpp
// Feeds arbitrary bytes to the image loader: headers, section mapping,
// relocations and export resolution, in a simulated address space whose
// blocks are exact-size heap allocations (so the sanitizers see every stray
// access). Whatever the input, nothing may stay allocated afterwards.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/engine/pe_exports.h"
#include "core/engine/pe_image.h"
#include "tests/core/engine/simulated_allocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zorva::engine;
    // An exact-size copy: a read past the end of the file is caught.
    std::vector<uint8_t> file(data, data + size);
    // A small budget keeps each run fast; larger images fail with "no memory".
    zorva::test::SimulatedAllocator allocator(4u * 1024 * 1024);
    ImageRecord image;
    if (MapImage(file.data(), file.size(), allocator, &image) == LoaderError::kNone) {
        uint32_t address = 0;
        FindExport(image, "ZORVA_InitDll", &address);
        FindExportExact(image, "Other", &address);
        UnmapImage(allocator, &image);
    }
    if (allocator.LiveBlockCount() != 0)
        std::abort();
    return 0;
}
