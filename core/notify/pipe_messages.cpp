// core/notify/pipe_messages.cpp
#include "core/notify/pipe_messages.h"

#include <cstdio>

#include "common/byte_order.h"
#include "common/text_case.h"

namespace zorva::notify {
namespace {

// Little-endian writer into a buffer of the message's final size; offsets are
// explicit so the code reads like the record tables.
class WireWriter {
public:
    // The buffer starts zero-filled at the message's final length, so padding and the unused tail
    // of every fixed text field need no writes of their own. Callers must keep each offset plus
    // its width inside that length, because writes are not bounds-checked.
    explicit WireWriter(size_t length) : bytes_(length, 0) {}

    void U32(size_t offset, uint32_t value) { StoreLe32(&bytes_[offset], value); }
    void U64(size_t offset, uint64_t value) { StoreLe64(&bytes_[offset], value); }
    // Copies `text` (already cut to fit) into a zero-filled field.
    void Text(size_t offset, const std::string& text)
    {
        // Only text.size() bytes are written, and the terminator comes from the initial zero fill.
        // A text already cut to at most width minus one bytes therefore still ends with a zero
        // inside its field.
        for (size_t i = 0; i < text.size(); ++i)
            bytes_[offset + i] = static_cast<uint8_t>(text[i]);
    }
    // Moves the buffer out, which leaves the writer empty, so nothing may be written through it
    // afterwards.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// A zero-terminated text in a fixed field; a field without a zero ends at its width.
std::string ReadFixedText(const uint8_t* p, size_t width)
{
    // Reads at most `width` bytes, so an unterminated field never reads past its end. A 256-byte
    // name field with no zero yields a 256-byte string.
    size_t n = 0;
    while (n < width && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// The size word is the `length` passed in and the type is the `type` argument; header.size and
// header.type are never read. The other four words are copied from `header`, and the payload area
// stays zero for the caller to fill.
WireWriter Frame(const msg_base_t& header, uint32_t type, size_t length)
{
    WireWriter w(length);
    w.U32(0, static_cast<uint32_t>(length));
    w.U32(4, header.version);
    w.U32(8, type);
    w.U32(12, header.wordA);
    w.U32(16, header.sequence);
    w.U32(20, header.wordB);
    return w;
}

// Offsets of scan_stat_t's 64-bit fields in table order, paired with members.
constexpr uint64_t scan_stat_t::*kScanStatFields[] = {
    &scan_stat_t::reserved,     &scan_stat_t::bytesScanned, &scan_stat_t::objectsScanned,
    &scan_stat_t::elapsedSeconds, &scan_stat_t::infected,   &scan_stat_t::suspicious,
    &scan_stat_t::modifications, &scan_stat_t::adware,      &scan_stat_t::dialers,
    &scan_stat_t::jokes,        &scan_stat_t::riskware,     &scan_stat_t::hacktools,
    &scan_stat_t::cured,        &scan_stat_t::deleted,      &scan_stat_t::renamed,
    &scan_stat_t::moved,        &scan_stat_t::ignored,      &scan_stat_t::reservedCounter,
};
// Must stay in the same order as kScanStatFields, because MessageToJson pairs the two tables by
// index. Reordering one table alone would put the wrong names on the JSON values.
constexpr const char* kScanStatNames[] = {
    "reserved", "bytesScanned", "objectsScanned", "elapsedSeconds", "infected", "suspicious",
    "modifications", "adware", "dialers", "jokes", "riskware", "hacktools",
    "cured", "deleted", "renamed", "moved", "ignored", "reservedCounter",
};
// There are 18 counters of 8 bytes each at payload offsets 0 to 143, so percentDone sits at 144
// and the payload totals 148 bytes.
constexpr size_t kScanStatCounterCount = sizeof kScanStatFields / sizeof kScanStatFields[0];
static_assert(kScanStatCounterCount * 8 + 4 == kScanStatLength, "scan_stat_t is 18 counters and the percentage");
static_assert(sizeof kScanStatNames / sizeof kScanStatNames[0] == kScanStatCounterCount, "one name per counter");

// A UTF-8 continuation byte has the bit pattern 10xxxxxx; ASCII bytes and lead bytes fail this
// test.
bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

}  // namespace

// The function-local static is built on the first call, with thread-safe initialization since
// C++11, and every caller in the process gets the same counter.
MessageSequence& ProcessMessageSequence()
{
    static MessageSequence sequence;
    return sequence;
}

std::string CutUtf8(const std::string& text, size_t maxLength)
{
    // Text that already fits is returned unchanged, including empty text.
    if (text.size() <= maxLength)
        return text;
    size_t cut = maxLength;
    // The byte at `cut` is the first one dropped; while it continues a
    // character, that character's beginning must be dropped too.
    while (cut > 0 && IsContinuation(text[cut]))
        --cut;
    // For "aé" (61 C3 A9) with maxLength 2, text[2] is the continuation byte A9, so cut steps back
    // to 1, where C3 begins the character, and the result is "a". With maxLength 0 the result is
    // empty.
    return text.substr(0, cut);
}

std::string FolderTextOf(const std::string& path)
{
    // A path with no separator at all gives an empty folder.
    const size_t last = path.find_last_of("\\/");
    std::string folder = last == std::string::npos ? std::string() : path.substr(0, last);
    // "C:\file.txt" gives last 2 and folder "C:", which gains its backslash and becomes "c:\".
    // "/x" gives an empty folder, which becomes "\".
    if (last != std::string::npos && (folder.empty() || folder.back() == ':'))
        folder += '\\';  // a root stays a root: "c:\" rather than "c:"
    // Works byte by byte, so multi-byte UTF-8 sequences pass through here as individual bytes.
    for (char& c : folder) {
        if (c == '/')
            c = '\\';
        else
            c = AsciiLower(c);
    }
    return folder;
}

// Frame writes 24 + 148 = 172 bytes. Counter i goes to offset 24 + 8i, and percentDone follows the
// last counter.
std::vector<uint8_t> scan_stat_message_t::Serialize() const
{
    WireWriter w = Frame(*this, kMsgScanStat, kMsgHeaderLength + kScanStatLength);
    for (size_t i = 0; i < kScanStatCounterCount; ++i)
        w.U64(kMsgHeaderLength + 8 * i, this->*kScanStatFields[i]);
    w.U32(kMsgHeaderLength + 144, percentDone);
    return w.Take();
}

std::vector<uint8_t> virus_info_message_t::Serialize() const
{
    WireWriter w = Frame(*this, kMsgVirusInfo, kMsgHeaderLength + kVirusInfoLength);
    // The path is cut to 1023 bytes on a character boundary, so its 1024-byte field always keeps a
    // terminating zero.
    w.Text(kMsgHeaderLength, CutUtf8(path, kVirusPathLength - 1));
    // The name is the engine's bytes, not known to be UTF-8: a plain byte cut.
    w.Text(kMsgHeaderLength + kVirusPathLength,
           name.size() < kVirusNameLength ? name : name.substr(0, kVirusNameLength - 1));
    // result and kind sit after the path field (1024 bytes) and the name field (256 bytes), for a
    // total of 24 + 1288 = 1312 bytes.
    w.U32(kMsgHeaderLength + 1280, static_cast<uint32_t>(result));
    w.U32(kMsgHeaderLength + 1284, static_cast<uint32_t>(kind));
    return w.Take();
}

std::vector<uint8_t> action_status_message_t::Serialize() const
{
    // The length is 24 + 16 + text.size(), and the text carries no terminator. The length word at
    // payload offset 12 is what ParsePipeMessage checks against the bytes that remain.
    WireWriter w = Frame(*this, kMsgActionStatus, kMsgHeaderLength + kActionStatusFixedLength + text.size());
    w.U32(kMsgHeaderLength, static_cast<uint32_t>(status));
    w.U32(kMsgHeaderLength + 4, static_cast<uint32_t>(value1));
    w.U32(kMsgHeaderLength + 8, static_cast<uint32_t>(value2));
    w.U32(kMsgHeaderLength + 12, static_cast<uint32_t>(text.size()));
    w.Text(kMsgHeaderLength + kActionStatusFixedLength, text);
    return w.Take();
}

std::vector<uint8_t> heartbeat_message_t::Serialize() const
{
    // Header-only messages are 24 bytes, and their size word is 24.
    return Frame(*this, kMsgHeartbeat, kMsgHeaderLength).Take();
}

std::vector<uint8_t> wantreboot_message_t::Serialize() const
{
    return Frame(*this, kMsgWantReboot, kMsgHeaderLength).Take();
}

std::vector<uint8_t> scan_path_message_t::Serialize() const
{
    // Laid out like action status: a 4-byte text length, then the text without a terminator, for
    // 28 + text.size() bytes.
    WireWriter w = Frame(*this, kMsgScanPath, kMsgHeaderLength + kScanPathFixedLength + text.size());
    w.U32(kMsgHeaderLength, static_cast<uint32_t>(text.size()));
    w.Text(kMsgHeaderLength + kScanPathFixedLength, text);
    return w.Take();
}

std::vector<uint8_t> proto_ack_message_t::Serialize() const
{
    WireWriter w = Frame(*this, kMsgProtoAck, kMsgHeaderLength + kProtoAckLength);
    w.U32(kMsgHeaderLength, word1);
    w.U32(kMsgHeaderLength + 4, word2);
    return w.Take();
}

bool ParsePipeMessage(const uint8_t* data, size_t length, ParsedPipeMessage& out)
{
    // The null and length tests come first so LoadLe32 never reads outside the buffer. The size
    // word must equal the buffer length exactly, so two messages back to back in one buffer are
    // refused rather than split.
    if (data == nullptr || length < kMsgHeaderLength || LoadLe32(data) != length)
        return false;
    // Decoding goes into a local, and `out` is assigned only once every check has passed, so any
    // refusal leaves `out` as it was.
    ParsedPipeMessage m;
    m.header.size = LoadLe32(data);
    m.header.version = LoadLe32(data + 4);
    m.header.type = LoadLe32(data + 8);
    m.header.wordA = LoadLe32(data + 12);
    m.header.sequence = LoadLe32(data + 16);
    m.header.wordB = LoadLe32(data + 20);
    const uint8_t* p = data + kMsgHeaderLength;
    // This cannot underflow, because the test above guarantees length >= 24.
    const size_t payload = length - kMsgHeaderLength;
    switch (m.header.type) {
    case kMsgScanStat:
        // Fixed-size types need an exact payload; a single byte too many or too few refuses the
        // message.
        if (payload != kScanStatLength)
            return false;
        for (size_t i = 0; i < kScanStatCounterCount; ++i)
            m.scanStat.*kScanStatFields[i] = LoadLe64(p + 8 * i);
        m.scanStat.percentDone = LoadLe32(p + 144);
        break;
    case kMsgVirusInfo:
        if (payload != kVirusInfoLength)
            return false;
        // Bytes after the first zero inside a field are dropped; a full field without any zero
        // gives 1024 bytes.
        m.virusInfo.path = ReadFixedText(p, kVirusPathLength);
        m.virusInfo.name = ReadFixedText(p + kVirusPathLength, kVirusNameLength);
        m.virusInfo.result = static_cast<int32_t>(LoadLe32(p + 1280));
        m.virusInfo.kind = static_cast<int32_t>(LoadLe32(p + 1284));
        break;
    case kMsgActionStatus: {
        if (payload < kActionStatusFixedLength)
            return false;
        const uint32_t textLength = LoadLe32(p + 12);
        // The declared length must account for every remaining byte; for example, a 21-byte
        // payload needs textLength 5. Because of this check, the assign below cannot read past the
        // buffer.
        if (textLength != payload - kActionStatusFixedLength)
            return false;
        m.actionStatus.status = static_cast<int32_t>(LoadLe32(p));
        m.actionStatus.value1 = static_cast<int32_t>(LoadLe32(p + 4));
        m.actionStatus.value2 = static_cast<int32_t>(LoadLe32(p + 8));
        m.actionStatus.text.assign(reinterpret_cast<const char*>(p + kActionStatusFixedLength), textLength);
        break;
    }
    case kMsgHeartbeat:
    case kMsgWantReboot:
        if (payload != 0)
            return false;
        break;
    case kMsgScanPath: {
        if (payload < kScanPathFixedLength)
            return false;
        const uint32_t textLength = LoadLe32(p);
        if (textLength != payload - kScanPathFixedLength)
            return false;
        m.scanPath.text.assign(reinterpret_cast<const char*>(p + kScanPathFixedLength), textLength);
        break;
    }
    case kMsgProtoAck:
        if (payload != kProtoAckLength)
            return false;
        m.protoAck.word1 = LoadLe32(p);
        m.protoAck.word2 = LoadLe32(p + 4);
        break;
    default:
        // An unknown type is accepted at any payload length, and its payload bytes are ignored.
        break;  // a newer controller protocol's type: the header is all we know
    }
    out = std::move(m);
    return true;
}

namespace {

// Length of the valid UTF-8 sequence at `p` (at most `left` bytes), 0 if none.
size_t Utf8SequenceLength(const unsigned char* p, size_t left)
{
    // Only lead bytes are classified here; callers pass bytes of 0x80 or more.
    const unsigned char c = p[0];
    size_t n = 0;
    uint32_t min = 0;
    // C0 and C1 are excluded because they can only start overlong two-byte forms; F5 to FF are
    // excluded because they would encode code points beyond U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as invalid.
    if (n > left)
        return 0;
    // The mask keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for 4.
    uint32_t code = c & (0xFFu >> (n + 1));
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0u) != 0x80u)
            return 0;
        code = code << 6 | (p[i] & 0x3Fu);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), code points above U+10FFFF and
    // UTF-16 surrogates.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

void AppendJsonString(std::string& json, const std::string& text)
{
    json += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    // The index advances one byte at a time, except for a valid multi-byte sequence, which is
    // copied whole and skipped with `continue`.
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        char escape[8];
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else if (c >= 0x80) {
            const size_t len = Utf8SequenceLength(p + i, n - i);
            if (len == 0) {
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                json += escape;
            } else {
                json.append(text, i, len);
                i += len;
                continue;
            }
        } else {
            json += static_cast<char>(c);
        }
        ++i;
    }
    json += '"';
}

void AppendField(std::string& json, const char* name, uint64_t value)
{
    // Every field begins with a comma, so the object's first member ("type" or "error") must
    // already have been written.
    json += ",\"";
    json += name;
    json += "\":";
    json += std::to_string(value);
}

// Keeps the value signed, so a result of -1 prints as -1 rather than as a wrapped 64-bit number.
void AppendSignedField(std::string& json, const char* name, int32_t value)
{
    json += ",\"";
    json += name;
    json += "\":";
    json += std::to_string(value);
}

void AppendTextField(std::string& json, const char* name, const std::string& value)
{
    json += ",\"";
    json += name;
    json += "\":";
    AppendJsonString(json, value);
}

const char* TypeName(uint32_t type)
{
    switch (type) {
    case kMsgScanStat: return "scan_stat";
    case kMsgVirusInfo: return "virus_info";
    case kMsgActionStatus: return "action_status";
    case kMsgHeartbeat: return "heartbeat";
    case kMsgWantReboot: return "wantreboot";
    case kMsgScanPath: return "scan_path";
    case kMsgProtoAck: return "proto_ack";
    // Types that ParsePipeMessage accepts without decoding are shown as "unknown", and "typeCode"
    // still carries their number.
    default: return "unknown";
    }
}

}  // namespace

std::string MessageToJson(const uint8_t* data, size_t length)
{
    ParsedPipeMessage m;
    if (!ParsePipeMessage(data, length, m)) {
        // Repeats ParsePipeMessage's checks in the same order to name the reason; if those checks
        // change, these texts must change with them.
        const char* why = data == nullptr || length < kMsgHeaderLength ? "shorter than the header"
                          : LoadLe32(data) != length ? "size field disagrees with the length"
                                                     : "payload does not fit its type";
        std::string json = "{\"error\":\"";
        json += why;
        json += "\"";
        AppendField(json, "length", length);
        json += '}';
        return json;
    }
    std::string json = "{\"type\":\"";
    json += TypeName(m.header.type);
    json += '"';
    // Header fields come in this fixed order. Heartbeat, wantreboot and unknown types add nothing
    // after them.
    AppendField(json, "typeCode", m.header.type);
    AppendField(json, "sequence", m.header.sequence);
    AppendField(json, "size", m.header.size);
    AppendField(json, "version", m.header.version);
    AppendField(json, "wordA", m.header.wordA);
    AppendField(json, "wordB", m.header.wordB);
    switch (m.header.type) {
    case kMsgScanStat:
        for (size_t i = 0; i < kScanStatCounterCount; ++i)
            AppendField(json, kScanStatNames[i], m.scanStat.*kScanStatFields[i]);
        AppendField(json, "percentDone", m.scanStat.percentDone);
        break;
    case kMsgVirusInfo:
        AppendTextField(json, "path", m.virusInfo.path);
        AppendTextField(json, "name", m.virusInfo.name);
        AppendSignedField(json, "result", m.virusInfo.result);
        AppendSignedField(json, "kind", m.virusInfo.kind);
        break;
    case kMsgActionStatus:
        AppendSignedField(json, "status", m.actionStatus.status);
        AppendSignedField(json, "value1", m.actionStatus.value1);
        AppendSignedField(json, "value2", m.actionStatus.value2);
        AppendTextField(json, "text", m.actionStatus.text);
        break;
    case kMsgScanPath:
        // The scan path's text appears under the key "path".
        AppendTextField(json, "path", m.scanPath.text);
        break;
    case kMsgProtoAck:
        AppendField(json, "word1", m.protoAck.word1);
        AppendField(json, "word2", m.protoAck.word2);
        break;
    default:
        break;
    }
    json += '}';
    return json;
}

std::string MessageToJson(const std::vector<uint8_t>& bytes)
{
    // An empty vector gives length 0 and therefore the "shorter than the header" error.
    return MessageToJson(bytes.data(), bytes.size());
}

}  // namespace zorva::notify
