// components/engine/engine_host.h
// The engine's view of the outside world. The DLL builds one Host over the
// service table it receives in ZORVA_InitDll (entries 1-20, 27, 30-32, 36, 50);
// native tests build one over in-memory files. Everything in the engine that
// touches memory, files or the user goes through the current Host, so the
// matching, database and cure code stays platform-independent.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"

namespace zeng {

// A file object of the program: an opaque 32-bit word, kNoFile when none.
using FileHandle = int32_t;
constexpr FileHandle kNoFile = -1;

// File open modes of service entry 4.
enum OpenMode : int32_t {
    kOpenRead = 0,
    kOpenWrite = 1,
    kOpenReadWrite = 2,
};

constexpr uint32_t kHostPathCapacity = 260;  // temporary file names (entry 27)

// Every function returns -1 on failure unless it says otherwise.
struct Host {
    void* (*allocate)(uint32_t size);  // zero-filled; null on failure
    void (*release)(void* memory);

    FileHandle (*openFile)(const char* name, int32_t mode);                         // entry 4
    void (*closeFile)(FileHandle file);                                             // entry 5
    int32_t (*read)(FileHandle file, void* buffer, uint32_t count);                 // entry 6
    int32_t (*write)(FileHandle file, const void* buffer, uint32_t count);          // entry 7
    int32_t (*seek)(FileHandle file, uint32_t offset);                              // entry 10, from the start
    int32_t (*fileSize)(FileHandle file);                                           // entry 13
    int32_t (*setEndOfFile)(FileHandle file, uint32_t length);                      // entry 15; 0 or -1
    int32_t (*deleteFile)(const char* name);                                        // entry 16; 0 or -1
    int32_t (*getFileTime)(FileHandle file, uint32_t* dosDate, uint32_t* dosTime);  // entry 17
    int32_t (*setFileTime)(FileHandle file, uint32_t dosDate, uint32_t dosTime);    // entry 18
    FileHandle (*createTempFile)(char* nameOut);  // entry 27; nameOut holds kHostPathCapacity bytes

    // entry 30 (packer name, kind 0 "packed by", object name): a packed object
    // was found; 1 = unpack it and scan the unpacked image.
    int32_t (*packedFound)(const char* packerName, int32_t kind, const char* objectName);
    // entry 31 (object name, result flags, detection name): a detection was
    // found; the program may ask command 18 from inside.
    void (*detectionFound)(const char* objectName, int32_t resultFlags, const char* detectionName);
    int32_t (*question)(int32_t kind);  // entry 32; kind 0 = may the detection be cured (1 yes)
    int32_t (*progressTick)();          // entry 36; non-zero = abort
    // entry 19 (name): the file's attributes, -1 when they cannot be read.
    int32_t (*getAttributes)(const char* name);
    // One Unicode character in the OEM code page (the platform's conversion,
    // reached through entry 50): the bytes written to `out`, 0 when the code
    // page has no such character. May be null: no conversion.
    uint32_t (*oemCharacter)(uint32_t codePoint, char* out, uint32_t capacity);
    // entries 22 and 23 (disk, head, cylinder, sector, count, buffer): sectors
    // of a disk by its BIOS number; sector 0 addresses the logical block in
    // `cylinder`. 0 or -1. May be null: boot objects cannot be cured.
    int32_t (*readSectors)(uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                           uint8_t* buffer);
    int32_t (*writeSectors)(uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                            const uint8_t* buffer);
};

// The read-only file attribute: a cure in place is refused for such a file
// even where the platform would let the write open succeed.
constexpr int32_t kAttributeReadOnly = 0x1;

// The engine keeps a pointer to the host; the host must outlive its use.
void SetHost(const Host* host);
const Host& CurrentHost();
bool HasHost();

// An Allocator backed by the current host, for code written against Allocator.
const Allocator& EngineAllocator();

// A ByteSource over an open file of the host. Reads seek first, so the
// source may be read at any offset; files are limited to 4 GiB - 2 bytes, and
// to kMaxFileBytes when the host gives no size for them.
struct FileSource {
    ByteSource source;
    FileHandle file;
    bool cut;  // the file goes on past source.size (kMaxFileBytes)
};

// Opens `path` (mode kOpenRead) and fills `out`; false when it cannot be
// opened or its size cannot be read and it is not larger than
// kMaxFileBytes either (then `out` is untouched).
bool OpenFileSource(const char* path, FileSource* out);
void CloseFileSource(FileSource* fileSource);

}  // namespace zeng
