// tests/core/notify/controller_pipe_test.cpp
// The controller link as a controller sees it: the bytes of every message at
// their offsets, the sequence numbers, the cuts of long texts, the folder
// messages, the silent link, and the decoder and JSON form the controller
// tool prints.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/notify/controller_link.h"
#include "core/notify/controller_pipe.h"
#include "core/notify/pipe_messages.h"

namespace zorva::notify {
namespace {

using Bytes = std::vector<uint8_t>;

// Keeps every message the link hands over.
class RecordingTransport final : public PipeTransport {
public:
    // Copies every buffer and always reports delivery, ignoring the time-out.
    PipeSendResult Send(const uint8_t* data, size_t length, uint32_t) override
    {
        messages.emplace_back(data, data + length);
        return PipeSendResult::kDelivered;
    }
    std::vector<Bytes> messages;
};

// Answers each send from a script and keeps the time-out it was given.
class ScriptedTransport final : public PipeTransport {
public:
    // Records every time-out, then answers from the front of the script, or with kDelivered once
    // the script is used up.
    PipeSendResult Send(const uint8_t*, size_t, uint32_t timeoutMs) override
    {
        timeouts.push_back(timeoutMs);
        if (answers.empty())
            return PipeSendResult::kDelivered;
        const PipeSendResult answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<PipeSendResult> answers;
    std::vector<uint32_t> timeouts;
};

// Reads four bytes little-endian; when out of range, it fails the test and returns a sentinel
// instead of reading past the buffer.
uint32_t U32At(const Bytes& b, size_t offset)
{
    EXPECT_LE(offset + 4, b.size());
    if (offset + 4 > b.size())
        return 0xDEADBEEF;
    return static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
           static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}

// The low word is at offset and the high word at offset + 4, so 0x123456789 reads as 0x23456789
// and then 0x1.
uint64_t U64At(const Bytes& b, size_t offset)
{
    return static_cast<uint64_t>(U32At(b, offset)) | static_cast<uint64_t>(U32At(b, offset + 4)) << 32;
}

// No bounds check: callers keep offset + length inside the buffer.
std::string TextAt(const Bytes& b, size_t offset, size_t length)
{
    return std::string(reinterpret_cast<const char*>(b.data() + offset), length);
}

// Checks the 24-byte header and returns the sequence number.
uint32_t ExpectHeader(const Bytes& b, uint32_t type, size_t size)
{
    // The header layout checked here is total size at 0, version 256 at 4, type at 8, zero word A
    // at 12, sequence at 16 and zero word B at 20.
    EXPECT_EQ(b.size(), size);
    EXPECT_EQ(U32At(b, 0), size) << "size field";
    EXPECT_EQ(U32At(b, 4), 256u) << "version";
    EXPECT_EQ(U32At(b, 8), type) << "type";
    EXPECT_EQ(U32At(b, 12), 0u) << "word A";
    EXPECT_EQ(U32At(b, 20), 0u) << "word B";
    return U32At(b, 16);
}

// A converter standing in for the ANSI code page 1252 on the letters the tests use.
std::string Cp1252ToUtf8(const std::string& text)
{
    std::string out;
    // Bytes below 0x80 are copied, 0x80 becomes three bytes, 0xA0 to 0xFF become two-byte
    // sequences, and 0x81 to 0x9F turn into '?'.
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == 0x80) {
            out += "\xE2\x82\xAC";  // euro sign, three bytes
        } else if (c >= 0xA0) {
            // For c of 0xA0 or more, c >> 6 is 2 or 3, so the lead byte is 0xC2 or 0xC3; 0xE9
            // gives 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += '?';
        }
    }
    return out;
}

std::string LowerCp1252(const std::string& text)
{
    std::string out = text;
    for (char& ch : out) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Adds 0x20 to ASCII capitals and to 0xC0 through 0xDE except 0xD7, so 0xC9 becomes 0xE9.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            ch = static_cast<char>(c + 0x20);
    }
    return out;
}

