// tests/core/notify/controller_pipe_win32_test.cpp
// The controller link over a real named pipe: a server thread in the test
// plays the controller. Messages arrive byte for byte; a missing or stuck
// controller loses messages and never holds the sender.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/notify/controller_pipe.h"
#include "core/notify/controller_pipe_win32.h"
#include "core/notify/pipe_messages.h"

namespace zorva::notify {
namespace {

using Bytes = std::vector<uint8_t>;

std::string UniquePipeName()
{
    static std::atomic<int> counter{0};
    return "zorva-notify-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

std::string PipePath(const std::string& name)
{
    return "\\\\.\\pipe\\" + name;
}

HANDLE CreateInstance(const std::string& path, DWORD maxInstances, DWORD inBuffer)
{
    return CreateNamedPipeA(path.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                            maxInstances, 0, inBuffer, 0, nullptr);
}

// A controller that reads every message: it keeps a listening instance ready
// while it drains the connected one, as a real controller should.
class ReadingController {
public:
    explicit ReadingController(const std::string& name) : path_(PipePath(name))
    {
        first_ = CreateInstance(path_, PIPE_UNLIMITED_INSTANCES, 4096);
        if (first_ != INVALID_HANDLE_VALUE)
            thread_ = std::thread([this] { Run(); });
    }
    ~ReadingController()
    {
        stop_ = true;
        // Wake a ConnectNamedPipe that waits for a client.
        HANDLE h = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (thread_.joinable())
            thread_.join();
    }
    bool Listening() const { return first_ != INVALID_HANDLE_VALUE; }

    // The messages received so far, after waiting (as a guard against a hang,
    // not a measure) until at least `count` have come.
    std::vector<Bytes> WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return messages_.size() >= count; });
        return messages_;
    }

private:
    void Run()
    {
        HANDLE current = first_;
        while (!stop_) {
            // A client that came before the call is already connected, or
            // even gone again with its message still in the pipe (no data).
            if (!ConnectNamedPipe(current, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED &&
                GetLastError() != ERROR_NO_DATA)
                break;
            HANDLE next = CreateInstance(path_, PIPE_UNLIMITED_INSTANCES, 4096);
            for (;;) {
                uint8_t buffer[4096];
                DWORD read = 0;
                if (!ReadFile(current, buffer, sizeof buffer, &read, nullptr))
                    break;
                if (stop_)
                    break;
                std::lock_guard<std::mutex> lock(mutex_);
                messages_.emplace_back(buffer, buffer + read);
                changed_.notify_all();
            }
            DisconnectNamedPipe(current);
            CloseHandle(current);
            current = next;
            if (current == INVALID_HANDLE_VALUE)
                return;
        }
        CloseHandle(current);
    }

    std::string path_;
    HANDLE first_ = INVALID_HANDLE_VALUE;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Bytes> messages_;
};

uint32_t SequenceOf(const Bytes& b)
{
    ParsedPipeMessage m;
    return ParsePipeMessage(b.data(), b.size(), m) ? m.header.sequence : 0;
}

// The bytes with the sequence field cleared, to compare with a recording.
Bytes WithoutSequence(Bytes b)
{
    if (b.size() >= 20)
        std::fill(b.begin() + 16, b.begin() + 20, 0);
    return b;
}

class RecordingTransport final : public PipeTransport {
public:
    PipeSendResult Send(const uint8_t* data, size_t length, uint32_t) override
    {
        messages.emplace_back(data, data + length);
        return PipeSendResult::kDelivered;
    }
    std::vector<Bytes> messages;
};

// The same calls on any link.
void SendSample(ControllerLink& link)
{
    zorva::Statistics total;
    total.Scanned = 3;
    total.Infected = 1;
    link.SendStatus(2);
    link.SendStatus(4);
    link.SendFolderOf("C:\\Data\\a.com");
    link.SendDetection("C:\\Data\\a.com", std::string(300, 'V'), 0x21, 1);
    link.SendStatistics(total, 5, 50);
    link.SendFolderOf("C:\\Data\\b.com");
    link.SendStatus(5);
    link.SendWantReboot();
}

TEST(ControllerPipeWin32, ControllerReceivesEveryMessageByteForByte)
{
    // The command line stores the full path; a bare name is accepted too.
    struct Case {
        bool fullPath;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        const std::string name = UniquePipeName();
        ReadingController controller(name);
        ASSERT_TRUE(controller.Listening());
        std::unique_ptr<ControllerLink> link = CreateControllerPipeLink(c.fullPath ? PipePath(name) : name);
        ASSERT_NE(link, nullptr);
        SendSample(*link);

        RecordingTransport recording;
        MessageSequence ownSequence;
        PipeControllerLink expectedLink(recording, Win32TextSeam(), ownSequence);
        SendSample(expectedLink);
        ASSERT_EQ(recording.messages.size(), 7u) << "two files in one folder give one folder message";

        const std::vector<Bytes> received = controller.WaitFor(recording.messages.size());
        ASSERT_EQ(received.size(), recording.messages.size());
        const uint32_t first = SequenceOf(received[0]);
        for (size_t i = 0; i < received.size(); ++i) {
            EXPECT_EQ(WithoutSequence(received[i]), WithoutSequence(recording.messages[i])) << "message " << i;
            EXPECT_EQ(SequenceOf(received[i]), first + i) << "in order, none lost";
        }
    }
}

TEST(ControllerPipeWin32, NoPipeNameNoLink)
{
    EXPECT_EQ(CreateControllerPipeLink(""), nullptr);
}

TEST(ControllerPipeWin32, WithoutAControllerTheMessageIsLost)
{
    const std::string name = UniquePipeName();
    std::unique_ptr<ControllerLink> link = CreateControllerPipeLink(name);
    ASSERT_NE(link, nullptr);
    link->SendStatus(4);  // nobody listens: returns, the message is gone

    ReadingController controller(name);
    ASSERT_TRUE(controller.Listening());
    link->SendStatus(5);
    const std::vector<Bytes> received = controller.WaitFor(1);
    ASSERT_EQ(received.size(), 1u) << "only the message sent while listening arrives";
    ParsedPipeMessage m;
    ASSERT_TRUE(ParsePipeMessage(received[0].data(), received[0].size(), m));
    EXPECT_EQ(m.actionStatus.status, 5);
    // The lost message took its number: the controller sees the gap.
    EXPECT_GE(m.header.sequence, 2u);
}

TEST(ControllerPipeWin32, AControllerThatNeverReadsDoesNotHoldTheSender)
{
    // One instance with a tiny buffer, created and then left alone: clients
    // can connect and write, but nothing is ever read.
    const std::string name = UniquePipeName();
    HANDLE stuck = CreateInstance(PipePath(name), 1, 16);
    ASSERT_NE(stuck, INVALID_HANDLE_VALUE);

    std::unique_ptr<ControllerLink> link = CreateControllerPipeLink(name);
    ASSERT_NE(link, nullptr);
    constexpr int kSent = 20;
    for (int i = 0; i < kSent; ++i)
        link->SendDetection("C:\\stuck\\file" + std::to_string(i), "Name", 1, 1);  // 1312 bytes each
    // Reaching this line is the point: every send came back.

    // What the stuck instance holds, read now: at most what fitted before the
    // sender gave up, and never a broken message.
    std::vector<Bytes> held;
    DWORD available = 0;
    while (PeekNamedPipe(stuck, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        Bytes buffer(4096);
        DWORD read = 0;
        if (!ReadFile(stuck, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
            break;
        buffer.resize(read);
        held.push_back(buffer);
    }
    CloseHandle(stuck);
    EXPECT_LE(held.size(), 1u) << "the busy instance turned the later messages away";
    EXPECT_GE(link->LostMessages(), static_cast<uint32_t>(kSent - 1)) << "every lost message is counted";
    for (const Bytes& b : held) {
        ParsedPipeMessage m;
        EXPECT_TRUE(ParsePipeMessage(b.data(), b.size(), m)) << "a message arrives whole or not at all";
    }

    // A controller that reads gets the next message.
    ReadingController controller(name);
    ASSERT_TRUE(controller.Listening());
    link->SendStatus(5);
    const std::vector<Bytes> received = controller.WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    ParsedPipeMessage m;
    ASSERT_TRUE(ParsePipeMessage(received[0].data(), received[0].size(), m));
    EXPECT_EQ(m.header.type, kMsgActionStatus);
}

TEST(ControllerPipeWin32, AnsiTextsBecomeUtf8)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the cases are written for code page 1252";
    struct Case {
        const char* ansi;
        const char* utf8;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\x80", "\xE2\x82\xAC"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8) << c.ansi;
    EXPECT_EQ(LowerAnsi("C:\\CAF\xC9"), "c:\\caf\xE9");
}

}  // namespace
}  // namespace zorva::notify
