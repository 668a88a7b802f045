// components/engine/engine_internal.h
// The seams inside the reference engine, between the dispatch/matching side
// (dispatch.cpp, matcher, database, cure) and the container side (formats/,
// engine_containers.cpp). Freestanding: no C runtime, no exceptions, no RTTI,
// no standard containers; memory only through the Allocator (which the DLL
// backs with service entries 1 and 2 and the native build with malloc/free).
#pragma once

#include <stdint.h>

namespace zeng {

struct Allocator {
    void* (*allocate)(void* context, uint32_t size);  // zero-filled, null on failure
    void (*release)(void* context, void* memory);
    void* context;
};

// A random-access byte source: a file through the service table, a memory
// buffer, or a decompressed member.
struct ByteSource {
    // Reads up to `count` bytes at `offset`; returns bytes read, -1 on a read error.
    int32_t (*readAt)(void* context, uint64_t offset, void* buffer, uint32_t count);
    uint64_t size;
    void* context;
};

// What a scan of one object found. `result` is a result word of the engine
// contract (detection bits 0x1/0x2/0x4, error bits); kind and name describe the
// first detection (kind 0 and empty name when nothing was found).
struct ScanOutcome {
    int32_t result;
    int32_t kind;
    char name[129];
};

// Provided by the dispatch/matching side: scans the bytes of one object
// (a member's decompressed data, an unpacked image). Calls the progress tick
// and honours its abort; reports detections through entry 31. `depth` is the
// nesting depth of the object, 0 for a file on disk.
int32_t ScanSource(const ByteSource& source, const char* displayName, int depth, ScanOutcome* outcome);

// Provided by the container side: commands 11-15 of the engine contract.
// The argument and result meanings are those of EngineDispatch.
int32_t ContainerType(const char* path);
int32_t OpenContainer(int32_t unpack);
int32_t NextMember(uint8_t* memberRecord, int32_t bytesWanted);
int32_t ScanMember(uint8_t* memberRecord, int32_t heuristic);
void CloseContainer(uint8_t* memberRecord);

}  // namespace zeng