// The folder test shows that the link lowers before it converts: 0xC9 lowers to 0xE9 and then
// becomes "\xC3\xA9", whereas converting first would give 0xC3 0x89, whose lead byte the lowering
// would then change.
PipeTextSeam Cp1252Seam()
{
    return PipeTextSeam{Cp1252ToUtf8, LowerCp1252};
}

// Transport and sequence are declared before link, so they exist when link takes them; a private
// MessageSequence makes each test's numbers start at 1.
struct LinkFixture {
    RecordingTransport transport;
    MessageSequence sequence;
    PipeControllerLink link{transport, Cp1252Seam(), sequence};
};

// A status message is type 2 and 40 bytes: a status code, two values and a text length follow the
// header, here with no text.
TEST(ControllerPipe, StatusMessageLayout)
{
    const int statuses[] = {kControllerStarted, kControllerMemoryBegins, kControllerMemoryDone,
                            kControllerScanBegins, kControllerScanEnds};
    LinkFixture f;
    for (int status : statuses)
        f.link.SendStatus(status);
    ASSERT_EQ(f.transport.messages.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const Bytes& m = f.transport.messages[i];
        // Each SendStatus takes the next number, so message i carries i + 1.
        EXPECT_EQ(ExpectHeader(m, 2, 40), i + 1);
        EXPECT_EQ(U32At(m, 24), static_cast<uint32_t>(statuses[i])) << "status code";
        EXPECT_EQ(U32At(m, 28), 0u) << "value 1";
        EXPECT_EQ(U32At(m, 32), 0u) << "value 2";
        EXPECT_EQ(U32At(m, 36), 0u) << "text length";
    }
}

TEST(ControllerPipe, ActionStatusTextFollowsItsLength)
{
    action_status_message_t m;
    m.sequence = 9;
    m.status = 4;
    m.value1 = 7;
    m.value2 = -2;
    m.text = "abc";
    // Built without a link, so the sequence is the one set above: 9.
    const Bytes b = m.Serialize();
    // The 40 bytes plus three text bytes make 43; the text follows its length at offset 40 with no
    // terminator.
    EXPECT_EQ(ExpectHeader(b, 2, 43), 9u);
    EXPECT_EQ(U32At(b, 28), 7u);
    // A value2 of -2 travels as its 32-bit two's complement.
    EXPECT_EQ(U32At(b, 32), 0xFFFFFFFEu);
    EXPECT_EQ(U32At(b, 36), 3u);
    EXPECT_EQ(TextAt(b, 40, 3), "abc");
}

