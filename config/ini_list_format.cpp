// config/ini_list_format.cpp
#include "config/ini_list_format.h"

#include <vector>

#include "config/settings_limits.h"

namespace zorva::config {
namespace {

// Copies the list's strings in order. The list's cursor is saved before the walk and put back
// after it, so the caller finds the list where it left it.
std::vector<std::string> ValuesOf(zvStringList& list)
{
    std::vector<std::string> values;
    zvCursor saved = list.SaveCursor();
    for (const char* value = list.FirstString(); value; value = list.NextString())
        values.emplace_back(value);
    list.RestoreCursor(saved);
    return values;
}

}  // namespace

void AppendQuotedList(std::string& line, zvStringList& list)
{
    const std::string prefix = line;
    std::vector<std::string> values = ValuesOf(list);
    std::string finished;  // complete lines, each ended by CR LF
    std::string current = prefix;
    for (size_t i = 0; i < values.size(); ++i) {
        current += '"' + values[i] + "\",";
        bool more = i + 1 < values.size();
        // A line is closed only when another value follows, so the last line never holds just the
        // prefix. The closed line loses its trailing comma, and the next line starts again from
        // the prefix. With prefix "Key = " and values a and b on one line, the text becomes Key =
        // "a","b".
        if (current.size() >= kListWrapLength && more) {
            current.pop_back();  // the comma
            finished += current + "\r\n";
            current = prefix;
        }
    }
    if (!values.empty())
        current.pop_back();  // the final comma
    line = finished + current;
}

void AppendUnquotedList(std::string& line, zvStringList& list)
{
    const std::string prefix = line;
    std::string finished;
    std::string current = prefix;
    bool currentHasValues = false;
    for (const std::string& value : ValuesOf(list)) {
        // A line that holds no value yet always takes the next one, so a single value longer than
        // the limit still gets a line of its own.
        if (currentHasValues && current.size() + 1 + value.size() > kFilesTypesWrapLength) {
            finished += current + "\r\n";
            current = prefix;
            currentHasValues = false;
        }
        if (currentHasValues)
            current += ',';
        current += value;
        currentHasValues = true;
    }
    line = finished + current;
}

}  // namespace zorva::config
