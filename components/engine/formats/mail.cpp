// components/engine/formats/mail.cpp
// The structure is read in one pass over the lines of the file. Each
// multipart body pushes its boundary; a line is tested against every open
// boundary, innermost first, so a part that is missing its own closing line
// still ends where an outer delimiter appears (as mail readers handle it).
#include "components/engine/formats/mail.h"

#include "components/engine/byte_util.h"
#include "components/engine/formats/container_limits.h"
#include "components/engine/formats/mail_decoders.h"
#include "components/engine/formats/member_name.h"

namespace zeng {

namespace {

// Splits a mail message, or an mbox file holding several messages, into its leaf MIME parts and
// hands them out as members. OpenMailReader parses the whole file once, recursing through
// ParseEntity for each multipart level and recording only the header and body offsets of each
// non-multipart part in a growing array. NextMailMember later seeks back to a part's header block
// and reads it again into the same headers buffer. From it, it derives the member's name, transfer
// encoding and data range. The headers buffer is followed by three work areas of kValueBytes each,
// which these functions reach at fixed offsets. Limits that cut the structure short are gathered
// in endProblems and reported with the final kResNoMoreMembers.
constexpr uint32_t kLinePrefixBytes = limits::kMaxBoundaryBytes + 8;
// Size of each of the three work areas that follow the header block.
constexpr uint32_t kValueBytes = result::kMemberNameCapacity;
// The most numbered RFC 2231 pieces joined for one parameter; pieces past this are ignored.
constexpr uint32_t kMaxContinuations = 64;

constexpr int32_t kEndOfData = -1;
constexpr int32_t kMessageEnd = -2;  // an mbox "From " line: the next message starts

// lineStart is the first byte of the line that ended the scan and afterLine the byte after its LF;
// at end of data both hold the cursor's position.
struct DelimiterHit {
    int32_t level;  // index of the boundary that matched, kEndOfData or kMessageEnd
    bool close;     // "--boundary--"
    uint64_t lineStart;
    uint64_t afterLine;
};

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(int32_t c)
{
    return c == ' ' || c == '\t';
}

// Reads one header block from the cursor into reader->headers: every header
// on one line (folded lines joined by a blank), lines ending in '\n'. Returns
// the offset where the body starts.
uint64_t ReadHeaderBlock(MailReader* reader)
{
    SourceCursor* cursor = &reader->cursor;
    reader->headersLength = 0;
    reader->headersCut = false;
    reader->lastLineBlank = true;  // the blank line that ends the block
    const uint32_t capacity = limits::kMaxMailHeaderBytes;
    for (;;) {
        // End of data, or an empty line given as LF or CRLF, ends the block; the empty line is
        // consumed so the cursor rests on the body's first byte.
        int32_t c = CursorNext(cursor);
        if (c < 0)
            break;
        if (c == '\n')
            break;
        if (c == '\r' && CursorPeek(cursor, 0) == '\n') {
            CursorNext(cursor);
            break;
        }
        // A folded line: the LF stored for the previous line becomes a space and the leading
        // blanks are kept, so "a" folded with " b" reads "a  b".
        if (IsBlank(c) && reader->headersLength > 0 && reader->headers[reader->headersLength - 1] == '\n')
            reader->headers[reader->headersLength - 1] = ' ';
        for (; c >= 0 && c != '\n'; c = CursorNext(cursor)) {
            // CRs are dropped everywhere, so stored lines end in a bare LF.
            if (c == '\r')
                continue;
            // Bytes past the capacity are dropped but the line is still consumed, so the cursor
            // still reaches the body; one byte always stays free.
            if (reader->headersLength + 1 < capacity)
                reader->headers[reader->headersLength++] = static_cast<char>(c);
            else
                reader->headersCut = true;
        }
        if (reader->headersLength + 1 < capacity)
            reader->headers[reader->headersLength++] = '\n';
        else
            reader->headersCut = true;
    }
    return cursor->position;
}

// Copies the value of header `name` (lower case) with its blanks trimmed;
// false when the block has no such header.
bool FindHeader(const MailReader* reader, const char* name, char* out, uint32_t capacity)
{
    uint32_t nameLength = TextLength(name);
    const char* text = reader->headers;
    uint32_t length = reader->headersLength;
    uint32_t lineStart = 0;
    while (lineStart < length) {
        uint32_t lineEnd = lineStart;
        while (lineEnd < length && text[lineEnd] != '\n')
            ++lineEnd;
        // The name must start the line and be followed, after optional blanks, by a colon, so
        // "content-type" does not match a "content-typex:" line; the first matching line wins.
        uint32_t at = lineStart + nameLength;
        if (at <= lineEnd && EqualNoCase(text + lineStart, name, nameLength)) {
            while (at < lineEnd && IsBlank(text[at]))
                ++at;
            if (at < lineEnd && text[at] == ':') {
                ++at;
                while (at < lineEnd && IsBlank(text[at]))
                    ++at;
                uint32_t end = lineEnd;
                while (end > at && IsBlank(text[end - 1]))
                    --end;
                uint32_t copied = 0;
                // The value is cut to capacity - 1 bytes and terminated.
                for (; at < end && copied + 1 < capacity; ++at)
                    out[copied++] = text[at];
                out[copied] = 0;
                return true;
            }
        }
        lineStart = lineEnd + 1;
    }
    return false;
}

// The media type of a Content-Type value, lower case ("multipart/mixed").
void MediaType(const char* value, char* out, uint32_t capacity)
{
    // Stops at the first ';' or blank, so "Multipart/Mixed; boundary=x" gives "multipart/mixed".
    uint32_t i = 0;
    while (value[i] != 0 && value[i] != ';' && !IsBlank(value[i]) && i + 1 < capacity) {
        out[i] = Lower(value[i]);
        ++i;
    }
    out[i] = 0;
}

// Case-sensitive; callers compare it against the lower-cased media type.
bool StartsWith(const char* text, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++text)
        if (*text != *prefix)
            return false;
    return true;
}

// Walks the "; attribute=value" list of a header value. Each call finds the
// next parameter: its attribute (lower case) and its value, unquoted.
struct ParameterWalk {
    const char* text;
    // Index in text where the next search resumes.
    uint32_t at;
};

bool NextParameter(ParameterWalk* walk, char* attribute, uint32_t attributeCapacity, char* value, uint32_t valueCapacity)
{
    const char* t = walk->text;
    uint32_t at = walk->at;
    // Skip to after the next ';' outside quotes.
    bool quoted = false;
    // On the first call this passes over the leading value, such as the media type; an escaped
    // byte inside quotes is skipped, so an escaped quote does not end the quoted text.
    while (t[at] != 0 && (quoted || t[at] != ';')) {
        if (t[at] == '"')
            quoted = !quoted;
        else if (quoted && t[at] == '\\' && t[at + 1] != 0)
            ++at;
        ++at;
    }
    if (t[at] == 0) {
        walk->at = at;
        return false;
    }
    ++at;
    while (IsBlank(t[at]))
        ++at;
    uint32_t n = 0;
    // Blanks inside the attribute are dropped, so "file name" reads as "filename"; a parameter
    // without '=' gets an empty value.
    while (t[at] != 0 && t[at] != '=' && t[at] != ';') {
        if (!IsBlank(t[at]) && n + 1 < attributeCapacity)
            attribute[n++] = Lower(t[at]);
        ++at;
    }
    attribute[n] = 0;
    uint32_t v = 0;
    if (t[at] == '=') {
        ++at;
        while (IsBlank(t[at]))
            ++at;
        // Quoted value: a backslash takes the next byte literally, and a quote that is never
        // closed runs to the end.
        if (t[at] == '"') {
            ++at;
            while (t[at] != 0 && t[at] != '"') {
                if (t[at] == '\\' && t[at + 1] != 0)
                    ++at;
                if (v + 1 < valueCapacity)
                    value[v++] = t[at];
                ++at;
            }
            if (t[at] == '"')
                ++at;
        } else {
            // Unquoted value: runs to the next ';' and has its trailing blanks trimmed; leading
            // blanks were skipped above.
            while (t[at] != 0 && t[at] != ';') {
                if (v + 1 < valueCapacity)
                    value[v++] = t[at];
                ++at;
            }
            while (v > 0 && IsBlank(value[v - 1]))
                --v;
        }
    }
    value[v] = 0;
    walk->at = at;
    return true;
}

// -1 for any byte that is not hex, including the terminator, which is what stops percent decoding
// at the end of the text.
int32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends an extended (RFC 2231) value: percent escapes decoded; the
// "charset'language'" prefix dropped when `first`.
void AppendExtended(const char* value, bool first, char* out, uint32_t capacity, uint32_t* length, bool* utf8)
{
    // Example: "utf-8''a%20b" sets utf8 and appends "a b". If the value holds only one quote, the
    // prefix is kept as text.
    if (first) {
        const char* quote = value;
        while (*quote != 0 && *quote != '\'')
            ++quote;
        if (*quote == '\'') {
            *utf8 = EqualNoCase(value, "utf-8", 5);
            const char* second = quote + 1;
            while (*second != 0 && *second != '\'')
                ++second;
            if (*second == '\'')
                value = second + 1;
        }
    }
    // Output stops at capacity - 1 bytes; *length carries over between calls so that numbered
    // pieces append.
    for (; *value != 0 && *length + 1 < capacity; ++value) {
        // A '%' not followed by two hex digits is copied as it is; testing value[1] first stops
        // the check before it reads past the terminator.
        if (*value == '%' && HexDigit(value[1]) >= 0 && HexDigit(value[2]) >= 0) {
            out[(*length)++] = static_cast<char>(HexDigit(value[1]) * 16 + HexDigit(value[2]));
            value += 2;
        } else {
            out[(*length)++] = *value;
        }
    }
    out[*length] = 0;
}

// Finds parameter `name` of a header value, in its plain form, its extended
// form (name*=) or as numbered pieces (name*0=, name*1*=, ...); the extended
// forms win, as RFC 2231 asks. Returns the value's length, 0 when absent.
uint32_t FindParameter(const char* headerValue, const char* name, char* out, uint32_t capacity, bool* utf8,
                       char* scratch)
{
    char attribute[80];
    uint32_t nameLength = TextLength(name);
    uint32_t plainLength = 0;
    uint32_t length = 0;
    out[0] = 0;
    *utf8 = false;
    // Plain and single extended form.
    ParameterWalk walk{headerValue, 0};
    while (NextParameter(&walk, attribute, sizeof(attribute), scratch, kValueBytes)) {
        if (!EqualNoCase(attribute, name, nameLength))
            continue;
        const char* rest = attribute + nameLength;
        // The first plain occurrence is kept and later duplicates are ignored, while a "name*"
        // form returns at once and wins over it.
        if (rest[0] == 0 && length == 0 && plainLength == 0) {
            CopyText(out, capacity, scratch);
            plainLength = TextLength(out);
        } else if (rest[0] == '*' && rest[1] == 0) {
            length = 0;
            AppendExtended(scratch, true, out, capacity, &length, utf8);
            return length;
        }
    }
    // Numbered pieces, in order; they replace a plain value.
    char expected[80];
    bool pieces = false;
    // Each piece number is searched from the start of the value, so pieces may appear in any
    // order, and the first missing number ends the sequence. Example: filename*1=c;
    // filename*0*=utf-8''a%20b gives "a bc".
    for (uint32_t piece = 0; piece < kMaxContinuations; ++piece) {
        uint32_t expectedLength = 0;
        AppendText(expected, sizeof(expected), &expectedLength, name);
        AppendText(expected, sizeof(expected), &expectedLength, "*");
        AppendDecimal(expected, sizeof(expected), &expectedLength, piece);
        bool found = false;
        walk = ParameterWalk{headerValue, 0};
        while (!found && NextParameter(&walk, attribute, sizeof(attribute), scratch, kValueBytes)) {
            if (!EqualNoCase(attribute, expected, expectedLength))
                continue;
            // The tail check keeps "name*1" from matching "name*10" or "name*1x".
            char tail = attribute[expectedLength];
            if (tail != 0 && !(tail == '*' && attribute[expectedLength + 1] == 0))
                continue;
            found = true;
            // The first piece found replaces any plain value already in out.
            if (!pieces) {
                pieces = true;
                length = 0;
                out[0] = 0;
            }
            if (tail == '*')
                AppendExtended(scratch, piece == 0, out, capacity, &length, utf8);
            else
                AppendText(out, capacity, &length, scratch);
        }
        if (!found)
            break;
    }
    return pieces ? length : plainLength;
}

// Decodes RFC 2047 encoded words ("=?charset?B?...?=") in place. Blanks
// between two encoded words are dropped.
void DecodeEncodedWords(char* text, bool* utf8, char* scratch)
{
    uint32_t out = 0;
    uint32_t at = 0;
    // Example: "=?utf-8?Q?a?= =?utf-8?Q?b?=" becomes "ab", while "x =?utf-8?Q?a?=" becomes "x a".
    bool lastWasWord = false;
    uint32_t pendingBlanks = 0;
    while (text[at] != 0) {
        // An encoded word has the form =?charset?kind?data?=; text that does not parse as one is
        // copied byte by byte as plain text.
        if (text[at] == '=' && text[at + 1] == '?') {
            uint32_t charset = at + 2;
            uint32_t q1 = charset;
            while (text[q1] != 0 && text[q1] != '?')
                ++q1;
            // kind is the single byte between the second and third '?'.
            if (text[q1] == '?' && text[q1 + 1] != 0 && text[q1 + 2] == '?') {
                char kind = Lower(text[q1 + 1]);
                uint32_t data = q1 + 3;
                uint32_t end = data;
                while (text[end] != 0 && !(text[end] == '?' && text[end + 1] == '='))
                    ++end;
                if (text[end] != 0 && (kind == 'b' || kind == 'q')) {
                    if (EqualNoCase(text + charset, "utf-8", 5))
                        *utf8 = true;
                    if (!lastWasWord)
                        out += pendingBlanks;  // blanks before the first word stay
                    pendingBlanks = 0;
                    uint32_t decoded = 0;
                    if (kind == 'b') {
                        decoded = DecodeBase64Text(text + data, end - data, reinterpret_cast<uint8_t*>(scratch),
                                                   kValueBytes - 1);
                    } else {
                        // Q encoding: '_' is a space and =XX is a hex byte; all other bytes stay,
                        // including a '=' without two hex digits after it.
                        for (uint32_t i = data; i < end && decoded + 1 < kValueBytes; ++i) {
                            if (text[i] == '_') {
                                scratch[decoded++] = ' ';
                            } else if (text[i] == '=' && i + 2 < end && HexDigit(text[i + 1]) >= 0 &&
                                       HexDigit(text[i + 2]) >= 0) {
                                scratch[decoded++] = static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
                                i += 2;
                            } else {
                                scratch[decoded++] = text[i];
                            }
                        }
                    }
                    // The decoded word is never longer than its encoding.
                    for (uint32_t i = 0; i < decoded && out < end + 2; ++i)
                        text[out++] = scratch[i];
                    at = end + 2;
                    lastWasWord = true;
                    continue;
                }
            }
        }
        if (IsBlank(text[at])) {
            // Held back until we know whether an encoded word follows.
            text[out + pendingBlanks] = text[at];
            ++pendingBlanks;
            ++at;
            continue;
        }
        // A plain byte commits the held blanks, so blanks between a word and plain text are kept.
        out += pendingBlanks;
        pendingBlanks = 0;
        lastWasWord = false;
        text[out++] = text[at++];
    }
    // Blanks after a final encoded word are dropped.
    if (!lastWasWord)
        out += pendingBlanks;
    text[out] = 0;
}

// Reads the next line; when it is a delimiter of an open boundary, says which.
DelimiterHit FindDelimiter(MailReader* reader)
{
    SourceCursor* cursor = &reader->cursor;
    // Only the first kLinePrefixBytes bytes of a line are kept, which leaves room for "--", the
    // longest boundary, "--", a CR and a few blanks; any longer line cannot be a delimiter.
    uint8_t prefix[kLinePrefixBytes];
    for (;;) {
        DelimiterHit hit{kEndOfData, false, cursor->position, cursor->position};
        if (CursorPeek(cursor, 0) < 0)
            return hit;
        uint32_t prefixLength = 0;
        bool longLine = false;
        // The LF is consumed but not stored; a CR stays in the prefix and is stripped below.
        for (int32_t c = CursorNext(cursor); c >= 0 && c != '\n'; c = CursorNext(cursor)) {
            if (prefixLength < kLinePrefixBytes)
                prefix[prefixLength++] = static_cast<uint8_t>(c);
            else
                longLine = true;
        }
        hit.afterLine = cursor->position;
        const bool afterBlank = reader->lastLineBlank;
        // A line counts as blank when it is empty or a lone CR; this is remembered for the next
        // line's mbox test.
        reader->lastLineBlank = prefixLength == 0 || (prefixLength == 1 && prefix[0] == '\r');
        // In an mbox file a "From " line ends the message only after a blank line, which includes
        // the line that ends a header block, so "From " within a body paragraph is not taken as a
        // separator.
        if (reader->mbox && afterBlank && prefixLength >= 5 &&
            BytesEqual(prefix, reinterpret_cast<const uint8_t*>("From "), 5)) {
            hit.level = kMessageEnd;
            return hit;
        }
        if (longLine || prefixLength < 3 || prefix[0] != '-' || prefix[1] != '-')
            continue;
        // Trailing CRs and blanks are ignored, but the leading "--" is never stripped.
        while (prefixLength > 2 && (prefix[prefixLength - 1] == '\r' || IsBlank(prefix[prefixLength - 1])))
            --prefixLength;
        for (int32_t level = static_cast<int32_t>(reader->boundaryCount) - 1; level >= 0; --level) {
            const MailBoundary& boundary = reader->boundaries[level];
            if (prefixLength < 2 + boundary.length || !BytesEqual(prefix + 2, boundary.text, boundary.length))
                continue;
            uint32_t rest = prefixLength - 2 - boundary.length;
            // Example: with boundary "b1", "--b1\r" is a delimiter and "--b1--" a close, while
            // "--b1x" and "--b1-" match nothing.
            if (rest == 0 || (rest == 2 && prefix[prefixLength - 2] == '-' && prefix[prefixLength - 1] == '-')) {
                hit.level = level;
                hit.close = rest == 2;
                return hit;
            }
        }
    }
}

void AddPart(MailReader* reader, uint64_t headerStart, uint64_t bodyStart, uint64_t bodyEnd)
{
    // At the limit the part is dropped and kResNoMemory is reported at the end; the same happens
    // to a part whose array could not grow.
    if (reader->partCount == limits::kMaxMailParts) {
        reader->endProblems |= result::kResNoMemory;
        return;
    }
    if (reader->partCount == reader->partCapacity) {
        const Allocator& allocator = *reader->allocator;
        // Capacity doubles from 16 up to kMaxMailParts; the old array is copied and then released.
        uint32_t grown = reader->partCapacity == 0 ? 16 : reader->partCapacity * 2;
        if (grown > limits::kMaxMailParts)
            grown = limits::kMaxMailParts;
        auto* parts = static_cast<MailPart*>(allocator.allocate(allocator.context, grown * sizeof(MailPart)));
        if (parts == nullptr) {
            reader->endProblems |= result::kResNoMemory;
            return;
        }
        if (reader->partCount != 0)
            CopyBytes(parts, reader->parts, reader->partCount * static_cast<uint32_t>(sizeof(MailPart)));
        if (reader->parts != nullptr)
            allocator.release(allocator.context, reader->parts);
        reader->parts = parts;
        reader->partCapacity = grown;
    }
    reader->parts[reader->partCount++] = MailPart{headerStart, bodyStart, bodyEnd};
}

// The body ends before the line break that precedes its delimiter line.
uint64_t BodyEndBefore(MailReader* reader, uint64_t bodyStart, uint64_t lineStart)
{
    uint64_t end = lineStart;
    uint8_t before[2];
    // Example: a body "x\r\n" before "--b" ends right after x, losing both CR and LF, while a lone
    // LF is dropped by itself. A one-byte body can only lose an LF, an empty body stays empty, and
    // a failed read leaves the end at the line start.
    if (end >= bodyStart + 2 && reader->source.readAt(reader->source.context, end - 2, before, 2) == 2) {
        if (before[1] == '\n') {
            --end;
            if (before[0] == '\r')
                --end;
        }
    } else if (end == bodyStart + 1 && reader->source.readAt(reader->source.context, end - 1, before, 1) == 1 &&
               before[0] == '\n') {
        --end;
    }
    return end;
}

// Reads one entity (headers and body) starting at the cursor; returns the
// delimiter line that ended it.
DelimiterHit ParseEntity(MailReader* reader, int depth)
{
    uint64_t headerStart = reader->cursor.position;
    uint64_t bodyStart = ReadHeaderBlock(reader);
    if (reader->headersCut)
        reader->endProblems |= result::kResNoMemory;  // headers past the limit were not read
    bool multipart = false;
    // The work areas after the header block hold the value, then scratch, then the boundary, each
    // kValueBytes long.
    char* value = reader->headers + limits::kMaxMailHeaderBytes;  // the work area after the block
    char* scratch = value + kValueBytes;
    if (FindHeader(reader, "content-type", value, kValueBytes)) {
        char type[32];
        MediaType(value, type, sizeof(type));
        bool utf8;
        char* boundary = scratch + kValueBytes;
        // One byte more than honoured, to tell a boundary that is too long.
        uint32_t length = FindParameter(value, "boundary", boundary, limits::kMaxBoundaryBytes + 2, &utf8, scratch);
        const bool declared = StartsWith(type, "multipart/") && length != 0;
        // A boundary that is too long, or nesting past the limit, leaves the multipart body as one
        // leaf part; the depth check also bounds the recursion.
        multipart = declared && length <= limits::kMaxBoundaryBytes && reader->boundaryCount < limits::kMaxMailNesting &&
                    depth < limits::kMaxMailNesting;
        if (declared && !multipart)
            reader->endProblems |= result::kResNoMemory;  // its parts are scanned as one undecoded body
        if (multipart) {
            MailBoundary& pushed = reader->boundaries[reader->boundaryCount++];
            CopyBytes(pushed.text, boundary, length);
            pushed.length = length;
        }
    }
    if (!multipart) {
        // A leaf body runs to the next delimiter of any open level, or to the end of data.
        DelimiterHit hit = FindDelimiter(reader);
        uint64_t bodyEnd =
            hit.level == kEndOfData ? reader->cursor.end : BodyEndBefore(reader, bodyStart, hit.lineStart);
        // Clamped so that dataLength in NextMailMember never goes below zero.
        AddPart(reader, headerStart, bodyStart, bodyEnd < bodyStart ? bodyStart : bodyEnd);
        return hit;
    }
    // Index of the boundary just pushed; only hits at this level start a child part.
    int32_t myLevel = static_cast<int32_t>(reader->boundaryCount) - 1;
    DelimiterHit hit = FindDelimiter(reader);  // passes over the preamble
    // A hit at an outer level (an unclosed part), end of data or an mbox separator ends this
    // multipart without its close line. The multipart itself never becomes a part; only its leaves
    // do.
    while (hit.level == myLevel && !hit.close)
        hit = ParseEntity(reader, depth + 1);
    // Popped before the epilogue scan, so only outer boundaries can end the epilogue.
    --reader->boundaryCount;
    if (hit.level == myLevel)
        hit = FindDelimiter(reader);  // passes over the epilogue
    return hit;
}

// Numbers start at 1, so the first text/plain part is "part1.txt"; types not listed get no
// extension.
void DefaultName(const char* type, uint32_t number, char* out, uint32_t capacity)
{
    uint32_t length = 0;
    AppendText(out, capacity, &length, "part");
    AppendDecimal(out, capacity, &length, number);
    if (StartsWith(type, "text/html"))
        AppendText(out, capacity, &length, ".htm");
    else if (StartsWith(type, "text/"))
        AppendText(out, capacity, &length, ".txt");
    else if (StartsWith(type, "message/rfc822"))
        AppendText(out, capacity, &length, ".eml");
}

struct TransferEncodingName {
    const char* text;
    MemberEncoding encoding;
};

// The identity encodings leave the body as it stands.
constexpr TransferEncodingName kTransferEncodings[] = {
    {"7bit", MemberEncoding::kPlain},
    {"8bit", MemberEncoding::kPlain},
    {"binary", MemberEncoding::kPlain},
    {"base64", MemberEncoding::kBase64},
    {"quoted-printable", MemberEncoding::kQuotedPrintable},
    {"x-uuencode", MemberEncoding::kUuencode},
    {"x-uue", MemberEncoding::kUuencode},
    {"uuencode", MemberEncoding::kUuencode},
};

// The encoding a Content-Transfer-Encoding value names; false for one we do
// not decode.
bool TransferEncoding(const char* value, MemberEncoding* encoding)
{
    uint32_t length = 0;
    // The token ends at ';', at a '(' that opens a comment, or at a blank, so "base64 (x)" names
    // base64.
    while (value[length] != 0 && value[length] != ';' && value[length] != '(' && !IsBlank(value[length]))
        ++length;
    if (length == 0) {
        *encoding = MemberEncoding::kPlain;  // an empty value names nothing
        return true;
    }
    for (const TransferEncodingName& name : kTransferEncodings) {
        if (TextLength(name.text) == length && EqualNoCase(value, name.text, length)) {
            *encoding = name.encoding;
            return true;
        }
    }
    // *encoding is left as the caller set it.
    return false;
}

bool IsHeaderLine(const uint8_t* line, uint32_t length)
{
    uint32_t i = 0;
    // A field name is one or more printable, non-blank bytes other than ':' and ends with ':';
    // "Subject: x" passes, but "Sub ject: x" and ": x" do not.
    while (i < length && line[i] > ' ' && line[i] < 0x7F && line[i] != ':')
        ++i;
    return i > 0 && i < length && line[i] == ':';
}

}  // namespace