// Type 0, 172 bytes: the 24-byte header, then a payload of eighteen 64-bit fields (144 bytes)
// followed by a 32-bit percentage.
TEST(ControllerPipe, StatisticsMessageCarriesEveryCounterAtItsOffset)
{
    zorva::Statistics total;
    total.bytesScanned = 0x1FFFFFFF0ull;  // past 4 GiB: the counter is 64-bit end to end
    total.scanTime = 999;              // not sent: the job's elapsed time is
    total.Scanned = 2;
    total.Infected = 3;
    total.Suspicious = 4;
    total.Modifications = 5;
    total.Adware = 6;
    total.Dialers = 7;
    total.Jokes = 8;
    total.Riskware = 9;
    total.Hacktools = 10;
    total.Cured = 11;
    total.Deleted = 12;
    total.Renamed = 13;
    total.Moved = 14;
    total.Ignored = 15;
    // These reserved members are nonzero, yet the reserved fields below must stay zero.
    total.reserved16 = 77;
    total.reserved18 = 78;
    total.reserved19 = 79;

    LinkFixture f;
    // The second argument fills the elapsed field and the third fills the percentage.
    f.link.SendStatistics(total, 0x123456789ull, 42);
    ASSERT_EQ(f.transport.messages.size(), 1u);
    const Bytes& m = f.transport.messages[0];
    EXPECT_EQ(ExpectHeader(m, 0, 172), 1u);

    struct Field {
        size_t offset;  // within the payload
        uint64_t value;
        const char* what;
    };
    // Offsets count from the payload start at 24; the objects field comes from Scanned.
    const Field fields[] = {
        {0, 0, "reserved"},          {8, 0x1FFFFFFF0ull, "bytes"}, {16, 2, "objects"},
        {24, 0x123456789ull, "elapsed"}, {32, 3, "infected"},     {40, 4, "suspicious"},
        {48, 5, "modifications"},    {56, 6, "adware"},           {64, 7, "dialers"},
        {72, 8, "jokes"},            {80, 9, "riskware"},         {88, 10, "hacktools"},
        {96, 11, "cured"},           {104, 12, "deleted"},        {112, 13, "renamed"},
        {120, 14, "moved"},          {128, 15, "ignored"},        {136, 0, "reserved counter"},
    };
    for (const Field& field : fields)
        EXPECT_EQ(U64At(m, 24 + field.offset), field.value) << field.what;
    EXPECT_EQ(U32At(m, 24 + 144), 42u) << "percentage";
}

// Type 1, 1312 bytes: a 1024-byte path field, a 256-byte name field, then a 32-bit result and a
// 32-bit kind, so 24 + 1024 + 256 + 8.
TEST(ControllerPipe, DetectionMessageLayout)
{
    LinkFixture f;
    // The path holds code-page byte 0xE9, which the seam turns into two UTF-8 bytes; detection
    // paths keep their case.
    f.link.SendDetection("C:\\Data\\caf\xE9.exe", "EICAR-Test-File", 0x21, 1);
    f.link.SendDetection("C:\\a.zip/inner.com", "Joke.Blink", -1, 7);
    ASSERT_EQ(f.transport.messages.size(), 2u);

    const Bytes& m = f.transport.messages[0];
    EXPECT_EQ(ExpectHeader(m, 1, 1312), 1u);
    const std::string path = "C:\\Data\\caf\xC3\xA9.exe";  // UTF-8 from the seam
    EXPECT_EQ(TextAt(m, 24, path.size()), path);
    // The path ends in a zero right after its last byte.
    EXPECT_EQ(m[24 + path.size()], 0);
    EXPECT_EQ(TextAt(m, 24 + 1024, 15), "EICAR-Test-File");
    EXPECT_EQ(U32At(m, 24 + 1280), 0x21u);
    EXPECT_EQ(U32At(m, 24 + 1284), 1u);
    // Everything after the texts is zero padding.
    for (size_t i = 24 + path.size(); i < 24 + 1024; ++i)
        ASSERT_EQ(m[i], 0) << "path padding at " << i;
    for (size_t i = 24 + 1024 + 15; i < 24 + 1280; ++i)
        ASSERT_EQ(m[i], 0) << "name padding at " << i;

    const Bytes& member = f.transport.messages[1];
    EXPECT_EQ(ExpectHeader(member, 1, 1312), 2u);
    EXPECT_EQ(U32At(member, 24 + 1280), 0xFFFFFFFFu) << "a container member's result is -1";
    EXPECT_EQ(U32At(member, 24 + 1284), 7u);
}

