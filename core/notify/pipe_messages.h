// core/notify/pipe_messages.h
// The wire records of the controller pipe. Every message is one flat
// little-endian buffer: the 24-byte header `msg_base_t`, then the payload of
// its type. The structs below are the records' logical form; their in-memory
// layout is not the wire layout (Serialize and ParsePipeMessage convert), so
// the host's padding and byte order never leak onto the pipe.
//
// Sizes on the wire:
//   scan_stat_message_t      172        virus_info_message_t    1312
//   action_status_message_t  40 + text  heartbeat_message_t       24
//   wantreboot_message_t     24         scan_path_message_t  28 + text
//   proto_ack_message_t      32
// Platform-independent.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorva::notify {

constexpr uint32_t kPipeProtocolVersion = 256;
constexpr size_t kMsgHeaderLength = 24;

enum PipeMessageType : uint32_t {
    kMsgScanStat = 0,
    kMsgVirusInfo = 1,
    kMsgActionStatus = 2,
    kMsgHeartbeat = 3,  // defined for controllers; this program never sends it
    kMsgWantReboot = 4,
    kMsgScanPath = 5,
    kMsgProtoAck = 255,  // defined for controllers; this program never sends it
};

// Field widths of virus_info_t; each text keeps at least one terminating zero.
constexpr size_t kVirusPathLength = 1024;
constexpr size_t kVirusNameLength = 256;

constexpr size_t kScanStatLength = 148;
constexpr size_t kVirusInfoLength = kVirusPathLength + kVirusNameLength + 8;
constexpr size_t kActionStatusFixedLength = 16;
constexpr size_t kScanPathFixedLength = 4;
constexpr size_t kProtoAckLength = 8;

struct msg_base_t {
    uint32_t size = 0;  // whole message, header included
    uint32_t version = kPipeProtocolVersion;
    uint32_t type = 0;
    uint32_t wordA = 0;
    uint32_t sequence = 0;
    uint32_t wordB = 0;
};

// Counters are 64-bit on the wire; this program fills the low halves only.
struct scan_stat_t {
    uint64_t reserved = 0;
    uint64_t bytesScanned = 0;
    uint64_t objectsScanned = 0;
    uint64_t elapsedSeconds = 0;
    uint64_t infected = 0;
    uint64_t suspicious = 0;
    uint64_t modifications = 0;
    uint64_t adware = 0;
    uint64_t dialers = 0;
    uint64_t jokes = 0;
    uint64_t riskware = 0;
    uint64_t hacktools = 0;
    uint64_t cured = 0;
    uint64_t deleted = 0;
    uint64_t renamed = 0;
    uint64_t moved = 0;
    uint64_t ignored = 0;
    uint64_t reservedCounter = 0;
    uint32_t percentDone = 0;
};

// Texts as they go on the wire: the path in UTF-8, the name as the engine
// gives it. Serialize cuts them to fit their fields with a zero left over.
struct virus_info_t {
    std::string path;
    std::string name;
    int32_t result = 0;  // -1 for a member of a container
    int32_t kind = 0;
};

struct action_status_t {
    int32_t status = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::string text;  // sent without terminator, length in front
};

struct heartbeat_t {};
struct wantreboot_t {};

struct scan_path_t {
    std::string text;  // the folder in UTF-8, lower case, "\" separators
};

struct proto_ack_t {
    uint32_t word1 = 0;
    uint32_t word2 = 0;
};

// The framed messages. The header's size and type are set by Serialize.
struct scan_stat_message_t : msg_base_t, scan_stat_t {
    std::vector<uint8_t> Serialize() const;
};
struct virus_info_message_t : msg_base_t, virus_info_t {
    std::vector<uint8_t> Serialize() const;
};
struct action_status_message_t : msg_base_t, action_status_t {
    std::vector<uint8_t> Serialize() const;
};
struct heartbeat_message_t : msg_base_t, heartbeat_t {
    std::vector<uint8_t> Serialize() const;
};
struct wantreboot_message_t : msg_base_t, wantreboot_t {
    std::vector<uint8_t> Serialize() const;
};
struct scan_path_message_t : msg_base_t, scan_path_t {
    std::vector<uint8_t> Serialize() const;
};
struct proto_ack_message_t : msg_base_t, proto_ack_t {
    std::vector<uint8_t> Serialize() const;
};

// Message sequence numbers. The process has one counter shared by every
// thread that sends; tests make their own.
class MessageSequence {
public:
    // The next number: 1 for the first message built, then one more each time.
    uint32_t Next() { return last_.fetch_add(1, std::memory_order_relaxed) + 1; }

private:
    std::atomic<uint32_t> last_{0};
};

MessageSequence& ProcessMessageSequence();

// `text` cut to at most `maxLength` bytes without splitting a UTF-8 sequence:
// a multi-byte character that does not fit whole is left out.
std::string CutUtf8(const std::string& text, size_t maxLength);

// The folder of `path` (already UTF-8): the text before the last "\" or "/",
// lower-cased in its ASCII letters, with "/" turned into "\". A drive root
// keeps its backslash ("c:\"). Letters beyond ASCII are lowered before
// conversion by the caller, since only the code page knows them.
std::string FolderTextOf(const std::string& path);

// A received message, decoded. Only the record of `header.type` is filled.
struct ParsedPipeMessage {
    msg_base_t header;
    scan_stat_t scanStat;
    virus_info_t virusInfo;
    action_status_t actionStatus;
    scan_path_t scanPath;
    proto_ack_t protoAck;
};

// Decodes one message. Refuses (false, `out` untouched) a buffer shorter than
// the header, one whose size field disagrees with its length, and a known
// type whose payload does not have its record's size. An unknown type is
// accepted with its header only.
bool ParsePipeMessage(const uint8_t* data, size_t length, ParsedPipeMessage& out);

// The message as one line of JSON (no newline): "type" (the record's name
// without "_message_t"), "typeCode", "sequence", "size", "version", "wordA",
// "wordB", then every payload field. Texts are JSON strings; UTF-8 passes as
// is and a byte that is not part of valid UTF-8 appears as \u00XX with the
// byte's value. A refused buffer gives {"error":"...","length":n}.
std::string MessageToJson(const uint8_t* data, size_t length);
std::string MessageToJson(const std::vector<uint8_t>& bytes);

}  // namespace zorva::notify
