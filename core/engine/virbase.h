// core/engine/virbase.h
// Virus database files: the header found in their first 512 bytes and the
// ordered list of databases handed to the engine. Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/path_rules.h"

namespace zorva::engine {

constexpr uint32_t kDatabaseProbeLength = 512;  // the header lies inside these bytes
constexpr uint32_t kDatabaseHeaderLength = 96;

// The header's values (little-endian in the file).
struct DatabaseHeader {
    uint32_t recordValue = 0;   // offset 64: kept until the engine reports the real count
    uint16_t version = 0;       // offset 68: hundredths, 500 is 5.00
    uint16_t packedDate = 0;    // offset 70: day bits 0-4, month 5-8, year - 1998 in 9-12
    uint16_t sequence = 0;      // offset 88
    uint16_t addOnNumber = 0;   // offset 90, bits 0-14; 0 for the main database
    bool mainFlag = false;      // offset 90, bit 15
    uint32_t creationTime = 0;  // offset 92: seconds since 1970 UTC, 0 when absent
};

// Looks at every position of `data` (at most the first 512 bytes) for
// "IZRV" with room for the whole 96-byte header and the tag "razi" at 44.
bool FindDatabaseHeader(const uint8_t* data, size_t length, DatabaseHeader* header);

// Reads up to 512 bytes of the file into `buffer` and looks for the header.
// False when the file cannot be read or holds no valid header.
bool ReadDatabaseHeader(const std::string& path, uint8_t (&buffer)[kDatabaseProbeLength], DatabaseHeader* header);

// A main database: main flag set and add-on number 0.
inline bool IsMainDatabase(const DatabaseHeader& header)
{
    return header.mainFlag && header.addOnNumber == 0;
}

struct DatabaseEntry {
    DatabaseEntry* previous = nullptr;
    DatabaseEntry* next = nullptr;
    uint16_t version = 0;
    uint16_t packedDate = 0;
    int32_t recordCount = 0;  // the header's value, then the engine's answer to command 0
    uint16_t sequence = 0;
    uint16_t addOnNumber = 0;
    uint32_t creationTime = 0;
    bool mainFlag = false;
    char path[kMaxPathLength] = {};
};

struct DatabaseList {
    DatabaseEntry* head = nullptr;
    DatabaseEntry* tail = nullptr;
    uint32_t count = 0;
};

// A new entry for `path` with the header's values; null when out of memory
// or when the path does not fit.
DatabaseEntry* CreateDatabaseEntry(const std::string& path, const DatabaseHeader& header);

// > 0 when `a` is loaded before `b`, < 0 when after, 0 when they rank equal:
// higher version first; for equal versions, when both creation times are 0,
// the later packed date (13 bits as a number); otherwise the higher sequence
// number, then the later creation time.
int CompareDatabaseRank(const DatabaseEntry& a, const DatabaseEntry& b);

// Inserts `entry` (the list takes it) in rank order; an entry equal to one
// already listed goes in front of it.
void InsertDatabaseEntry(DatabaseList* list, DatabaseEntry* entry);

// Frees every entry and empties the list.
void DestroyDatabaseList(DatabaseList* list);

}  // namespace zorva::engine
