// components/engine/vdb_format.h
// The layout of a .vdb database file: the 96-byte IZRV header the program
// reads, then the engine's body. docs/engine-database.md describes it in prose;
// tools/vdbc writes it and the engine (signature_store.cpp) reads it.
#pragma once

#include <stdint.h>

namespace zeng::vdb {

// The IZRV header, little-endian.
constexpr uint32_t kHeaderLength = 96;
constexpr uint32_t kHeaderSearchLength = 512;  // the header starts within the first 512 bytes
constexpr uint32_t kSignatureOffset = 0;       // "IZRV"
constexpr uint32_t kTagOffset = 44;            // "razi"
constexpr uint32_t kRecordCountOffset = 64;    // 32-bit record count
constexpr uint32_t kVersionOffset = 68;        // 16-bit version in hundredths
constexpr uint32_t kPackedDateOffset = 70;     // 16-bit: day 0-4, month 5-8, year-1998 9-12
constexpr uint32_t kSequenceOffset = 88;       // 16-bit
constexpr uint32_t kAddOnOffset = 90;          // 16-bit: add-on number 0-14, main flag 15
constexpr uint32_t kCreationTimeOffset = 92;   // 32-bit seconds since 1970 (UTC)
constexpr uint16_t kMainDatabaseFlag = 0x8000;
constexpr char kSignature[4] = {'I', 'Z', 'R', 'V'};
constexpr char kTag[4] = {'r', 'a', 'z', 'i'};

// The body follows the header directly: a 20-byte body header, then the
// records. The CRC covers body header bytes 0-15 and all record bytes.
constexpr uint32_t kBodyHeaderLength = 20;
constexpr uint32_t kBodyMagicOffset = 0;    // "ZVDB"
constexpr uint32_t kBodyFormatOffset = 4;   // 16-bit format version
constexpr uint32_t kBodyFlagsOffset = 6;    // 16-bit, 0
constexpr uint32_t kBodyCountOffset = 8;    // 32-bit record count
constexpr uint32_t kBodyLengthOffset = 12;  // 32-bit bytes of records
constexpr uint32_t kBodyCrcOffset = 16;     // 32-bit CRC-32
constexpr char kBodyMagic[4] = {'Z', 'V', 'D', 'B'};
constexpr uint16_t kFormatVersion = 1;  // the newest body format this engine reads

// A record: 12-byte record header, name (with its terminating zero), body,
// cure recipe.
constexpr uint32_t kRecordHeaderLength = 12;
constexpr uint32_t kRecordLengthOffset = 0;         // 32-bit total length of the record
constexpr uint32_t kRecordTypeOffset = 4;           // 8-bit RecordType
constexpr uint32_t kRecordKindOffset = 5;           // 8-bit detection kind
constexpr uint32_t kRecordNameLengthOffset = 6;     // 16-bit, including the zero
constexpr uint32_t kRecordBodyLengthOffset = 8;     // 16-bit
constexpr uint32_t kRecordRecipeLengthOffset = 10;  // 16-bit, 0 = incurable

enum RecordType : uint8_t {
    kRecordPattern = 1,
    kRecordFileHash = 2,
    kRecordBootSector = 3,
};

// Pattern body: anchor mode (8-bit), anchor offset (32-bit, signed for the
// entry point), element count (8-bit), then the elements.
constexpr uint32_t kPatternHeaderLength = 6;
enum AnchorMode : uint8_t {
    kAnchorAnywhere = 0,
    kAnchorStart = 1,       // the pattern starts at offset bytes from the start
    kAnchorEntryPoint = 2,  // at the PE entry point's file offset + offset (signed)
    kAnchorEnd = 3,         // at offset bytes before the end of the file
};
enum ElementTag : uint8_t {
    kElementBytes = 1,  // 16-bit length, then the bytes
    kElementGap = 2,    // 16-bit minimum, 16-bit maximum; "??" is a gap of 1..1
};

// Boot-sector body: the boot objects it applies to (8-bit mask), how it is
// cured (8-bit), where the infection keeps the location of the sector it
// saved (16-bit offset into the infected sector), then a pattern body whose
// anchor is the start of the 512-byte sector or anywhere in it. Its recipe is
// empty: the cure is in the body.
constexpr uint32_t kBootHeaderLength = 4;
constexpr uint32_t kBootSectorBytes = 512;
enum BootObjects : uint8_t {
    kBootObjectMbr = 1,
    kBootObjectFloppy = 2,
    kBootObjectPartition = 4,
    kBootObjectsAll = 7,
};
enum BootCure : uint8_t {
    kBootCureNone = 0,      // incurable
    kBootCureSaved = 1,     // restore the sector whose CHS (head, sector, cylinder as in a partition
                            // entry) lies at the offset; sector 0 there: nothing saved, as kBootCureStandard
    kBootCureStandard = 2,  // write a standard boot sector (after the program agrees)
};
// The location of the saved sector: 3 bytes.
constexpr uint32_t kBootSavedLocationLength = 3;

// Hash body: 32-bit file size, 64-bit FNV-1a of the whole file.
constexpr uint32_t kHashBodyLength = 12;

// Cure recipe steps.
enum CureStep : uint8_t {
    kCureRestore = 1,   // 32-bit offset, 16-bit length, the original bytes
    kCureTruncate = 2,  // 32-bit length the file is cut to
    kCureDelete = 3,    // the object is deleted; the only step of its recipe
};

}  // namespace zeng::vdb
