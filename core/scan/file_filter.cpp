// core/scan/file_filter.cpp
#include "core/scan/file_filter.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/text_case.h"
#include "util/lists/mask_match.h"

namespace zorva::scan {
namespace {

// A signature: bytes expected at an offset of the file.
struct Signature {
    size_t offset;
    const char* bytes;
    size_t length;
};

// sizeof counts the literal's closing NUL, so one is subtracted. Bytes after an embedded \x00
// still count, and "PK00" gives length 4.
#define ZV_SIG(offset, text) {offset, text, sizeof(text) - 1}

// Formats the engine can unpack or that carry code: executables, archives,
// installers, compound documents, mail, scripts and text encodings.
const Signature kBinarySignatures[] = {
    ZV_SIG(0, "\x50\x4B\x03\x04"),
    ZV_SIG(0, "PK00"),
    ZV_SIG(0, "\x60\xEA"),
    ZV_SIG(0, "\x52\x61\x72\x21\x1A\x07\x00"),
    ZV_SIG(0, "RE~^"),
    ZV_SIG(0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"),
    ZV_SIG(0, "\x00\x01\x00\x00Standard Jet DB"),
    ZV_SIG(0, "\x00\x01\x00\x00Jet System DB  "),
    ZV_SIG(0, "\x3F\x5F\x03\x00"),
    ZV_SIG(0, "\x7F\x45\x4C\x46"),
    ZV_SIG(0, "\x1F\x1E"),
    ZV_SIG(0, "\x1F\x8B"),
    ZV_SIG(0, "\x1F\x9E"),
    ZV_SIG(0, "\x1F\x9D"),
    ZV_SIG(0, "\x1F\xA0"),
    ZV_SIG(257, "ustar"),
    ZV_SIG(0, "MSCF"),
    ZV_SIG(2, "-lh"),
    ZV_SIG(2, "-lz"),
    ZV_SIG(0, "\x23\x40\x7E\x5E"),
    ZV_SIG(0, "\xFF\xFE"),
    ZV_SIG(0, "\xFE\xFF"),
    ZV_SIG(0, "\xEF\xBB\xBF"),
    ZV_SIG(0, "BM"),
    ZV_SIG(0, "BA"),
    ZV_SIG(0, "CI"),
    ZV_SIG(0, "CP"),
    ZV_SIG(0, "IC"),
    ZV_SIG(0, "PT"),
    ZV_SIG(0, "ITSF"),
    ZV_SIG(0, "SZ"),
    ZV_SIG(0, "\x37\x7A\xBC\xAF\x27\x1C"),
    ZV_SIG(0, "\xED\xAB\xEE\xDB"),
    ZV_SIG(0, "\x00\x00\x00\x00"),
    ZV_SIG(0, "!<arch>"),
    ZV_SIG(0, "0.939000"),
    ZV_SIG(0, "070701"),
    ZV_SIG(0, "070702"),
    ZV_SIG(0, "070707"),
    ZV_SIG(0, "\xC7\x71"),
    ZV_SIG(0, "\x71\xC7"),
    ZV_SIG(0, "\x20\x06\x79\x19"),
    ZV_SIG(0, "\xCF\xAD\x12\xFE\xC5"),
};

// Mail, rich text and HTML headers; compared without regard to case.
const char* const kTextSignatures[] = {
    "From", "Return-Path:", "Received:", "Date:", "For:", "MIME-Version:", "Message-ID:", "Content-",
    "{\\rtf", "<html>", "ActiveMime",
};

#undef ZV_SIG

// A head shorter than offset plus length never matches. The ustar row at 257 needs at least 262
// bytes, so a 200-byte head skips it without reading past the buffer.
bool Matches(const Signature& signature, const uint8_t* data, size_t length)
{
    return signature.offset + signature.length <= length &&
           std::memcmp(data + signature.offset, signature.bytes, signature.length) == 0;
}

// The start of the head is compared with the text without regard to case, looking at no more than
// length bytes.
bool StartsWithText(const char* text, const uint8_t* data, size_t length)
{
    return StartsWithIgnoreLocaleCase(std::string_view(reinterpret_cast<const char*>(data), length), text);
}

// The view need not end in a NUL, so it is copied to a string before the list is handed a C
// string.
bool MatchesList(zvWildStringList& list, std::string_view name)
{
    const std::string text(name);
    return list.ContainsString(text.c_str());
}

}  // namespace

// Only the file name is searched, so C:\a.b\readme gives an empty extension and x.tar.gz gives gz.
std::string_view ExtensionOf(std::string_view path)
{
    const std::string_view name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// Each built-in entry is a wildcard mask matched against the extension. A file with no extension
// is matched as an empty extension.
bool HasDefaultFileType(std::string_view path)
{
    const std::string_view extension = ExtensionOf(path);
    for (int i = 0; i < config::kDefaultFileTypeCount; ++i)
        if (WildMaskMatches(config::kDefaultFileTypes[i], extension))
            return true;
    return false;
}

// Recognised formats are scanned whatever their size; the size limit, the empty-head test and the
// JPEG test apply only to the rest. A 70000-byte file starting with MZ is scanned, a 70000-byte
// file starting with 0xE9 is not, and a 100-byte file starting with 0xE9 is.
bool ContentWantsScan(uint64_t size, const uint8_t* data, size_t length)
{
    if (length >= 2) {
        if ((data[0] == 'M' && data[1] == 'Z') || (data[0] == 'Z' && data[1] == 'M'))
            return true;
        // The third byte must lie between 'o' and 'r'. A two-byte head of TV is left to the later
        // tests.
        if (data[0] == 'T' && data[1] == 'V' && length >= 3 && data[2] >= 'o' && data[2] <= 'r')
            return true;
    }
    for (const Signature& signature : kBinarySignatures)
        if (Matches(signature, data, length))
            return true;
    for (const char* text : kTextSignatures)
        if (StartsWithText(text, data, length))
            return true;
    if (size > kSmallFileLimit)
        return false;
    // An empty head of a small file gives nothing to judge, so the file is not scanned.
    if (length == 0)
        return false;
    if (length >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return false;  // a JPEG picture
    const uint8_t first = data[0];
    // FF FF FF FF (a device driver's header) is covered by "0xF0 and above".
    return first == 0x90 || first == 0x9C || first == 0xE8 || first == 0xE9 || first == 0xEB ||
           (first >= 0xB0 && first <= 0xBF) || first >= 0xF0;
}

bool FilterAccepts(const FilterRules& rules, std::string_view path, uint64_t size, const uint8_t* data,
                   size_t length, const HeadReader& read)
{
    // Mode 0 and any unknown mode reach the default and are accepted.
    switch (rules.mode) {
    case config::kScanByFileType:
        // Without settings there is no list, so the file is refused.
        return rules.settings != nullptr && MatchesList(rules.settings->FilesTypes, ExtensionOf(path));
    case config::kScanByUserMasks:
        // When the scan object has its own mask, it replaces UserMasks entirely.
        if (!rules.objectMask.empty())
            return WalkMaskMatches(rules.objectMask, FileNameOf(path));
        return rules.settings != nullptr && MatchesList(rules.settings->UserMasks, FileNameOf(path));
    case config::kScanByFormat: {
        if (HasDefaultFileType(path))
            return true;
        // Data from the caller is cut to kContentHeadLength, so both paths judge at most 512
        // bytes.
        if (data != nullptr)
            return ContentWantsScan(size, data, length < kContentHeadLength ? length : kContentHeadLength);
        std::vector<uint8_t> head;
        try {
            head.resize(kContentHeadLength);
        } catch (const std::bad_alloc&) {
            return true;  // no memory to look: let the engine decide
        }
        size_t got = 0;
        // A missing reader, a failed read and a reported count larger than the buffer all count as
        // unreadable, and the file is then scanned.
        if (!read || !read(head.data(), head.size(), &got) || got > head.size())
            return true;
        return ContentWantsScan(size, head.data(), got);
    }
    default:
        return true;
    }
}

// objectMask stays empty, so in mode 3 the name part of the member is matched against UserMasks
// and never against an object's own mask.
bool MemberFilterAccepts(config::ZorvaMainSettings& settings, std::string_view name, uint64_t size,
                         const uint8_t* data, size_t length)
{
    FilterRules rules;
    rules.mode = settings.ScanFiles;
    rules.settings = &settings;
    // A member whose data was not handed over is scanned: the filter cannot look.
    return FilterAccepts(rules, name, size, data, length, HeadReader());
}

}  // namespace zorva::scan
