// ui/settings_input_rules.h
// What the settings pages accept as typed: the "Rename extension" field
// drops the characters a file name cannot hold as they are typed, and the
// values are checked before the sheet applies them (a refused value names
// its message and nothing is stored).
// Platform-independent.
#pragma once

#include <cstddef>
#include <string>

#include "i18n/message_ids.h"

namespace zorva::ui {

struct FilteredText {
    std::string text;
    size_t caret = 0;
};

// Removes * \ / | " : < > from `text`; the caret keeps its place among the
// characters that stay.
FilteredText FilterRenameExtension(const std::string& text, size_t caret);

// The message of a refused value, or kNoMessage when it is fine.
constexpr i18n::MessageId kNoMessage = static_cast<i18n::MessageId>(0);

// RenameFilesTo: 1 to 3 characters, no "*", no ".", not all "?".
i18n::MessageId CheckRenameExtension(const std::string& text);
// MaxLogSize: digits only, a number from 1 to kMaxLogSizeKb. `value` is set
// only when it is accepted.
constexpr int kMaxLogSizeKb = 2097151;
i18n::MessageId CheckMaxLogSize(const std::string& text, int* value);

}  // namespace zorva::ui
