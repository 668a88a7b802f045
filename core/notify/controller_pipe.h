// core/notify/controller_pipe.h
// The link to a controlling process over a named pipe: each call builds one
// wire message (pipe_messages.h), takes the next process-wide sequence number
// and hands the bytes to the transport. The transport and the code-page
// conversion are seams, so the whole link runs natively in tests; the Win32
// forms are in controller_pipe_win32.h.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/notify/controller_link.h"
#include "core/notify/pipe_messages.h"

namespace zorva::notify {

// Carries one message to the controller. The outcome is not reported: a
// missing, busy or slow controller loses the message, and the sender goes on.
class PipeTransport {
public:
    virtual ~PipeTransport() = default;
    virtual void Send(const uint8_t* data, size_t length) = 0;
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

private:
    PipeTransport& transport_;
    PipeTextSeam text_;
    MessageSequence& sequence_;
    // The folder text sent last (converted form). Only the scan thread sends
    // folders, so it needs no lock.
    std::string lastFolder_;
    bool folderSent_ = false;
};

}  // namespace zorva::notify
