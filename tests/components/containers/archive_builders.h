// tests/components/containers/archive_builders.h
// Test fixtures made at run time: ZIP, GZIP and TAR files, DEFLATE data (our
// own small encoder in both trees, zlib natively for dynamic Huffman
// blocks), and the EICAR test string assembled from pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace containers_test {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& text);
std::string ToString(const Bytes& bytes);
Bytes Concat(const Bytes& a, const Bytes& b);

// The 68-byte EICAR test file, put together here so the whole string never
// stands in a source file.
std::string EicarText();

// Bytes that the fake scanner of the unit tests reports as a detection.
std::string MarkerText();

// Pseudo-random bytes (incompressible) and repetitive text (compressible).
Bytes RandomBytes(uint32_t length, uint32_t seed);
Bytes TextBytes(uint32_t length, uint32_t seed);

uint32_t ReferenceCrc32(const Bytes& data);

// Raw DEFLATE: fixed-Huffman blocks with greedy matches, or stored blocks.
Bytes DeflateFixed(const Bytes& data);
Bytes DeflateStored(const Bytes& data, uint32_t blockLength = 65535);
// `zeroLength` zero bytes, then `tail`, as one fixed-Huffman block of
// 258-byte matches: gigabytes of data in a few megabytes, built without ever
// holding the data.
Bytes DeflateZerosThen(uint64_t zeroLength, const Bytes& tail);
// zlib's encoder (dynamic blocks) where the tree has zlib; else DeflateFixed.
Bytes DeflateBest(const Bytes& data);
bool HaveZlib();

// Constructors rather than aggregate initialisation: the tables of cases name
// only the first fields, and -Wextra rejects partly initialised aggregates.
struct ZipEntrySpec {
    ZipEntrySpec() = default;
    ZipEntrySpec(std::string entryName, Bytes entryData, uint16_t entryMethod = 8)
        : name(std::move(entryName)), data(std::move(entryData)), method(entryMethod) {}

    std::string name;
    Bytes data;
    uint16_t method = 8;  // 0 stored, 8 deflate, anything else written as stored bytes
    uint16_t flags = 0;
    std::optional<uint32_t> crc;           // recorded CRC instead of the real one
    std::optional<uint64_t> declaredSize;  // recorded uncompressed size (cut to 32 bits without ZIP64)
    std::optional<Bytes> compressed;       // recorded data instead of the encoded data
    bool damagedLocalHeader = false;
    int sameDataAs = -1;  // points its directory entry at an earlier entry's local header
};

struct ZipOptions {
    Bytes prefix;  // bytes in front (a self-extractor's program)
    uint16_t thisDisk = 0;
    uint16_t directoryDisk = 0;
    std::string comment;
    bool withoutEnd = false;       // no end-of-directory record (a cut archive)
    bool zip64 = false;            // ZIP64 end records and saturated fields
};

Bytes BuildZip(const std::vector<ZipEntrySpec>& entries, const ZipOptions& options = {});

// A GZIP member; `storedName` empty = no FNAME field.
Bytes BuildGzip(const Bytes& data, const std::string& storedName = "", bool damageCrc = false);
// A GZIP file of DeflateZerosThen(zeroLength, tail), CRC and length included.
Bytes BuildGzipOfZerosThen(uint64_t zeroLength, const Bytes& tail);

struct TarEntrySpec {
    TarEntrySpec() = default;
    TarEntrySpec(std::string entryName, Bytes entryData, char entryType = '0', std::string entryPrefix = {})
        : name(std::move(entryName)), data(std::move(entryData)), type(entryType), prefix(std::move(entryPrefix)) {}

    std::string name;
    Bytes data;
    char type = '0';
    std::string prefix;  // ustar prefix field
    bool damageChecksum = false;
};

// ustar headers; `endBlocks` adds the two zero blocks.
Bytes BuildTar(const std::vector<TarEntrySpec>& entries, bool endBlocks = true);

// Base64 with CR LF after every `lineLength` output characters (0: one line).
std::string Base64(const Bytes& data, size_t lineLength = 76);

// uuencode: "begin 644 <name>", lines of 45 bytes, a line of none, "end".
// `lostBlanks`: zero sextets as blanks, and every line's trailing blanks
// dropped, as mail systems on the way used to drop them.
std::string Uuencode(const Bytes& data, const std::string& name, bool lostBlanks = false);

// A MIME mail with a text part and an attachment already encoded by `encoding`.
std::string MailWithAttachmentText(const std::string& attachmentName, const std::string& encoding,
                                   const std::string& encodedBody);
// The same with `attachment` encoded as base64.
Bytes BuildMailWithAttachment(const std::string& attachmentName, const Bytes& attachment);

}  // namespace containers_test
