// core/notify/controller_pipe.h
// The link to a controlling process over a named pipe: each call builds one
// wire message (pipe_messages.h), takes the next process-wide sequence number
// and hands the bytes to the transport. The transport and the code-page
// conversion are seams, so the whole link runs natively in tests; the Win32
// forms are in controller_pipe_win32.h.
// Platform-independent.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/notify/controller_link.h"
#include "core/notify/pipe_messages.h"

namespace zorva::notify {

// What became of one message.
enum class PipeSendResult {
    kDelivered,     // the pipe took the whole message
    kTimedOut,      // a controller is there but did not take it in time
    kNotDelivered,  // no controller, or the pipe failed at once
};

// How long a send may wait for the controller, in milliseconds, while it reads.
constexpr uint32_t kPipeSendTimeoutMs = 32;

// Carries one message to the controller, waiting at most `timeoutMs` for a
// pipe instance and the write together. A missing, busy or slow controller
// loses the message, and the sender goes on.
class PipeTransport {
public:
    virtual ~PipeTransport() = default;
    virtual PipeSendResult Send(const uint8_t* data, size_t length, uint32_t timeoutMs) = 0;
};

// The texts of the ANSI code page that the messages need in another form.
struct PipeTextSeam {
    // ANSI -> UTF-8.
    std::function<std::string(const std::string&)> ansiToUtf8;
    // Lower case in the ANSI code page (folder texts); letters beyond ASCII
    // are only known to the code page.
    std::function<std::string(const std::string&)> lowerAnsi;
};

// A seam whose conversions pass ASCII through (native tests and callers that
// have no code page to offer).
PipeTextSeam AsciiTextSeam();

class PipeControllerLink final : public ControllerLink {
public:
    // Neither `transport` nor `sequence` is owned; both outlive the link.
    PipeControllerLink(PipeTransport& transport, PipeTextSeam text,
                       MessageSequence& sequence = ProcessMessageSequence());

    void SendStatus(int status) override;
    void SendStatistics(const zorva::Statistics& runTotal, uint64_t elapsedSeconds, uint32_t percentDone) override;
    void SendDetection(const std::string& path, const std::string& name, int32_t resultWord, int32_t kind) override;
    void SendFolderOf(const std::string& objectPath) override;
    void SendWantReboot() override;
    uint32_t LostMessages() const override { return lost_; }

private:
    void Deliver(const std::vector<uint8_t>& bytes);

    PipeTransport& transport_;
    PipeTextSeam text_;
    MessageSequence& sequence_;
    // The folder text sent last (converted form). Only the scan thread sends
    // folders, so it needs no lock.
    std::string lastFolder_;
    bool folderSent_ = false;
    // A controller that stopped reading would cost every message the whole
    // time-out (an hour per 100,000 files): after one time-out the link only
    // sends what the pipe takes at once, until a message goes through again.
    std::atomic<bool> congested_{false};
    std::atomic<uint32_t> lost_{0};
};

}  // namespace zorva::notify
