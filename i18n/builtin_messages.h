// i18n/builtin_messages.h
// The built-in English table: 531 entries {text, maximum length, reserved word}
// indexed by message number, followed by its count. It is static data, so it
// can be read even when the runtime table could not be made (the start-up's
// fatal error report takes its text from here). Platform-independent.
#pragma once

#include <array>
#include <cstdint>

#include "i18n/message_ids.h"

namespace zorva::i18n {

struct BuiltInMessage {
    const char* text;
    uint32_t maxLength;  // 128 (a translation holds at most 127 characters) or 64
    uint32_t reserved;   // 0
};

extern const std::array<BuiltInMessage, kMessageCount> kBuiltInMessages;
extern const uint32_t kBuiltInMessageCount;  // 531

// One row of the data file as written, in file order (for checks and tools).
struct MessageRow {
    uint32_t number;
    const char* name;
    uint32_t maxLength;
    const char* text;
};
extern const MessageRow kMessageRows[];
extern const uint32_t kMessageRowCount;

// The English text of message n; "" for a number outside the table.
const char* BuiltInText(uint32_t n);

}  // namespace zorva::i18n
