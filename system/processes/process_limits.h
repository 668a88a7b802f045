// system/processes/process_limits.h
// Every limit of the process table in one place, with what raising it costs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorva::processes {

// The buffer the process records are first asked into: enough for a few
// hundred processes in one system call.
constexpr size_t kProcessRecordsFirstLength = 0x20000;

// The largest buffer the records may need before the listing gives up on the
// native query (and falls back to the process snapshot). The buffer is held
// only while the list is made; a system reporting more is not believed.
constexpr size_t kProcessRecordsMaxLength = 16 * 1024 * 1024;

// Calls made for the records: processes that start between two calls can
// make the reported size too small again.
constexpr int kProcessRecordsQueries = 8;

// Records read from one answer, and modules read from one process's loader
// list. Both end a walk over a list that a dying or hostile process left
// circular; each costs one path in the result.
constexpr size_t kMaxProcessRecords = 65536;
constexpr size_t kMaxLoadedModules = 4096;

}  // namespace zorva::processes
