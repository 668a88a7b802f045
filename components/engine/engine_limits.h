// components/engine/engine_limits.h
// Every limit of the matching side in one place, with what raising it costs.
#pragma once

#include <stdint.h>

namespace zeng {

// Bytes read from a file per read call. Each scan holds one window of
// kReadChunk + 2 * kMaxPatternSpan bytes; raising it costs that much memory per
// nested scan (a container member scan nests inside a file scan).
constexpr uint32_t kReadChunk = 64 * 1024;

// Longest stretch of data one pattern can cover, gaps at their maximum. The
// window keeps this much data on both sides of an anchor hit, and a gap check
// works on a bitset of this many bits (512 bytes of stack per check).
constexpr uint32_t kMaxPatternSpan = 4096;

// Longest byte run the anchor index compares per signature (one 64-bit
// word). Longer runs are cut to their most varied 8 bytes; the rest of the
// run is verified with the pattern.
constexpr uint32_t kMaxAnchorLength = 8;

// Shortest fixed byte run a signature that may match anywhere needs: the
// anchor index filters on byte pairs, and a single byte would hit on nearly
// every position of ordinary data.
constexpr uint32_t kMinAnchorLength = 2;

// Elements (byte runs and gaps) of one pattern.
constexpr uint32_t kMaxPatternElements = 64;

// Names of detections, as command 18 hands them out (with the terminating zero).
constexpr uint32_t kMaxNameLength = 128;

// Largest database file command 0 reads into memory.
constexpr uint32_t kMaxDatabaseLength = 64u * 1024 * 1024;

// Records of one database file.
constexpr uint32_t kMaxRecordsPerDatabase = 1u << 20;

// Steps of one cure recipe and bytes one restore step may write.
constexpr uint32_t kMaxCureSteps = 16;
constexpr uint32_t kMaxRestoreLength = 4096;

// Largest file the engine reads. The program's file service answers no size
// (-1) and seeks to no offset from 2 GiB up; such a file is scanned (and
// opened as a container) up to this length and answers 0x10000 besides.
constexpr uint64_t kMaxFileBytes = 2ull * 1024 * 1024 * 1024;

// Layers of packing unpacked inside one object (UPX inside UPX ...). A
// packed layer below the last one is not unpacked and answers 0x10000.
constexpr int kMaxUnpackDepth = 4;

// Largest image the PE entry-point lookup reads headers from.
constexpr uint32_t kPeHeaderWindow = 4096;

}  // namespace zeng
