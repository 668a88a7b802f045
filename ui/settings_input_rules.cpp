// ui/settings_input_rules.cpp
#include "ui/settings_input_rules.h"

#include <cstring>

namespace zorva::ui {

// Rebuilds the rename-extension text without the characters it refuses and moves the caret to
// match. Two checks return a message id for a refused value, or kNoMessage when it is fine, and
// the number is written out only on success.
FilteredText FilterRenameExtension(const std::string& text, size_t caret)
{
    FilteredText result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::strchr("*\\/|\":<>", text[i]) != nullptr)
            continue;
        result.text += text[i];
        // Only characters kept before the caret move it. For "a*b" with the caret at 2, the result
        // is "ab" with the caret at 1.
        if (i < caret)
            ++result.caret;
    }
    return result;
}

i18n::MessageId CheckRenameExtension(const std::string& text)
{
    // Refuses any "*" or "." and any text made only of "?" (the length test has already ruled out
    // empty). "a?" passes.
    if (text.empty() || text.size() > 3 || text.find_first_of("*.") != std::string::npos ||
        text.find_first_not_of('?') == std::string::npos)
        return i18n::kMsgInvalidRenameExtension;
    return kNoMessage;
}

i18n::MessageId CheckMaxLogSize(const std::string& text, int* value)
{
    // A limit of 10 digits keeps std::stoll well inside long long, so the range test below is what
    // refuses large values.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return i18n::kMsgInvalidMaxLogSize;
    const long long number = std::stoll(text);
    if (number < 1 || number > kMaxLogSizeKb)
        return i18n::kMsgInvalidMaxLogSize;
    *value = static_cast<int>(number);
    return kNoMessage;
}

}  // namespace zorva::ui
