// components/engine/signature_store.h
// The signatures of all loaded databases. Command 0 reads a database file and
// adds its records here; the records point into the file's image, which the
// store keeps until command 2 unloads everything.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"
#include "components/engine/grow_array.h"
#include "components/engine/pattern.h"

namespace zeng {

struct Signature {
    uint8_t type;  // vdb::RecordType
    uint8_t kind;  // detection kind 1, 2, 4-9
    const char* name;
    const uint8_t* recipe;
    uint32_t recipeLength;  // 0 = incurable
    Pattern pattern;        // pattern records
    uint32_t fileSize;      // hash records
    uint64_t fileHash;
    uint8_t bootObjects;   // boot-sector records: vdb::BootObjects
    uint8_t bootCure;      // vdb::BootCure
    uint16_t bootSavedAt;  // kBootCureSaved: where the saved sector's location lies
};

struct LoadedDatabase {
    uint8_t* image;  // owned: the file's bytes
    PatternElement* elements;
    Signature* signatures;
    uint32_t signatureCount;
};

struct SignatureStore {
    GrowArray<LoadedDatabase> databases;
    uint32_t signatureCount;
};

// Results of reading a database besides a record count (>= 0).
constexpr int32_t kDatabaseDamaged = -1;
constexpr int32_t kDatabaseTooNew = -2;

// Finds the IZRV header in the first 512 bytes of `image`, as the program
// does; returns its offset or -1.
int32_t FindDatabaseHeader(const uint8_t* image, uint32_t length);

// Reads the body that follows a header: checks the format version and the
// checksum and validates every record. On success fills `out` (its
// signatures point into `body` and into memory from `allocator`) and returns
// the record count, 0 for an empty body. Returns kDatabaseDamaged or
// kDatabaseTooNew otherwise, and kDatabaseDamaged when memory runs out.
int32_t ParseDatabaseBody(const uint8_t* body, uint32_t length, const Allocator& allocator, LoadedDatabase* out);

// Reads a whole database image (header and body) into the store, which takes
// ownership of `image` (allocated from `allocator`) when the result is above
// 0; otherwise the caller keeps it. Returns the record count, 0, -1 or -2.
int32_t AddDatabaseImage(SignatureStore* store, uint8_t* image, uint32_t length, const Allocator& allocator);

void ReleaseDatabase(LoadedDatabase* database, const Allocator& allocator);
void ReleaseStore(SignatureStore* store, const Allocator& allocator);

}  // namespace zeng
