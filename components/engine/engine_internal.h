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
// object's container nesting depth, 0 for a file on disk (packed layers are
// counted apart from it).
int32_t ScanSource(const ByteSource& source, const char* displayName, int depth, ScanOutcome* outcome);

// Provided by the dispatch/matching side: whether ScanSource reports kind 4
// (suspicious) signatures. Command 4 sets it from its heuristic argument;
// command 14 sets it from its own before scanning a member.
void SetScanHeuristic(int32_t heuristic);

// Provided by the container side: commands 11-15 of the engine contract.
// The argument and result meanings are those of EngineDispatch. Files and
// memory are reached through components/engine/engine_host.h (CurrentHost(),
// EngineAllocator(), OpenFileSource). Command 4 asks ProbeContainerSource
// first and answers 0x1000 alone when it is above 0 (the members are matched
// through the walk, not the container's raw bytes), except for a program
// with an archive appended, which is matched as a program and adds 0x1000; 0 or -1 mean "not a
// container". Command 14 does the same for a member that is a container.
int32_t ContainerType(const char* path);
int32_t OpenContainer(int32_t unpack);
int32_t NextMember(uint8_t* memberRecord, int32_t bytesWanted);
int32_t ScanMember(uint8_t* memberRecord, int32_t heuristic);
void CloseContainer(uint8_t* memberRecord);

// Provided by the container side. The container type of a file (the codes of
// command 11, engine_containers.h) without touching an open member walk:
// what command 4 needs to decide on 0x1000. ContainerType itself starts a
// new walk when the name is not inside the open one.
int32_t ProbeContainerType(const char* path);
// The same for an object the caller has open (command 4 opens it once).
int32_t ProbeContainerSource(const ByteSource& source);
// Closes every open container and releases the container side's memory
// (for command 2/3, before the host goes away).
void CloseAllContainers();

// Provided by the container side: UPX-packed 32-bit PE images. ScanSource asks
// IsUpxPacked on every object; when it says yes, the engine reports "UPX"
// through service entry 30 and, when that answers 1, unpacks with UnpackUpx
// and scans the unpacked image as the next layer. An unpacked image keeps
// the packed file's headers: it is unpacked again only when
// IsUpxPackedAgain says it holds a layer of its own.
bool IsUpxPacked(const ByteSource& source);
bool IsUpxPackedAgain(const ByteSource& packed, const ByteSource& image);
// Unpacks into memory from EngineAllocator(); on success returns 0 and the
// caller releases *image with EngineAllocator(). Otherwise returns result-word
// error bits (0x80 unpack error, 0x10000 not enough memory) and leaves the
// outputs untouched.
int32_t UnpackUpx(const ByteSource& source, uint8_t** image, uint32_t* imageLength);

}  // namespace zeng
