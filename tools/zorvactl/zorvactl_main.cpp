// tools/zorvactl/zorvactl_main.cpp
// zorvactl [--pipe NAME] [--exe PATH] -- <scanner arguments>
// Creates the pipe "\\.\pipe\NAME", starts the scanner with /PIPE:NAME and
// the given arguments, prints every message it receives as one JSON line on
// stdout, and exits with the scanner's exit code (255 when the tool itself
// fails: no scanner exit code has both bits 3 and 4 set).
//
// The scanner opens the pipe, writes one message and closes it again, and
// gives up on a message after a short time-out. So the tool keeps a
// listening instance ready while it drains the connected one: a message that
// finds no instance would be lost.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/notify/pipe_messages.h"
#include "tools/zorvactl/controller_args.h"

namespace {

constexpr int kToolFailure = 255;
constexpr DWORD kPipeBufferLength = 64 * 1024;

class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~ScopedHandle() { Reset(INVALID_HANDLE_VALUE); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE h)
    {
        if (valid())
            CloseHandle(h_);
        h_ = h;
    }
    HANDLE Release()
    {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE h_;
};

std::string FolderOf(const std::string& path)
{
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The scanner next to the tool, else in a "bin" folder of the tool's folder
// or of one above it (the build tree keeps both in bin).
std::string DefaultScannerPath()
{
    char self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return "zorva32w.exe";
    std::string folder = FolderOf(self);
    const std::string beside = folder + "\\zorva32w.exe";
    if (FileExists(beside))
        return beside;
    for (std::string up = folder; !up.empty(); up = FolderOf(up)) {
        const std::string candidate = up + "\\bin\\zorva32w.exe";
        if (FileExists(candidate))
            return candidate;
    }
    return beside;
}

HANDLE CreateInstance(const std::string& path)
{
    return CreateNamedPipeA(path.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 0,
                            kPipeBufferLength, 0, nullptr);
}

void PrintMessage(const std::vector<uint8_t>& message)
{
    const std::string line = zorva::notify::MessageToJson(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// Reads one instance's messages until its client has closed it.
void DrainInstance(HANDLE pipe, HANDLE event)
{
    std::vector<uint8_t> message;
    for (;;) {
        uint8_t buffer[4096];
        OVERLAPPED overlapped = {};
        overlapped.hEvent = event;
        ResetEvent(event);
        DWORD read = 0;
        BOOL ok = ReadFile(pipe, buffer, sizeof buffer, &read, &overlapped);
        if (!ok && (GetLastError() == ERROR_IO_PENDING || GetLastError() == ERROR_MORE_DATA))
            ok = GetOverlappedResult(pipe, &overlapped, &read, TRUE);
        const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
        if (!ok && error != ERROR_MORE_DATA)
            return;  // broken pipe: the client is done
        message.insert(message.end(), buffer, buffer + read);
        if (error == ERROR_MORE_DATA)
            continue;  // the rest of the same message follows
        PrintMessage(message);
        message.clear();
    }
}

enum class ConnectResult { kConnected, kPending, kFailed };

ConnectResult BeginConnect(HANDLE pipe, OVERLAPPED& overlapped)
{
    ResetEvent(overlapped.hEvent);
    if (ConnectNamedPipe(pipe, &overlapped))
        return ConnectResult::kConnected;
    switch (GetLastError()) {
    case ERROR_IO_PENDING:
        return ConnectResult::kPending;
    case ERROR_PIPE_CONNECTED:  // the client came before the call
    case ERROR_NO_DATA:         // ... and has already closed; its message is still there
        return ConnectResult::kConnected;
    default:
        return ConnectResult::kFailed;
    }
}

// Serves the pipe until the scanner has ended; returns false when the pipe fails.
bool Serve(const std::string& pipePath, ScopedHandle& instance, HANDLE process)
{
    ScopedHandle connectEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle readEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!connectEvent.valid() || !readEvent.valid())
        return false;
    bool scannerEnded = false;
    for (;;) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = connectEvent.get();
        ConnectResult result = BeginConnect(instance.get(), overlapped);
        if (result == ConnectResult::kFailed)
            return false;
        if (result == ConnectResult::kPending) {
            if (scannerEnded) {
                // Nobody is left to connect: stop listening.
                CancelIo(instance.get());
                DWORD ignored = 0;
                GetOverlappedResult(instance.get(), &overlapped, &ignored, TRUE);
                return true;
            }
            HANDLE waits[2] = {connectEvent.get(), process};
            const DWORD which = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
            if (which == WAIT_OBJECT_0 + 1) {
                // The scanner ended; a message it sent last may still sit in
                // an instance, so look once more without waiting.
                scannerEnded = true;
                if (WaitForSingleObject(connectEvent.get(), 0) != WAIT_OBJECT_0) {
                    CancelIo(instance.get());
                    DWORD ignored = 0;
                    if (!GetOverlappedResult(instance.get(), &overlapped, &ignored, TRUE))
                        return true;
                }
            } else if (which != WAIT_OBJECT_0) {
                return false;
            }
            DWORD ignored = 0;
            if (!GetOverlappedResult(instance.get(), &overlapped, &ignored, FALSE) &&
                GetLastError() != ERROR_NO_DATA && GetLastError() != ERROR_PIPE_CONNECTED)
                return scannerEnded;
        }
        // Listen on a fresh instance before reading this one, so the
        // scanner's next message finds a place at once.
        ScopedHandle next(CreateInstance(pipePath));
        DrainInstance(instance.get(), readEvent.get());
        DisconnectNamedPipe(instance.get());
        if (!next.valid())
            return false;
        instance.Reset(next.Release());
    }
}

std::vector<std::string> ArgumentsOf(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

void PrintUsage()
{
    std::fputs("usage: zorvactl [--pipe NAME] [--exe PATH] -- <zorva32w arguments>\n"
               "Starts the scanner with /PIPE:NAME and prints each controller message as a JSON line.\n",
               stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);  // JSON lines end in "\n" alone

    zorva::zorvactl::ControllerArgs args;
    std::string error;
    if (!zorva::zorvactl::ParseControllerArgs(ArgumentsOf(argc, argv), args, error)) {
        std::fprintf(stderr, "zorvactl: %s\n", error.c_str());
        PrintUsage();
        return kToolFailure;
    }
    if (args.pipeName.empty())
        args.pipeName = "zorvactl-" + std::to_string(GetCurrentProcessId());
    if (args.exePath.empty())
        args.exePath = DefaultScannerPath();

    const std::string pipePath = "\\\\.\\pipe\\" + args.pipeName;
    ScopedHandle instance(CreateInstance(pipePath));
    if (!instance.valid()) {
        std::fprintf(stderr, "zorvactl: cannot create %s (error %lu)\n", pipePath.c_str(), GetLastError());
        return kToolFailure;
    }

    std::string commandLine = zorva::zorvactl::ScannerCommandLine(args.exePath, args.pipeName, args.scannerArgs);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(args.exePath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "zorvactl: cannot start %s (error %lu)\n", args.exePath.c_str(), GetLastError());
        return kToolFailure;
    }
    ScopedHandle processHandle(process.hProcess);
    CloseHandle(process.hThread);

    if (!Serve(pipePath, instance, processHandle.get())) {
        std::fprintf(stderr, "zorvactl: the pipe failed (error %lu); waiting for the scanner\n", GetLastError());
        WaitForSingleObject(processHandle.get(), INFINITE);
    }
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(processHandle.get(), &exitCode))
        return kToolFailure;
    return static_cast<int>(exitCode);
}
