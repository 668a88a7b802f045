// config/invalid_lines.h
// InvalidLineList: the INI lines that were rejected while reading, for the
// start-up to report after the command line has been applied.
// Platform-independent.
#pragma once

#include <string>

#include "config/settings_limits.h"
#include "util/lists/zv_list.h"

namespace zorva::config {

struct InvalidLine {
    int lineNumber;  // counting only non-empty lines, from 1
    char text[kMaxInvalidLineText + 1];
};

// The process's list (unsynchronised; elements are InvalidLine records).
zvList& InvalidLineList();

// Adds the entry unless one with the same number and text is already there.
// A line of a password key (Password, ProxyPassword, UrlPassword) is kept as
// its key and " = <hidden>", so that no password reaches the log.
void AddInvalidLine(int lineNumber, const std::string& text);

// Calls `visit` for every entry in order (the list's cursor is kept).
template <typename Visit>
void ForEachInvalidLine(Visit visit)
{
    zvList& list = InvalidLineList();
    zvCursor saved = list.SaveCursor();
    for (const void* data = list.First(); data; data = list.Next())
        visit(*static_cast<const InvalidLine*>(data));
    list.RestoreCursor(saved);
}

// The log line for one entry: "%s %u: '%s'. %s" with "Invalid line in INI
// file", the number, the text and "Will restore the default value.". The
// caller writes it with an empty line before and after.
std::string FormatInvalidLineReport(const InvalidLine& line);

}  // namespace zorva::config
