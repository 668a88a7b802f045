// system/hosts/hosts_limits.h
// The bounds of the HOSTS check and restore.
#pragma once

#include <cstddef>

namespace zorva::hosts {

// At most this many bytes of the HOSTS file are judged. The file Windows
// installs is under 1 KB and even a long list of blocked hosts fits, so this
// holds every file a person keeps by hand. Cost: a longer file is counted as
// modified without being read further (docs/hosts-file.md says why).
constexpr size_t kMaxJudgedHostsLength = 1024 * 1024;

// The saved copy is compared with the HOSTS file in chunks of this size, so a
// file of any size is verified in bounded memory.
constexpr size_t kCompareChunkLength = 64 * 1024;

}  // namespace zorva::hosts
