// components/engine/formats/container_limits.h
// Every limit of the container side in one place, with what raising it costs.
// A limit that is reached ends the work it guards with the result bit 0x10000
// ("not enough memory"): the object is reported as not fully examined, never
// as clean.
#pragma once

#include <stdint.h>

namespace zeng::limits {

// Containers open at once, the top-level object included (a ZIP in a ZIP is
// 2; a .tar.gz is 2 by itself, so 16 holds a .tar.gz nested 8 times). Each
// open level holds about 30 KiB of parser state, its current member (up to
// kMemberBufferBytes) and one decoder (about 45 KiB): some 66 MiB at this
// depth in the worst case. Deeper nesting is the classic way to multiply a
// small file into a huge amount of work; the decoding budget below bounds
// that work whatever the depth. A member that is a container one level too
// deep is matched as raw bytes and answers 0x10000. (The program's own walk
// stops at 600 levels; the engine's limit is reached long before.)
constexpr int kMaxNestingDepth = 16;

// Members one container hands out. The ZIP reader keeps a 16-byte index entry
// per directory entry (1 MiB at this limit); TAR and mail cost only time.
constexpr uint32_t kMaxMembersPerContainer = 65536;

// Bytes of one ZIP central directory, read into memory whole.
constexpr uint32_t kMaxCentralDirectoryBytes = 16u * 1024 * 1024;

// Decoded bytes one member may produce (stored members: bytes read). Larger
// members are scanned up to this length. The sizes a container records are
// never trusted for this: a member is decoded until its data really ends or
// reaches the limit, so a header that claims 4 GiB for a few bytes hides
// nothing. Costs time only (members above kMemberBufferBytes are streamed,
// and decoded twice: once to measure them, once for the scan).
constexpr uint64_t kMaxMemberBytes = 256ull * 1024 * 1024;

// Decoded bytes for one top-level object, summed over every member at every
// nesting level, re-decoding of streamed members included. This is the bound
// on the work one hostile file (a bomb) can cause: each decoded byte is also
// scanned.
constexpr uint64_t kMaxObjectBytes = 1024ull * 1024 * 1024;

// Decoded members up to this size are kept in memory whole, so a nested
// container in them can be read at any offset. Larger members are decoded
// again from the start whenever a reader moves backwards (no temporary
// files). Costs this much memory per open nesting level at most.
constexpr uint32_t kMemberBufferBytes = 4u * 1024 * 1024;

// Decoded bytes between two calls of the progress tick (service entry 36),
// which lets the user stop a long decompression.
constexpr uint32_t kProgressTickBytes = 1024 * 1024;

// Concatenated members of one GZIP file (the stream ends there).
constexpr uint32_t kMaxGzipMembers = 4096;

// Mail: nesting of multipart bodies inside one mail file (a deeper one is
// scanned as one undecoded part), parts per mail file (every message of an
// mbox file counted), bytes of one header block that are parsed (longer
// blocks are read past), and the longest boundary string honoured (RFC 2046
// allows 70; a longer one leaves its body one undecoded part).
constexpr int kMaxMailNesting = 16;
constexpr uint32_t kMaxMailParts = 4096;
constexpr uint32_t kMaxMailHeaderBytes = 64 * 1024;
constexpr uint32_t kMaxBoundaryBytes = 256;

// TAR: PAX and GNU long-name records are read into memory up to this size.
constexpr uint32_t kMaxTarLongNameBytes = 64 * 1024;

// Member names are cut to this many bytes (the member record holds 4097).
constexpr uint32_t kMaxMemberNameBytes = 4096;

// UPX: the largest unpacked image built in memory, and the number of
// sections read from a packed PE file. (Layers of packing: kMaxUnpackDepth
// in engine_limits.h.)
constexpr uint32_t kMaxUpxImageBytes = 64u * 1024 * 1024;
constexpr uint32_t kMaxPeSections = 96;

}  // namespace zeng::limits
