// components/engine/formats/member_name.cpp
#include "components/engine/formats/member_name.h"

namespace zeng {

namespace {

// While this is null, every UTF-8 character in a name becomes '_'.
OemCharacterConverter g_oemCharacter;  // zero-initialised: the DLL runs no constructors

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
uint32_t SequenceLength(uint8_t lead)
{
    // 0xC0 and 0xC1 only begin overlong two-byte forms, and 0xF5 and above begin values past
    // U+10FFFF, so they start nothing. Continuation bytes 0x80..0xBF also give 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The bits a lead byte carries, and the smallest value, by sequence length.
constexpr uint32_t kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
// A value below the smallest for its length is an overlong form. Example: E0 80 80 decodes to 0,
// which is below 0x800, so it is rejected.
constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};

// The character of the well-formed sequence of `sequence` bytes at `bytes`;
// -1 for an overlong form, a surrogate or a value beyond Unicode.
int32_t DecodeSequence(const uint8_t* bytes, uint32_t sequence)
{
    // Example: C3 A9 gives 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t value = bytes[0] & kLeadMask[sequence];
    for (uint32_t k = 1; k < sequence; ++k)
        value = value << 6 | (bytes[k] & 0x3F);
    if (value < kSmallest[sequence] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return -1;
    return static_cast<int32_t>(value);
}

bool IsControl(uint8_t c)
{
    return c < 0x20 || c == 0x7F;
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void SetOemCharacterConverter(OemCharacterConverter converter)
{
    g_oemCharacter = converter;
}

void CopyMemberName(char* out, uint32_t capacity, const uint8_t* name, uint32_t length, bool utf8)
{
    uint32_t written = 0;
    uint32_t i = 0;
    // Stops at `length`, at a zero byte, or when only the terminator still fits, which is why
    // capacity must be at least 1.
    while (i < length && name[i] != 0 && written + 1 < capacity) {
        uint8_t c = name[i];
        if (utf8 && c >= 0x80) {
            uint32_t sequence = SequenceLength(c);
            uint32_t used = 1;
            // The sequence must lie within `length`, with every following byte of the form
            // 10xxxxxx. Otherwise used stays 1, only the lead byte becomes '_', and the next byte
            // is examined on its own.
            if (sequence != 0 && i + sequence <= length) {
                used = sequence;
                for (uint32_t k = 1; k < sequence; ++k)
                    if ((name[i + k] & 0xC0) != 0x80)
                        used = 1;
            }
            char converted[4];
            uint32_t bytes = 0;
            const int32_t character = used > 1 ? DecodeSequence(name + i, used) : -1;
            if (character >= 0 && g_oemCharacter != nullptr)
                bytes = g_oemCharacter(static_cast<uint32_t>(character), converted, sizeof(converted));
            // A character the code page shows as a control code is no more
            // readable than one it lacks.
            if (bytes == 0 || bytes > sizeof(converted) ||
                (bytes == 1 && IsControl(static_cast<uint8_t>(converted[0])))) {
                converted[0] = '_';
                bytes = 1;
            }
            // The whole converted character must fit before the terminator; otherwise copying
            // stops rather than split it.
            if (written + bytes >= capacity)
                break;
            // A zero byte from the converter would end the name early, so it is written as '_'.
            for (uint32_t k = 0; k < bytes; ++k)
                out[written++] = converted[k] != 0 ? converted[k] : '_';
            i += used;
            continue;
        }
        // Bytes below 0x80, and every byte when utf8 is off, are copied as they are, except
        // control codes.
        out[written++] = IsControl(c) ? '_' : static_cast<char>(c);
        ++i;
    }
    out[written] = 0;
}

// Returns a pointer into `path`, which is an empty string when the path ends with a separator.
const char* PathBaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p != 0; ++p)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    return base;
}

bool EqualNoCase(const char* a, const char* b, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool EndsWithNoCase(const char* text, const char* suffix)
{
    uint32_t textLength = 0;
    while (text[textLength] != 0)
        ++textLength;
    uint32_t suffixLength = 0;
    while (suffix[suffixLength] != 0)
        ++suffixLength;
    // A suffix longer than the text never matches, and an empty suffix always does.
    return suffixLength <= textLength && EqualNoCase(text + textLength - suffixLength, suffix, suffixLength);
}

void AppendText(char* out, uint32_t capacity, uint32_t* length, const char* text)
{
    // Copies what fits and always terminates, so *length must be below capacity on entry.
    while (*text != 0 && *length + 1 < capacity)
        out[(*length)++] = *text++;
    out[*length] = 0;
}

void AppendDecimal(char* out, uint32_t capacity, uint32_t* length, uint32_t value)
{
    char digits[11];
    int count = 0;
    // Digits come out least significant first and are written back in reverse; ten digits cover
    // the largest uint32. Example: 305 is stored as "503" and appended as "305". When room runs
    // out, the leading digits are kept.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0 && *length + 1 < capacity)
        out[(*length)++] = digits[--count];
    out[*length] = 0;
}

}  // namespace zeng