bool LooksLikeMail(const uint8_t* head, uint32_t length)
{
    uint32_t at = 0;
    uint32_t headerLines = 0;
    bool mime = false;
    bool first = true;
    // Only the header block inside head is judged: the first empty line stops the scan. A last
    // line cut off by the end of head is not rejected.
    while (at < length) {
        uint32_t end = at;
        while (end < length && head[end] != '\n')
            ++end;
        uint32_t lineLength = end - at;
        if (lineLength > 0 && head[at + lineLength - 1] == '\r')
            --lineLength;
        const uint8_t* line = head + at;
        if (lineLength == 0)
            break;  // end of the header block
        // "From " is accepted only as the first line.
        if (first && lineLength >= 5 && BytesEqual(line, reinterpret_cast<const uint8_t*>("From "), 5)) {
            // an mbox separator line
        } else if (IsBlank(line[0])) {
            // A folded line is allowed only after a header line.
            if (headerLines == 0)
                return false;
        } else if (IsHeaderLine(line, lineLength)) {
            ++headerLines;
            const char* text = reinterpret_cast<const char*>(line);
            if ((lineLength >= 13 && EqualNoCase(text, "mime-version:", 13)) ||
                (lineLength >= 13 && EqualNoCase(text, "content-type:", 13)))
                mime = true;
        } else if (end < length) {
            return false;  // a complete line that is no header
        }
        first = false;
        at = end + 1;
    }
    // Header lines alone are not enough; MIME-Version or Content-Type must appear.
    return mime;
}

