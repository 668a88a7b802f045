// config/ini_values.cpp
#include "config/ini_values.h"

#include <climits>
#include <cstdio>

#include "config/ini_tokenizer.h"

namespace zorva::config {
namespace {

struct ActionName {
    const char* word;
    int code;
};

// ReportOnly shares the code of Report, so a file that uses it is written back as Report.
constexpr ActionName kActionNames[] = {
    {"Report", kActionReport}, {"ReportOnly", kActionReport}, {"Cure", kActionCure},     {"Delete", kActionDelete},
    {"Rename", kActionRename}, {"Move", kActionMove},         {"Ignore", kActionIgnore},
};

// Only digits are taken: no sign, no spaces, no empty text, while leading zeros are allowed. The
// limit is tested after each digit, so the running number stays below ten times the limit plus
// nine and cannot overflow a long long when the limit is INT_MAX.
bool ParseDigits(const std::string& text, long long limit, long long* value)
{
    if (text.empty())
        return false;
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
        if (number > limit)
            return false;
    }
    *value = number;
    return true;
}

}  // namespace

bool ParseBool(const std::string& token, int* value)
{
    static const char* const kWords[] = {"Yes", "On", "1", "No", "Off", "0"};
    int index = FindWord(token, kWords, 6);
    if (index < 0)
        return false;
    *value = index < 3 ? 1 : 0;
    return true;
}

const char* BoolWord(int value)
{
    return value ? "Yes" : "No";
}

bool ParseNumber(const std::string& token, int* value)
{
    long long number;
    if (!ParseDigits(token, INT_MAX, &number))
        return false;
    *value = static_cast<int>(number);
    return true;
}

int FindWord(const std::string& token, const char* const* words, int count)
{
    for (int i = 0; i < count; ++i) {
        if (EqualsIgnoreCase(token, words[i]))
            return i;
    }
    return -1;
}

bool ParseAction(const std::string& token, bool cureAllowed, bool ignoreAllowed, int* code)
{
    for (const ActionName& name : kActionNames) {
        if (!EqualsIgnoreCase(token, name.word))
            continue;
        // A known word that is not allowed here rejects the token outright instead of falling
        // through to the other rows.
        if ((name.code == kActionCure && !cureAllowed) || (name.code == kActionIgnore && !ignoreAllowed))
            return false;
        *code = name.code;
        return true;
    }
    return false;
}

const char* ActionWord(int code)
{
    switch (code) {
    case kActionCure:
        return "Cure";
    case kActionDelete:
        return "Delete";
    case kActionRename:
        return "Rename";
    case kActionMove:
        return "Move";
    case kActionIgnore:
        return "Ignore";
    // Covers kActionReport and any code outside the table.
    default:
        return "Report";
    }
}

bool ParseCheckDate(const std::string& token, CheckDate* date)
{
    size_t first = token.find('-');
    if (first == std::string::npos)
        return false;
    size_t second = token.find('-', first + 1);
    if (second == std::string::npos)
        return false;
    long long month, day, year;
    // The year part runs to the end of the token, so a third dash leaves a non-digit there and the
    // token is refused.
    if (!ParseDigits(token.substr(0, first), INT_MAX, &month) ||
        !ParseDigits(token.substr(first + 1, second - first - 1), INT_MAX, &day) ||
        !ParseDigits(token.substr(second + 1), INT_MAX, &year))
        return false;
    // The day bound does not depend on the month.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1900)
        return false;
    date->month = static_cast<int>(month);
    date->day = static_cast<int>(day);
    date->year = static_cast<int>(year);
    return true;
}

std::string FormatCheckDate(const CheckDate& date)
{
    // Three ints with two dashes take at most 35 characters plus the terminator, so the buffer
    // never truncates; %02d and %04d pad short parts with zeros.
    char text[48];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
    return text;
}

bool IsValidRenameMask(const std::string& token)
{
    if (token.empty() || token.size() > kMaxRenameMask)
        return false;
    if (token.find_first_of("*.") != std::string::npos)
        return false;
    return token.find_first_not_of('?') != std::string::npos;
}

}  // namespace zorva::config
