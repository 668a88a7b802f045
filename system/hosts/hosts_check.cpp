// system/hosts/hosts_check.cpp
#include "system/hosts/hosts_check.h"

#include "system/hosts/hosts_limits.h"

namespace zorva::hosts {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The line as it is compared: its comment cut off, its blanks and tabs
// removed, the white space left at either end trimmed, in lower case.
std::string ComparedForm(std::string_view line)
{
    line = line.substr(0, line.find('#'));
    std::string compared;
    for (const char c : line) {
        if (c != ' ' && c != '\t')
            compared += LowerAscii(c);
    }
    const auto isSpace = [](char c) { return c == '\v' || c == '\f'; };
    while (!compared.empty() && isSpace(compared.back()))
        compared.pop_back();
    size_t start = 0;
    while (start < compared.size() && isSpace(compared[start]))
        ++start;
    return compared.substr(start);
}

bool IsStandardEntry(const std::string& compared)
{
    return compared == "127.0.0.1localhost" || compared == "::1localhost";
}

}  // namespace

bool HostsTextIsModified(std::string_view text)
{
    if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
        text.remove_prefix(kUtf8ByteOrderMark.size());
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string compared = ComparedForm(text.substr(0, end));
        if (!compared.empty() && !IsStandardEntry(compared))
            return true;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return false;
}

int TestHostsFile(const std::string& hostsPath, HostsFiles& files)
{
    std::string head;
    if (!files.ReadHead(hostsPath, kMaxJudgedHostsLength + 1, &head))
        return kHostsNotModified;
    // Only a changed file grows this long, and what it holds further on
    // cannot be judged without reading it.
    if (head.size() > kMaxJudgedHostsLength)
        return kHostsModified;
    return HostsTextIsModified(head) ? kHostsModified : kHostsNotModified;
}

}  // namespace zorva::hosts
