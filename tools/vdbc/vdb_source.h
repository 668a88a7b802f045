// tools/vdbc/vdb_source.h
// The readable text form of a virus database and its compiled .vdb form.
//
//   # a comment
//   signature Test.Infected.A          one record; the name is the rest of the line
//     kind infected                    infected modification suspicious adware
//                                      dialer joke riskware hacktool
//     at anywhere | at start N | at entry N (signed) | at end N
//     xor 5A                           later byte literals of this record are
//                                      stored XOR-ed with 5A in the text
//     pattern 4D 5A ?? "text" [2-8] [4]   bytes, wildcards, texts, gaps
//     cure restore OFFSET 4D 5A "MZ"   original bytes at an offset
//     cure truncate LENGTH             cut the file to its original length
//     cure delete                      delete the object
//   end
//   boot Test.Boot.A                   a boot-sector record (command 5)
//     kind infected
//     objects mbr floppy partition     the boot objects it applies to (default all)
//     at start N | at anywhere         within the 512-byte sector
//     pattern "text" ...
//     cure saved OFFSET                restore the sector whose CHS the infection
//                                      keeps at OFFSET (3 bytes, as in a
//                                      partition entry); none kept: as standard
//     cure standard                    write a standard boot sector
//   end
//   hash Test.Joke.G                   a whole-file hash record
//     kind joke
//     size 123                         with fnv64: size and FNV-1a 64 given
//     fnv64 0123456789ABCDEF
//     content "text" 0D 0A             or: the file's bytes, hashed here
//   end
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vdbc {

struct PatternPart {
    bool isGap = false;
    std::vector<uint8_t> bytes;  // a run
    uint16_t minimum = 0;        // a gap
    uint16_t maximum = 0;
};

struct CureStepSource {
    uint8_t kind = 0;  // vdb::CureStep
    uint32_t offset = 0;
    std::vector<uint8_t> bytes;
};

struct SignatureSource {
    int line = 0;
    std::string name;
    uint8_t type = 0;  // vdb::RecordType
    uint8_t kind = 0;
    uint8_t anchorMode = 0;
    int32_t anchorOffset = 0;
    std::vector<PatternPart> pattern;
    uint32_t fileSize = 0;
    uint64_t fileHash = 0;
    std::vector<CureStepSource> cure;
    uint8_t bootObjects = 0;  // boot-sector records: vdb::BootObjects (0 until given: all)
    uint8_t bootCure = 0;     // vdb::BootCure
    uint16_t bootSavedAt = 0;
};

struct HeaderFields {
    uint16_t version = 100;  // hundredths
    uint16_t packedDate = 0;
    uint16_t sequence = 0;
    uint16_t addOn = 0;
    bool main = false;
    uint32_t creationTime = 0;
};

// Parses the text form. On failure returns false with "line N: what" in *error.
bool ParseSource(const std::string& text, std::vector<SignatureSource>* signatures, std::string* error);

// Builds the .vdb file: the IZRV header, the body header, the records.
std::vector<uint8_t> WriteDatabase(const HeaderFields& header, const std::vector<SignatureSource>& signatures);

// Reads a .vdb with the engine's own reader and prints it in the text form
// (header fields as comments). False with *error when the engine refuses it.
bool ListDatabase(const std::vector<uint8_t>& image, std::string* listing, std::string* error);

// Header field helpers for the command line.
bool ParseVersion(const std::string& text, uint16_t* hundredths);  // "1.05"
bool ParseDate(const std::string& text, uint16_t* packedDate);     // "2024-05-17"
std::string FormatPackedDate(uint16_t packedDate);

const char* KindName(uint8_t kind);

}  // namespace vdbc
