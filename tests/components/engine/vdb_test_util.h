// tests/components/engine/vdb_test_util.h
// Builds database images from the text form in tests, through the same
// compiler the build uses (tools/vdbc).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "components/engine/signature_store.h"
#include "tools/vdbc/vdb_source.h"

namespace engine_test {

// A parse error is reported as a test failure with its message, but the signatures parsed so far
// are still written out.
inline std::vector<uint8_t> CompileSource(const std::string& source, const vdbc::HeaderFields& header = {})
{
    std::vector<vdbc::SignatureSource> signatures;
    std::string error;
    EXPECT_TRUE(vdbc::ParseSource(source, &signatures, &error)) << error;
    return vdbc::WriteDatabase(header, signatures);
}

// The context pointer is ignored, and a zero size becomes 1.
inline void* HeapAllocate(void*, uint32_t size)
{
    return std::calloc(1, size == 0 ? 1 : size);
}

inline void HeapRelease(void*, void* memory)
{
    std::free(memory);
}

inline const zeng::Allocator& HeapAllocator()
{
    // Built once and shared by every caller; its last field is null.
    static const zeng::Allocator allocator = {&HeapAllocate, &HeapRelease, nullptr};
    return allocator;
}

// Loads `image` into `store`; returns what command 0 would answer.
inline int32_t AddImage(zeng::SignatureStore* store, const std::vector<uint8_t>& image)
{
    // The image is copied into a heap block; when the count is above 0 the block is left with the
    // store rather than freed here, and on 0 or a refusal it is freed at once.
    uint8_t* copy = static_cast<uint8_t*>(HeapAllocate(nullptr, static_cast<uint32_t>(image.size())));
    std::copy(image.begin(), image.end(), copy);
    const int32_t count = zeng::AddDatabaseImage(store, copy, static_cast<uint32_t>(image.size()), HeapAllocator());
    if (count <= 0)
        std::free(copy);
    return count;
}

inline std::vector<uint8_t> ReadBuiltFile(const std::string& relative)
{
    // Falls back to the current directory when the variable is unset; a missing file gives an
    // empty vector.
    const char* binary = std::getenv("ZORVA_BINARY_DIR");
    std::ifstream in(std::string(binary != nullptr ? binary : ".") + "/" + relative, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace engine_test
