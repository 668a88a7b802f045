// system/startup_services.cpp
#include "system/startup_services.h"

#include <mutex>

#include "i18n/message_format.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "common/report_sink.h"
#include "common/text_case.h"

namespace zorva::startup_services {
namespace {

// Written once by the start-up, read by scan threads afterwards.
std::mutex g_pagingLock;
// Paths found by the last collection, in the order found. SetPagingFiles replaces the whole list,
// and IsPagingFile reads it under g_pagingLock.
std::vector<std::string> g_pagingFiles;

}  // namespace

// Compares the whole path with each collected entry, folding ASCII letters only. The lock is held
// for the whole scan. A null path, an empty list or a path that merely starts with an entry gives
// false.
bool IsPagingFile(const char* path)
{
    if (path == nullptr)
        return false;
    std::lock_guard<std::mutex> hold(g_pagingLock);
    for (const std::string& file : g_pagingFiles)
        if (EqualsIgnoreCase(file, path))
            return true;
    return false;
}

const std::vector<std::string>& PagingFiles()
{
    return g_pagingFiles;
}

void SetPagingFiles(std::vector<std::string> files)
{
    std::lock_guard<std::mutex> hold(g_pagingLock);
    // The parameter is taken by value and moved in under the lock, so a concurrent IsPagingFile
    // sees either the old list or the new one.
    g_pagingFiles = std::move(files);
}

// Example: the bytes "C:\pagefile.sys 512 1024\0D:\p.sys 0 0\0\0" give {"C:\pagefile.sys",
// "D:\p.sys"}. A null pointer gives an empty list.
std::vector<std::string> ParsePagingFilesValue(const char* data, size_t length)
{
    std::vector<std::string> files;
    if (data == nullptr)
        return files;
    // Clipping bounds the walk to kMaxPagingFilesValue bytes, whatever length the caller reports.
    if (length > kMaxPagingFilesValue)
        length = kMaxPagingFilesValue;
    size_t at = 0;
    while (at < length && data[at] != '\0') {
        size_t end = at;
        // This scan also stops at length, so a last string without its terminating zero is still
        // taken when it holds a blank.
        while (end < length && data[end] != '\0')
            ++end;
        const std::string text(data + at, end - at);
        const size_t blank = text.find(' ');
        // A string with no blank stops the walk: it and every later string are dropped, and the
        // strings read before it are kept.
        if (blank == std::string::npos)
            break;
        // The path runs up to the blank, cut to kMaxPagingFilePath characters when the blank comes
        // later than that.
        files.push_back(text.substr(0, blank < kMaxPagingFilePath ? blank : kMaxPagingFilePath));
        // Steps past the terminating zero, so the loop test then ends the walk at the empty string
        // that closes the value.
        at = end + 1;
    }
    return files;
}

// Example: "a\r\n\r\nb" gives {"a", "b"}, and an empty text gives no lines.
std::vector<std::string> CopyListLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        // Only one trailing carriage return is dropped, so a line holding just "\r" counts as
        // empty and is skipped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        // When the last line has no line feed, end equals text.size() and this step leaves the
        // loop.
        at = end + 1;
    }
    return lines;
}

// Example: folder "Q:\Quar" with line "C:\Tmp\f.exe" gives "Q:\Quar\f.exe.zvq", and the line
// "f.exe" gives the same. The name part always starts with a backslash, so the folder is joined
// without one.
std::string QuarantineTarget(const std::string& quarantineFolder, const std::string& line)
{
    const size_t slash = line.rfind('\\');
    const std::string name = slash == std::string::npos ? "\\" + line : line.substr(slash);
    return quarantineFolder + name + kQuarantineSuffix;
}

void CopyListedFiles(const std::string& listFile, const std::string& quarantineFolder,
                     const std::function<bool(const std::string&, std::string*)>& readFile,
                     const std::function<bool(const std::string&, const std::string&)>& copy)
{
    std::string text;
    // An empty list name returns before readFile is called, and an unreadable list logs nothing.
    if (listFile.empty() || !readFile(listFile, &text))
        return;
    for (const std::string& source : CopyListLines(text)) {
        const std::string target = QuarantineTarget(quarantineFolder, source);
        // Every line is tried, even after a failed copy. The copy runs before its log line, so the
        // OK or Error suffix reports that copy's result.
        const bool copied = copy(source, target);
        LogFormat(i18n::MessageFormat(i18n::kMsgCopyFromTo), source.c_str(), target.c_str());
        Reports().LogText(copied ? std::string(" ") + i18n::Message(i18n::kMsgLogOk) + "\n"
                                 : std::string(" - ") + i18n::Message(i18n::kMsgError) + "\n");
    }
}

}  // namespace zorva::startup_services