int32_t OpenMailReader(MailReader* reader, const Allocator& allocator, const ByteSource& source)
{
    // Zeroing first lets CloseMailReader run on a reader whose allocations only partly succeeded.
    __builtin_memset(reader, 0, sizeof(*reader));
    reader->allocator = &allocator;
    reader->source = source;
    // The header block, then work space for one header value, a scratch value
    // and a boundary.
    uint32_t headerArea = limits::kMaxMailHeaderBytes + 3 * kValueBytes;
    reader->headers = static_cast<char*>(allocator.allocate(allocator.context, headerArea));
    reader->boundaries = static_cast<MailBoundary*>(
        allocator.allocate(allocator.context, limits::kMaxMailNesting * static_cast<uint32_t>(sizeof(MailBoundary))));
    if (reader->headers == nullptr || reader->boundaries == nullptr) {
        CloseMailReader(reader);
        return result::kResNoMemory;
    }
    StartCursor(&reader->cursor, source, 0, source.size);
    uint8_t head[5];
    // The file counts as mbox only when it starts with "From "; only then do "From " lines after
    // blank lines separate messages.
    reader->mbox = source.readAt(source.context, 0, head, 5) == 5 &&
                   BytesEqual(head, reinterpret_cast<const uint8_t*>("From "), 5);
    DelimiterHit hit = ParseEntity(reader, 0);
    while (hit.level == kMessageEnd) {
        // The next message of an mbox file, from its "From " line on.
        reader->boundaryCount = 0;
        // Seeking back to the separator's start makes that line the first line of the next
        // message's header block, where it matches no header that is looked up.
        CursorSeek(&reader->cursor, hit.lineStart);
        hit = ParseEntity(reader, 0);
    }
    // A read failure anywhere in the pass fails the open and releases everything.
    if (reader->cursor.readFailed) {
        CloseMailReader(reader);
        return result::kResReadError;
    }
    return 0;
}

