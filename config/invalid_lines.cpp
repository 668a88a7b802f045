// config/invalid_lines.cpp
#include "config/invalid_lines.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "config/settings_messages.h"

namespace zorva::config {

zvList& InvalidLineList()
{
    static zvList list(false);
    return list;
}

void AddInvalidLine(int lineNumber, const std::string& text)
{
    InvalidLine line;
    std::memset(&line, 0, sizeof line);  // whole-record equality needs defined padding
    line.lineNumber = lineNumber;
    std::strncpy(line.text, text.c_str(), kMaxInvalidLineText);
    zvList& list = InvalidLineList();
    if (!list.Contains(&line, sizeof line))
        list.Append(&line, sizeof line);
}

std::string FormatInvalidLineReport(const InvalidLine& line)
{
    const char* format = "%s %u: '%s'. %s";
    int length = std::snprintf(nullptr, 0, format, kMsgInvalidIniLine, static_cast<unsigned>(line.lineNumber),
                               line.text, kMsgWillRestoreDefault);
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, kMsgInvalidIniLine, static_cast<unsigned>(line.lineNumber),
                  line.text, kMsgWillRestoreDefault);
    return std::string(text.data(), static_cast<size_t>(length));
}

}  // namespace zorva::config