// The path field carries at most 1023 bytes and the name at most 255, each followed by a zero; the
// limit applies to the UTF-8 form and cuts only between whole characters.
TEST(ControllerPipe, LongTextsAreCutAndStayTerminated)
{
    struct Case {
        std::string path;  // ANSI (code page 1252)
        std::string name;
        std::string wirePath;
        std::string wireName;
    };
    const std::string e1252(1, '\xE9');  // two bytes in UTF-8
    const std::string euro(1, '\x80');   // three bytes in UTF-8
    // For example, 1022 'p' and 0xE9 make 1024 UTF-8 bytes, one too many, so the letter goes; 1021
    // 'p' and the letter make exactly 1023 and fit. With the euro, 1020 + 3 = 1023 fits, but the
    // following 'q' would be byte 1024 and is dropped.
    const Case cases[] = {
        {"C:\\x", std::string(300, 'N'), "C:\\x", std::string(255, 'N')},
        {"C:\\x", std::string(255, 'N'), "C:\\x", std::string(255, 'N')},
        {"C:\\x", std::string(254, 'N'), "C:\\x", std::string(254, 'N')},
        {std::string(1100, 'p'), "n", std::string(1023, 'p'), "n"},
        {std::string(1023, 'p'), "n", std::string(1023, 'p'), "n"},
        // 1022 ASCII bytes and a two-byte letter: the letter does not fit whole.
        {std::string(1022, 'p') + e1252, "n", std::string(1022, 'p'), "n"},
        {std::string(1021, 'p') + e1252, "n", std::string(1021, 'p') + "\xC3\xA9", "n"},
        // A three-byte sign across the limit is dropped whole, as is what follows.
        {std::string(1021, 'p') + euro + "q", "n", std::string(1021, 'p'), "n"},
        {std::string(1020, 'p') + euro + "q", "n", std::string(1020, 'p') + "\xE2\x82\xAC", "n"},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        f.link.SendDetection(c.path, c.name, 1, 1);
        ASSERT_EQ(f.transport.messages.size(), 1u);
        const Bytes& m = f.transport.messages[0];
        ASSERT_EQ(m.size(), 1312u);
        // Reads up to the first zero, relying on the terminators checked below.
        const std::string wirePath(reinterpret_cast<const char*>(&m[24]));
        const std::string wireName(reinterpret_cast<const char*>(&m[24 + 1024]));
        EXPECT_EQ(wirePath, c.wirePath) << "path of " << c.path.size() << " bytes";
        EXPECT_EQ(wireName, c.wireName) << "name of " << c.name.size() << " bytes";
        EXPECT_EQ(m[24 + 1023], 0) << "the path field ends in a zero";
        EXPECT_EQ(m[24 + 1024 + 255], 0) << "the name field ends in a zero";
    }
}

// CutUtf8 keeps the longest prefix of at most max bytes that ends on a character boundary: a
// four-byte character under a limit of 3 leaves nothing, and a limit of 0 gives an empty string.
TEST(ControllerPipe, CutUtf8KeepsWholeCharacters)
{
    struct Case {
        std::string text;
        size_t max;
        std::string cut;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"a\xC3\xA9", 2, "a"},
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xF0\x9F\x98\x80x", 3, ""},
        {"\xF0\x9F\x98\x80x", 4, "\xF0\x9F\x98\x80"},
        {"", 0, ""},
        {"a", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutUtf8(c.text, c.max), c.cut) << c.text << " to " << c.max;
}

TEST(ControllerPipe, FolderMessagesOnlyWhenTheFolderChanges)
{
    // The link remembers the last folder text it sent and sends a type 5 message only when the new
    // one differs; texts compare after lowering and turning '/' into '\'.
    LinkFixture f;
    const char* files[] = {
        "C:\\Data\\One.txt",
        "C:\\Data\\two.txt",            // same folder: nothing
        "c:\\DATA\\three.txt",          // same folder in another case: nothing
        "C:/Data/four.txt",             // same folder with the other separator: nothing
        "C:\\Data\\Sub\\five.txt",      // a new folder
        "C:\\Data\\six.txt",            // back to the first: sent again
        "C:\\Caf\xC9\\seven.txt",       // converted and lowered by the code page
        "D:\\eight.txt",                // a root keeps its backslash
    };
    for (const char* file : files)
        f.link.SendFolderOf(file);
    // Eight files give five messages: two, three and four match the first folder, and six differs
    // from the Sub folder just before it.
    const std::vector<std::string> expected = {
        "c:\\data", "c:\\data\\sub", "c:\\data", "c:\\caf\xC3\xA9", "d:\\",
    };
    ASSERT_EQ(f.transport.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Bytes& m = f.transport.messages[i];
        // The size is 28 plus the text: the header, a 32-bit length, and the text with no zero
        // after it.
        EXPECT_EQ(ExpectHeader(m, 5, 28 + expected[i].size()), i + 1);
        EXPECT_EQ(U32At(m, 24), expected[i].size()) << "text length";
        EXPECT_EQ(TextAt(m, 28, expected[i].size()), expected[i]);
    }
}