int32_t NextMailMember(MailReader* reader, MemberInfo* info)
{
    // Once the parts run out, every further call reports the problems found while parsing along
    // with kResNoMoreMembers.
    if (reader->next >= reader->partCount)
        return result::kResNoMoreMembers | reader->endProblems;
    const MailPart& part = reader->parts[reader->next++];
    CursorSeek(&reader->cursor, part.headerStart);
    // Only offsets were kept, so the part's headers are read again into the headers buffer.
    ReadHeaderBlock(reader);
    char* value = reader->headers + limits::kMaxMailHeaderBytes;
    char* scratch = value + kValueBytes;
    char* name = scratch + kValueBytes;
    __builtin_memset(info, 0, sizeof(*info));
    char type[32] = "text/plain";
    bool utf8 = false;
    uint32_t nameLength = 0;
    // Content-Disposition's filename comes first; Content-Type's name is used only when there is
    // no filename.
    if (FindHeader(reader, "content-disposition", value, kValueBytes))
        nameLength = FindParameter(value, "filename", name, kValueBytes, &utf8, scratch);
    if (FindHeader(reader, "content-type", value, kValueBytes)) {
        MediaType(value, type, sizeof(type));
        if (nameLength == 0)
            nameLength = FindParameter(value, "name", name, kValueBytes, &utf8, scratch);
    }
    if (nameLength != 0) {
        // Encoded words may also set utf8, which CopyMemberName then uses.
        DecodeEncodedWords(name, &utf8, scratch);
        CopyMemberName(info->name, sizeof(info->name), reinterpret_cast<const uint8_t*>(name), TextLength(name), utf8);
    }
    // An empty name, whether none was given or CopyMemberName produced nothing, falls back to a
    // numbered name.
    if (info->name[0] == 0)
        DefaultName(type, reader->next, info->name, sizeof(info->name));
    info->encoding = MemberEncoding::kPlain;
    if (FindHeader(reader, "content-transfer-encoding", value, kValueBytes) &&
        !TransferEncoding(value, &info->encoding))
        info->problems |= result::kResUnpackError;  // not decoded: its raw text is all that is scanned
    info->dataOffset = part.bodyStart;
    info->dataLength = part.bodyEnd - part.bodyStart;
    // The size of an encoded body is known only once it has been decoded.
    info->sizeKnown = info->encoding == MemberEncoding::kPlain;
    info->size = info->sizeKnown ? info->dataLength : 0;
    return 0;
}

void CloseMailReader(MailReader* reader)
{
    // A reader that was never given an allocator has nothing to release.
    if (reader->allocator == nullptr)
        return;
    const Allocator& allocator = *reader->allocator;
    if (reader->headers != nullptr)
        allocator.release(allocator.context, reader->headers);
    if (reader->boundaries != nullptr)
        allocator.release(allocator.context, reader->boundaries);
    if (reader->parts != nullptr)
        allocator.release(allocator.context, reader->parts);
    // Clearing the pointers means a second close releases nothing.
    reader->headers = nullptr;
    reader->boundaries = nullptr;
    reader->parts = nullptr;
    reader->partCount = 0;
}

}  // namespace zeng
