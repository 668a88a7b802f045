// system/startup_catalogue/autorun_inf.cpp
#include "system/startup_catalogue/autorun_inf.h"

#include "common/text_case.h"
#include "system/startup_catalogue/startup_limits.h"

namespace zorva::startup {

// This order fixes the order of the returned entries. Keys are compared ignoring case, so the
// mixed case here shows only in AutorunEntry::key.
const char* const kAutorunKeys[5] = {"shellexecute", "open", "shell\\Auto\\command", "shell\\explore\\Command", "icon"};

namespace {

// UTF-16 text to single bytes: characters beyond Latin-1 become '?', as a
// conversion to the ANSI code page without a match would make them.
std::string NarrowUtf16(std::string_view bytes, bool bigEndian)
{
    std::string text;
    text.reserve(bytes.size() / 2);
    // Bytes are paired into code units, low byte first unless bigEndian, and a trailing odd byte
    // is dropped. For example, little-endian 41 00 gives 'A', while AC 20 (0x20AC) gives '?'.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        const unsigned hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const unsigned c = hi << 8 | lo;
        text.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    }
    return text;
}

std::string TextOf(std::string_view bytes)
{
    // The cut comes before the byte order mark checks, so the mark's bytes count toward
    // kMaxAutorunLength.
    bytes = bytes.substr(0, kMaxAutorunLength);
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return NarrowUtf16(bytes.substr(2), false);
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF')
        return NarrowUtf16(bytes.substr(2), true);
    // Only the UTF-8 mark is removed. The text is kept byte for byte, so a multibyte character
    // stays as several bytes.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return std::string(bytes);
}

std::string_view Trim(std::string_view text)
{
    const char* blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // find_last_not_of cannot return npos here, because a non-blank character was already found.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view Unquote(std::string_view value)
{
    // Only a matching pair of quotes is removed. "a' and a lone quote character stay as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::vector<AutorunEntry> ReadAutorunEntries(std::string_view bytes)
{
    const std::string text = TextOf(bytes);
    std::string_view values[5];
    bool found[5] = {};
    bool inSection = false;
    size_t start = 0;
    while (start < text.size()) {
        // Lines are split on '\n' only, and Trim removes the '\r' of a CRLF ending.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without ']' takes the rest of the line as the name. Any other section name
            // stops reading until a later [autorun] header.
            const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            inSection = EqualsIgnoreCase(name, "autorun");
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        // Only the first occurrence of each key counts, even across repeated [autorun] sections.
        // For example, open=a.exe followed by OPEN=b.exe keeps a.exe.
        for (size_t k = 0; k < 5; ++k) {
            if (!found[k] && EqualsIgnoreCase(key, kAutorunKeys[k])) {
                found[k] = true;
                values[k] = Unquote(Trim(line.substr(equals + 1)));
            }
        }
    }
    std::vector<AutorunEntry> entries;
    for (size_t k = 0; k < 5; ++k) {
        // A key that was never found is dropped, and so is one whose value is empty after trimming
        // and unquoting.
        if (!found[k] || values[k].empty())
            continue;
        AutorunEntry entry;
        entry.key = kAutorunKeys[k];
        // The value is cut to kAutorunValueBufferLength - 1 characters, leaving room for a
        // terminator in a buffer of that length.
        entry.value = std::string(values[k].substr(0, kAutorunValueBufferLength - 1));
        entry.isIcon = EqualsIgnoreCase(entry.key, "icon");
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace zorva::startup
