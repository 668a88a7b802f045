// i18n/byte_source.h
// A sequential reader of bytes: a language file opened by the file-system
// seam, or a buffer in memory (tests, fuzzing, the language-file tool).
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorva::i18n {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to `size` bytes into `buffer`; returns how many, 0 at the end
    // of the data or on a read error.
    virtual size_t Read(uint8_t* buffer, size_t size) = 0;
};

class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit MemoryByteSource(const std::vector<uint8_t>& bytes)
        : MemoryByteSource(bytes.data(), bytes.size())
    {
    }
    size_t Read(uint8_t* buffer, size_t size) override;

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace zorva::i18n
