// system/processes/process_records.h
// The answer of the native process query (system information class 5,
// process information) as a 32-bit process receives it: a chain of records,
// each starting with the offset of the next (0 ends the chain), holding the
// process id and the image name as a counted UTF-16 string whose text lies in
// the same buffer, named by its absolute address. Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorva::processes {

struct ProcessRecord {
    uint32_t processId = 0;
    std::u16string imageName;  // empty when the system names no image
};

// The records of the `length` bytes at `buffer`, which the system filled at
// the address `bufferAddress`. The buffer is not trusted: the chain ends at a
// record that does not fit or an offset that does not lead forward, and a
// name that does not lie inside the buffer counts as absent.
std::vector<ProcessRecord> ParseProcessRecords(const uint8_t* buffer, size_t length, uint32_t bufferAddress);

}  // namespace zorva::processes