TEST(ControllerPipe, FolderTextOfPaths)
{
    struct Case {
        const char* path;
        const char* folder;
    };
    // The folder is everything before the last separator, lower-cased with '/' made '\'. A drive
    // root keeps its backslash, a share path keeps both leading ones, and a path with no separator
    // gives an empty text.
    const Case cases[] = {
        {"C:\\A\\B\\c.txt", "c:\\a\\b"},
        {"C:/A/B/c.txt", "c:\\a\\b"},
        {"C:\\c.txt", "c:\\"},
        {"\\\\Server\\Share\\x", "\\\\server\\share"},
        {"noseparator", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderTextOf(c.path), c.folder) << c.path;
}

TEST(ControllerPipe, WantRebootIsAHeaderAlone)
{
    LinkFixture f;
    f.link.SendStatus(kControllerScanEnds);
    f.link.SendWantReboot();
    ASSERT_EQ(f.transport.messages.size(), 2u);
    // Type 4 with only the 24-byte header, still taking the next sequence number, 2.
    EXPECT_EQ(ExpectHeader(f.transport.messages[1], 4, 24), 2u);
}

TEST(ControllerPipe, OtherRecordsHaveTheirSizes)
{
    heartbeat_message_t heartbeat;
    heartbeat.sequence = 5;
    // A heartbeat is type 3 and header only.
    EXPECT_EQ(ExpectHeader(heartbeat.Serialize(), 3, 24), 5u);

    proto_ack_message_t ack;
    ack.sequence = 6;
    ack.word1 = 0x01020304;
    ack.word2 = 0xA0B0C0D0;
    const Bytes b = ack.Serialize();
    // The acknowledgement is type 255 with two 32-bit words, 32 bytes in all.
    EXPECT_EQ(ExpectHeader(b, 255, 32), 6u);
    const Bytes payload(b.begin() + 24, b.end());
    EXPECT_EQ(payload, (Bytes{0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0, 0xB0, 0xA0})) << "little-endian";
}

TEST(ControllerPipe, SequenceStartsAtOneAndIsSharedByAllMessages)
{
    // One counter serves every message kind: status, statistics, detection, folder and reboot get
    // 1 to 5 in that order.
    LinkFixture f;
    f.link.SendStatus(kControllerStarted);
    f.link.SendStatistics(zorva::Statistics(), 0, 0);
    f.link.SendDetection("C:\\x", "n", 1, 1);
    f.link.SendFolderOf("C:\\x");
    f.link.SendWantReboot();
    ASSERT_EQ(f.transport.messages.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(U32At(f.transport.messages[i], 16), i + 1);
}

TEST(ControllerPipe, SequenceNumbersAreUniqueAcrossThreads)
{
    MessageSequence sequence;
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    // Each thread writes only its own vector, so collecting the numbers needs no lock.
    std::vector<std::vector<uint32_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&sequence, &taken, t] {
            for (int i = 0; i < kEach; ++i)
                taken[t].push_back(sequence.Next());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint32_t> all;
    for (const auto& numbers : taken)
        all.insert(numbers.begin(), numbers.end());
    // 8000 distinct numbers running from 1 to 8000 prove that the counter hands out each value in
    // that range exactly once.
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kEach)) << "no number handed out twice";
    EXPECT_EQ(*all.begin(), 1u);
    EXPECT_EQ(*all.rbegin(), static_cast<uint32_t>(kThreads * kEach));
}

