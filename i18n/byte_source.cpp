// i18n/byte_source.cpp
#include "i18n/byte_source.h"

#include <algorithm>
#include <cstring>

namespace zorva::i18n {

size_t MemoryByteSource::Read(uint8_t* buffer, size_t size)
{
    // `position_` only grows by at most what remains, so the subtraction never wraps. At the end
    // `count` is 0, which matches the end-of-data contract, and the copy is skipped.
    const size_t count = std::min(size, size_ - position_);
    if (count != 0) std::memcpy(buffer, data_ + position_, count);
    position_ += count;
    return count;
}

}  // namespace zorva::i18n
