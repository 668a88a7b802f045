// core/notify/controller_pipe_win32.cpp
#include "core/notify/controller_pipe_win32.h"

#include <windows.h>

#include <vector>

#include "config/command_line/run_flags.h"
#include "util/scoped_handle_win32.h"

namespace zorva::notify {
namespace {

DWORD MillisecondsLeft(DWORD start, DWORD timeout)
{
    const DWORD spent = GetTickCount() - start;
    return spent >= timeout ? 0 : timeout - spent;
}

HANDLE OpenPipeForWriting(const std::string& path, DWORD start, DWORD timeout, bool* busy)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY)
        return h;
    // Every instance is in use: wait for one within the time-out, once.
    *busy = true;
    const DWORD left = MillisecondsLeft(start, timeout);
    if (left == 0 || !WaitNamedPipeA(path.c_str(), left))
        return INVALID_HANDLE_VALUE;
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

class Win32ControllerLinkImpl final : public ControllerLink {
public:
    explicit Win32ControllerLinkImpl(const std::string& pipePath)
        : transport_(pipePath), link_(transport_, Win32TextSeam())
    {
    }
    void SendStatus(int status) override { link_.SendStatus(status); }
    void SendStatistics(const zorva::Statistics& runTotal, uint64_t elapsedSeconds, uint32_t percentDone) override
    {
        link_.SendStatistics(runTotal, elapsedSeconds, percentDone);
    }
    void SendDetection(const std::string& path, const std::string& name, int32_t resultWord, int32_t kind) override
    {
        link_.SendDetection(path, name, resultWord, kind);
    }
    void SendFolderOf(const std::string& objectPath) override { link_.SendFolderOf(objectPath); }
    void SendWantReboot() override { link_.SendWantReboot(); }
    uint32_t LostMessages() const override { return link_.LostMessages(); }

private:
    NamedPipeTransport transport_;
    PipeControllerLink link_;
};

}  // namespace

// A pipe transaction (CallNamedPipeA) would wait for the controller's answer
// without any time limit once an instance accepted the message, so a
// controller that connects and never reads would stop the scan for good.
// The message is one-way: open the pipe for writing only, write it, and give
// the whole send the time-out — waiting for an instance and the write
// together. Whatever does not go through in that time is lost, and the
// sequence number it took shows the controller the gap.
PipeSendResult NamedPipeTransport::Send(const uint8_t* data, size_t length, uint32_t timeoutMs)
{
    const DWORD start = GetTickCount();
    bool busy = false;
    ScopedHandle pipe(OpenPipeForWriting(pipePath_, start, timeoutMs, &busy));
    if (!pipe.IsOpen())
        return busy ? PipeSendResult::kTimedOut : PipeSendResult::kNotDelivered;
    ScopedHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!event.IsOpen())
        return PipeSendResult::kNotDelivered;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event.Get();
    DWORD written = 0;
    if (WriteFile(pipe.Get(), data, static_cast<DWORD>(length), &written, &overlapped))
        return written == length ? PipeSendResult::kDelivered : PipeSendResult::kNotDelivered;
    if (GetLastError() != ERROR_IO_PENDING)
        return PipeSendResult::kNotDelivered;
    bool timedOut = false;
    if (WaitForSingleObject(event.Get(), MillisecondsLeft(start, timeoutMs)) != WAIT_OBJECT_0) {
        CancelIo(pipe.Get());
        timedOut = true;
    }
    // The write must be over before `overlapped` goes out of scope; after the
    // cancellation this returns at once.
    const BOOL finished = GetOverlappedResult(pipe.Get(), &overlapped, &written, TRUE);
    if (finished && written == length)
        return PipeSendResult::kDelivered;
    return timedOut ? PipeSendResult::kTimedOut : PipeSendResult::kNotDelivered;
}

std::string AnsiToUtf8(const std::string& text)
{
    if (text.empty())
        return text;
    const int wideCount = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (wideCount <= 0)
        return std::string();
    std::vector<wchar_t> wide(static_cast<size_t>(wideCount));
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), wideCount);
    const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideCount, nullptr, 0, nullptr, nullptr);
    if (utf8Length <= 0)
        return std::string();
    std::string utf8(static_cast<size_t>(utf8Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideCount, &utf8[0], utf8Length, nullptr, nullptr);
    return utf8;
}

PipeTextSeam Win32TextSeam()
{
    return PipeTextSeam{AnsiToUtf8, LowerAnsi};
}

std::unique_ptr<ControllerLink> CreateControllerPipeLink(const std::string& pipeName)
{
    if (pipeName.empty())
        return nullptr;
    const std::string prefix = config::kPipeNamePrefix;
    const bool hasPrefix =
        pipeName.size() > prefix.size() &&
        CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, pipeName.data(), static_cast<int>(prefix.size()),
                       prefix.data(), static_cast<int>(prefix.size())) == CSTR_EQUAL;
    return std::make_unique<Win32ControllerLinkImpl>(hasPrefix ? pipeName : prefix + pipeName);
}

}  // namespace zorva::notify