TEST(ControllerPipe, LinksShareTheProcessSequence)
{
    RecordingTransport a;
    RecordingTransport b;
    // Built without a sequence, both links draw from the process-wide one; other tests may already
    // have used it, so only the steps between numbers are checked.
    PipeControllerLink first(a, AsciiTextSeam());
    PipeControllerLink second(b, AsciiTextSeam());
    first.SendStatus(kControllerStarted);
    second.SendStatus(kControllerStarted);
    first.SendStatus(kControllerStarted);
    ASSERT_EQ(a.messages.size(), 2u);
    ASSERT_EQ(b.messages.size(), 1u);
    const uint32_t s1 = U32At(a.messages[0], 16);
    EXPECT_GE(s1, 1u);
    // Alternating links get consecutive numbers: s1, s1 + 1, s1 + 2.
    EXPECT_EQ(U32At(b.messages[0], 16), s1 + 1);
    EXPECT_EQ(U32At(a.messages[1], 16), s1 + 2);
}

TEST(ControllerPipe, SilentLinkUntilAPipeIsInstalled)
{
    // The silent link takes no sequence number: nothing is built.
    MessageSequence& process = ProcessMessageSequence();
    // Drawing one number before and one after shows whether the silent link drew any in between:
    // only before + 1 means it drew none.
    const uint32_t before = process.Next();
    ASSERT_TRUE(ControllerIsSilent());
    Controller().SendStatus(kControllerStarted);
    Controller().SendStatistics(zorva::Statistics(), 1, 2);
    Controller().SendDetection("C:\\x", "n", 1, 1);
    Controller().SendFolderOf("C:\\x");
    Controller().SendWantReboot();
    EXPECT_EQ(process.Next(), before + 1) << "the silent link built a message";

    RecordingTransport transport;
    PipeControllerLink link(transport, AsciiTextSeam());
    // SetController installs the link; nullptr brings back the silent one, which drops the
    // ScanEnds status.
    SetController(&link);
    EXPECT_FALSE(ControllerIsSilent());
    Controller().SendStatus(kControllerScanBegins);
    SetController(nullptr);
    EXPECT_TRUE(ControllerIsSilent());
    Controller().SendStatus(kControllerScanEnds);
    ASSERT_EQ(transport.messages.size(), 1u);
    EXPECT_EQ(U32At(transport.messages[0], 24), static_cast<uint32_t>(kControllerScanBegins));
}

TEST(ControllerPipe, ParseReadsBackWhatWasBuilt)
{
    LinkFixture f;
    zorva::Statistics total;
    total.Scanned = 12;
    total.Infected = 2;
    f.link.SendStatistics(total, 30, 50);
    f.link.SendDetection("C:\\q.exe", "Trojan.X", -1, 9);
    f.link.SendFolderOf("C:\\Dir\\q.exe");
    f.link.SendStatus(kControllerScanEnds);
    ASSERT_EQ(f.transport.messages.size(), 4u);

    // One ParsedPipeMessage is reused across the four parses.
    ParsedPipeMessage m;
    ASSERT_TRUE(ParsePipeMessage(f.transport.messages[0].data(), f.transport.messages[0].size(), m));
    EXPECT_EQ(m.header.type, kMsgScanStat);
    EXPECT_EQ(m.header.sequence, 1u);
    EXPECT_EQ(m.scanStat.objectsScanned, 12u);
    EXPECT_EQ(m.scanStat.infected, 2u);
    EXPECT_EQ(m.scanStat.elapsedSeconds, 30u);
    EXPECT_EQ(m.scanStat.percentDone, 50u);

    ASSERT_TRUE(ParsePipeMessage(f.transport.messages[1].data(), f.transport.messages[1].size(), m));
    EXPECT_EQ(m.header.type, kMsgVirusInfo);
    EXPECT_EQ(m.virusInfo.path, "C:\\q.exe");
    EXPECT_EQ(m.virusInfo.name, "Trojan.X");
    EXPECT_EQ(m.virusInfo.result, -1);
    EXPECT_EQ(m.virusInfo.kind, 9);

    ASSERT_TRUE(ParsePipeMessage(f.transport.messages[2].data(), f.transport.messages[2].size(), m));
    EXPECT_EQ(m.header.type, kMsgScanPath);
    // The folder message parses back to the lowered folder text, not the file path.
    EXPECT_EQ(m.scanPath.text, "c:\\dir");

    ASSERT_TRUE(ParsePipeMessage(f.transport.messages[3].data(), f.transport.messages[3].size(), m));
    EXPECT_EQ(m.header.type, kMsgActionStatus);
    EXPECT_EQ(m.actionStatus.status, kControllerScanEnds);
}

