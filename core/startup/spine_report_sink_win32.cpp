// core/startup/spine_report_sink_win32.cpp
#include "core/startup/spine_report_sink_win32.h"

#include <vector>

#include "core/startup/product.h"

namespace zorva {

std::string ExpandEnvironment(const std::string& text)
{
    // The first call asks for the needed size, which counts the terminating null; one spare byte
    // is added.
    DWORD needed = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (needed == 0)
        return text;
    std::vector<char> buffer(needed + 1);
    if (ExpandEnvironmentStringsA(text.c_str(), buffer.data(), needed + 1) == 0)
        return text;
    return buffer.data();
}

bool CreateFolders(const std::string& folderPath)
{
    std::string path = folderPath;
    while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    if (path.empty() || (path.size() == 2 && path[1] == ':'))
        return true;
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const size_t slash = path.find_last_of("\\/");
    // Parents are created first, by recursion from the drive root down.
    if (slash != std::string::npos && !CreateFolders(path.substr(0, slash)))
        return false;
    // A folder made by another thread or process in between still counts as success.
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

SpineReportSink::~SpineReportSink() { Close(); }

void SpineReportSink::SetLogPath(const std::string& unexpandedPath)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
    logPath_ = ExpandEnvironment(unexpandedPath);
    // Clearing openFailed_ lets the next LogText try the new path.
    openFailed_ = false;
}

void SpineReportSink::Close()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
}

bool SpineReportSink::OpenLog()
{
    if (file_ != INVALID_HANDLE_VALUE)
        return true;
    // After one failed open, later lines are dropped without retrying until SetLogPath is called
    // again.
    if (openFailed_ || logPath_.empty())
        return false;
    const size_t slash = logPath_.find_last_of('\\');
    // A folder failure is ignored here; CreateFileA below decides the outcome.
    if (slash != std::string::npos)
        CreateFolders(logPath_.substr(0, slash));
    file_ = CreateFileA(logPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        openFailed_ = true;
        return false;
    }
    // OPEN_ALWAYS keeps existing content and the pointer moves to the end, so each run appends.
    SetFilePointer(file_, 0, nullptr, FILE_END);
    return true;
}

void SpineReportSink::LogText(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size() + 8);
    for (char c : text) {
        // Each \n gains a CR in front, so a \r\n already in the text becomes CR CR LF.
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (!OpenLog())
        return;
    DWORD written = 0;
    WriteFile(file_, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
}

int SpineReportSink::ShowBox(const std::string& text, BoxKind kind)
{
    // With prompts off, IDOK is returned for every box kind.
    if (promptsOff_)
        return IDOK;
    UINT icon = MB_ICONINFORMATION;
    switch (kind) {
    case BoxKind::kInformation: icon = MB_ICONINFORMATION; break;
    case BoxKind::kQuestion: icon = MB_ICONQUESTION; break;
    case BoxKind::kWarning: icon = MB_ICONWARNING; break;
    case BoxKind::kError: icon = MB_ICONERROR; break;
    }
    return MessageBoxA(owner_, text.c_str(), kProductName, MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace zorva
