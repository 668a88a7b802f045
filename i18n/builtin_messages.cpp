// i18n/builtin_messages.cpp
#include "i18n/builtin_messages.h"

#include <array>
#include <cstddef>

namespace zorva::i18n {

// Each `ZV_MESSAGE` row of the data file expands to one `MessageRow`, in file order.
const MessageRow kMessageRows[] = {
#define ZV_MESSAGE(number, name, maxLength, text) {number, #name, maxLength, text},
#include "i18n/messages.def"
#undef ZV_MESSAGE
};
const uint32_t kMessageRowCount = sizeof(kMessageRows) / sizeof(kMessageRows[0]);

namespace {

// Compile-time view of the rows, so that a broken data file does not build.
constexpr MessageRow kRows[] = {
#define ZV_MESSAGE(number, name, maxLength, text) {number, #name, maxLength, text},
#include "i18n/messages.def"
#undef ZV_MESSAGE
};
constexpr size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

constexpr size_t Length(const char* text)
{
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

constexpr bool EveryNumberOnce()
{
    // Holds one counter per message number. The range test comes before the index, so a number at
    // or past `kMessageCount` fails the check instead of writing outside the array.
    std::array<int, kMessageCount> seen{};
    for (const MessageRow& row : kRows) {
        if (row.number >= kMessageCount || seen[row.number]++ != 0) return false;
    }
    return true;
}

constexpr bool LengthsWithinMaximum()
{
    for (const MessageRow& row : kRows) {
        if (row.maxLength != 128 && row.maxLength != 64) return false;
        // A 128 maximum allows 127 characters, leaving room for the terminator. A 64 maximum
        // allows a full 64.
        if (Length(row.text) > (row.maxLength == 64 ? 64u : 127u)) return false;
    }
    return true;
}

static_assert(kRowCount == kMessageCount, "the message table has 531 rows");
static_assert(EveryNumberOnce(), "every message number 0..530 appears exactly once");
static_assert(LengthsWithinMaximum(), "every English text fits its maximum length");

// Each row goes to the slot of its own number, so file order does not matter. The asserts above
// guarantee that every slot is filled exactly once.
constexpr std::array<BuiltInMessage, kMessageCount> ByNumber()
{
    std::array<BuiltInMessage, kMessageCount> table{};
    for (const MessageRow& row : kRows) table[row.number] = {row.text, row.maxLength, 0};
    return table;
}

}  // namespace

const std::array<BuiltInMessage, kMessageCount> kBuiltInMessages = ByNumber();
const uint32_t kBuiltInMessageCount = kMessageCount;

const char* BuiltInText(uint32_t n)
{
    // Numbers outside the table get an empty text rather than an out-of-range read.
    return n < kMessageCount ? kBuiltInMessages[n].text : "";
}

}  // namespace zorva::i18n