TEST(ControllerPipe, ParseRefusesMalformedBuffers)
{
    action_status_message_t status;
    status.sequence = 1;
    status.status = 2;
    const Bytes good = status.Serialize();

    // Each buffer breaks one rule: 23 bytes cannot hold the header, size 41 disagrees with a
    // length of 40, an extra byte makes 41 against a size of 40, a text length of 1 finds no text,
    // type 0 needs 172 bytes, and type 4 must be header only.
    Bytes shortHeader(good.begin(), good.begin() + 23);
    Bytes sizeTooBig = good;
    sizeTooBig[0] = 41;
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes textLengthWrong = good;
    textLengthWrong[36] = 1;  // claims a text the buffer does not hold
    Bytes statTooShort = good;
    statTooShort[8] = 0;  // a statistics message of 40 bytes
    Bytes rebootWithPayload = good;
    rebootWithPayload[8] = 4;

    const Bytes refused[] = {Bytes(), shortHeader, sizeTooBig, trailing, textLengthWrong, statTooShort,
                             rebootWithPayload};
    for (const Bytes& b : refused) {
        ParsedPipeMessage out;
        out.header.sequence = 1234;
        EXPECT_FALSE(ParsePipeMessage(b.data(), b.size(), out)) << b.size() << " bytes";
        EXPECT_EQ(out.header.sequence, 1234u) << "a refused buffer leaves the output alone";
    }

    // A type this program does not know is still a message: its header is read.
    Bytes unknown(24, 0);
    // Size 24, type 77 and sequence 3 make a header-only message of a type with no parser.
    unknown[0] = 24;
    unknown[8] = 77;
    unknown[16] = 3;
    ParsedPipeMessage out;
    ASSERT_TRUE(ParsePipeMessage(unknown.data(), unknown.size(), out));
    EXPECT_EQ(out.header.type, 77u);
    EXPECT_EQ(out.header.sequence, 3u);
}

