// config/settings_messages.h
// Message texts that the settings code uses, in English. These are texts of
// the runtime message table; the message table's owner can switch each
// constant to its Message(n) without touching the callers.
// Platform-independent.
#pragma once

namespace zorva::config {

constexpr const char kMsgInvalidIniLine[] = "Invalid line in INI file";
constexpr const char kMsgWillRestoreDefault[] = "Will restore the default value.";

}  // namespace zorva::config
