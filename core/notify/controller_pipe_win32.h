// core/notify/controller_pipe_win32.h
// The Win32 side of the controller link: the named-pipe transport, the
// code-page conversions, and the factory the start-up calls with the pipe
// name of the command line.
#pragma once

#include <memory>
#include <string>

#include "common/text_case.h"
#include "core/notify/controller_pipe.h"

namespace zorva::notify {

// One message per pipe transaction to "\\.\pipe\<name>".
class NamedPipeTransport final : public PipeTransport {
public:
    explicit NamedPipeTransport(std::string pipePath) : pipePath_(std::move(pipePath)) {}
    PipeSendResult Send(const uint8_t* data, size_t length, uint32_t timeoutMs) override;
    const std::string& PipePath() const { return pipePath_; }

private:
    std::string pipePath_;
};

// ANSI code page -> UTF-8 (through UTF-16).
std::string AnsiToUtf8(const std::string& text);
// The seam with the conversion above and LowerAnsi, the ANSI case rule.
PipeTextSeam Win32TextSeam();

// The link to install with SetController for the command line's pipe value:
// either the full path "\\.\pipe\name" (as the command line stores it) or the
// bare name. Null when the value is empty (no controller: nothing is built).
// The caller keeps the link until it has restored the silent one.
std::unique_ptr<ControllerLink> CreateControllerPipeLink(const std::string& pipeName);

}  // namespace zorva::notify