TEST(ControllerPipe, JsonLines)
{
    scan_stat_message_t stat;
    stat.sequence = 3;
    stat.objectsScanned = 10;
    stat.infected = 1;
    stat.percentDone = 25;

    virus_info_message_t virus;
    virus.sequence = 4;
    virus.path = "C:\\\"q\"\\caf\xC3\xA9\t.exe";
    virus.name = std::string("Bad\x01\xFF", 5);
    virus.result = -1;
    virus.kind = 1;

    scan_path_message_t path;
    path.sequence = 5;
    path.text = "c:\\dir";

    wantreboot_message_t reboot;
    reboot.sequence = 6;

    action_status_message_t status;
    status.sequence = 7;
    status.status = 2;

    struct Case {
        Bytes bytes;
        std::string json;
    };
    // The scan_path size of 34 is 28 plus the six bytes of "c:\dir". The last two buffers get
    // error objects: 10 bytes is under the 24-byte header, and 30 zero bytes carry a size field of
    // 0.
    const Case cases[] = {
        {stat.Serialize(),
         "{\"type\":\"scan_stat\",\"typeCode\":0,\"sequence\":3,\"size\":172,\"version\":256,\"wordA\":0,\"wordB\":0,"
         "\"reserved\":0,\"bytesScanned\":0,\"objectsScanned\":10,\"elapsedSeconds\":0,\"infected\":1,"
         "\"suspicious\":0,\"modifications\":0,\"adware\":0,\"dialers\":0,\"jokes\":0,\"riskware\":0,"
         "\"hacktools\":0,\"cured\":0,\"deleted\":0,\"renamed\":0,\"moved\":0,\"ignored\":0,"
         "\"reservedCounter\":0,\"percentDone\":25}"},
        {virus.Serialize(),
         "{\"type\":\"virus_info\",\"typeCode\":1,\"sequence\":4,\"size\":1312,\"version\":256,\"wordA\":0,"
         "\"wordB\":0,\"path\":\"C:\\\\\\\"q\\\"\\\\caf\xC3\xA9\\t.exe\",\"name\":\"Bad\\u0001\\u00ff\","
         "\"result\":-1,\"kind\":1}"},
        {path.Serialize(),
         "{\"type\":\"scan_path\",\"typeCode\":5,\"sequence\":5,\"size\":34,\"version\":256,\"wordA\":0,"
         "\"wordB\":0,\"path\":\"c:\\\\dir\"}"},
        {reboot.Serialize(),
         "{\"type\":\"wantreboot\",\"typeCode\":4,\"sequence\":6,\"size\":24,\"version\":256,\"wordA\":0,"
         "\"wordB\":0}"},
        {status.Serialize(),
         "{\"type\":\"action_status\",\"typeCode\":2,\"sequence\":7,\"size\":40,\"version\":256,\"wordA\":0,"
         "\"wordB\":0,\"status\":2,\"value1\":0,\"value2\":0,\"text\":\"\"}"},
        {Bytes(10, 0), "{\"error\":\"shorter than the header\",\"length\":10}"},
        {Bytes(30, 0), "{\"error\":\"size field disagrees with the length\",\"length\":30}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageToJson(c.bytes), c.json);
}

TEST(ControllerPipe, AfterATimeOutTheLinkWaitsNoMoreUntilAMessageGoesThrough)
{
    using R = PipeSendResult;
    // After the timed-out second send, sends three to five get a time-out of 0 until the fifth is
    // delivered; a kNotDelivered answer, as in send seven, does not drop the wait.
    ScriptedTransport transport;
    transport.answers = {R::kDelivered, R::kTimedOut, R::kTimedOut, R::kTimedOut, R::kDelivered, R::kDelivered,
                         R::kNotDelivered, R::kDelivered};
    MessageSequence sequence;
    PipeControllerLink link(transport, AsciiTextSeam(), sequence);
    const size_t sends = transport.answers.size();
    for (size_t i = 0; i < sends; ++i)
        link.SendStatus(4);
    const std::vector<uint32_t> expected = {kPipeSendTimeoutMs, kPipeSendTimeoutMs, 0, 0, 0, kPipeSendTimeoutMs,
                                            kPipeSendTimeoutMs, kPipeSendTimeoutMs};
    EXPECT_EQ(transport.timeouts, expected) << "a controller that stopped reading costs no more waiting";
    // Every send that was not delivered counts as lost, including the two answered kTimedOut under
    // a zero wait.
    EXPECT_EQ(link.LostMessages(), 4u) << "three timed out, one found no controller";
}

TEST(ControllerPipe, TheSilentLinkLosesNothing)
{
    // A silent link sends nothing, so it reports no lost messages.
    EXPECT_EQ(Controller().LostMessages(), 0u);
}

}  // namespace
}  // namespace zorva::notify
