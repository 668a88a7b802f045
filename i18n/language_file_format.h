// i18n/language_file_format.h
// The language file: a 68-byte header followed by the compressed body.
//   offset  0, 32 bytes: "Zorva 32 bit Language File", zero-terminated
//   offset 32,  4 bytes: version, little-endian: major in the low 16 bits,
//                        minor in the high 16 bits; major * 100 + minor must be 500
//   offset 36, 32 bytes: language name, zero-terminated, OEM code page
//   offset 68: body (splay-tree code, see splay_tree.h)
// The decompressed body is text in lines: five header lines (unshifted and
// shifted keyboard row, two help file names, one more line), then the message
// lines in number order from 0, in sections that begin with a marker line.
// Platform-independent.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zorva::i18n {

constexpr size_t kLanguageHeaderSize = 68;
constexpr char kLanguageSignature[] = "Zorva 32 bit Language File";
constexpr size_t kLanguageSignatureField = 32;
constexpr size_t kLanguageVersionOffset = 32;
constexpr size_t kLanguageNameOffset = 36;
constexpr size_t kLanguageNameField = 32;
constexpr size_t kLanguageNameMax = 31;
constexpr uint32_t kLanguageVersion = 5;  // 5.0: major 5, minor 0
constexpr uint32_t kLanguageVersionNumber = 500;

// The marker that opens this program's section of message lines.
constexpr char kOwnSectionMarker[] =
    "\x7F"
    "dbZorva\x7F";
constexpr char kSectionMarkerLead = '\x7F';

constexpr int kBodyHeaderLines = 5;
constexpr size_t kKeyboardRowLength = 53;
// Longest line read from the body; the rest of a longer line is dropped.
constexpr size_t kMaxBodyLineLength = 1022;

using LanguageHeader = std::array<uint8_t, kLanguageHeaderSize>;

// Checks signature and version; on success stores the language name (at most
// 31 characters, as found) and returns true.
bool ParseLanguageHeader(const LanguageHeader& header, std::string* name);

// Builds a header; the name is cut to 31 characters.
LanguageHeader MakeLanguageHeader(const std::string& name, uint32_t version = kLanguageVersion);

constexpr uint32_t LanguageVersionWord(uint32_t major, uint32_t minor)
{
    return (major & 0xFFFF) | ((minor & 0xFFFF) << 16);
}

}  // namespace zorva::i18n
