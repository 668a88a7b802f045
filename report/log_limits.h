// report/log_limits.h
// Sizes of the log. Cost: the write buffer is held for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorva::report {

// Text collected before it goes to the file: a few dozen lines, so a scan of
// many clean files does not make one system call per line. Lines still in the
// buffer are lost if the process dies; the statistics blocks and Flush()
// push them out.
constexpr size_t kLogBufferLength = 4096;

// A log of this length or more is always cut at the first write (the length
// of a file the 32-bit file layer can still seek in).
constexpr uint64_t kLogLengthAlwaysCut = 0x100000000ull;

}  // namespace zorva::report
