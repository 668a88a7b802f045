// i18n/message_ids.h
// Names for the message numbers of the built-in table (i18n/messages.def):
// Message(kMsgInfectedWith) is message 10. Platform-independent.
#pragma once

#include <cstdint>

namespace zorva::i18n {

enum MessageId : uint32_t {
#define ZV_MESSAGE(number, name, maxLength, text) kMsg##name = number,
#include "i18n/messages.def"
#undef ZV_MESSAGE
};

// Entries 0..530: the help file name and the 530 messages.
constexpr uint32_t kMessageCount = 531;

}  // namespace zorva::i18n
