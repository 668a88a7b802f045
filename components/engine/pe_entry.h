// components/engine/pe_entry.h
// Where a 32-bit (or 64-bit) PE image starts running, as an offset in the
// file: signatures may be anchored relative to it.
#pragma once

#include <stdint.h>

namespace zeng {

// Reads the headers from `head` (the first bytes of the file) and translates
// the entry point's address into a file offset. False when `head` does not
// hold valid headers or the entry point lies outside the file's sections.
bool FindEntryPointOffset(const uint8_t* head, uint32_t headLength, uint64_t fileSize, uint32_t* offset);

}  // namespace zeng
