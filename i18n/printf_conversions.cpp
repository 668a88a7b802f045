// i18n/printf_conversions.cpp
// Kept apart from the message table so that the language-file tool can use
// it without the runtime table.
#include <cctype>
#include <cstring>

#include "i18n/message_format.h"

namespace zorva::i18n {

std::vector<std::string> PrintfConversions(const std::string& text)
{
    std::vector<std::string> conversions;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        size_t j = i + 1;
        // "%%" is skipped as a pair, so "100%%" yields no conversion.
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        // Flags, width, precision and length modifiers are consumed in the order printf expects
        // them, with "*" accepted wherever digits are.
        while (j < text.size() && std::strchr("-+ #0", text[j]) != nullptr)
            ++j;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '*'))
            ++j;
        if (j < text.size() && text[j] == '.') {
            ++j;
            while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '*'))
                ++j;
        }
        while (j < text.size() && std::strchr("hlLqjzt", text[j]) != nullptr)
            ++j;
        if (j < text.size()) {
            // The conversion character is included: "%-04ld" is taken whole, with flags "-0",
            // width "4", length "l" and conversion "d".
            conversions.push_back(text.substr(i, j - i + 1));
            i = j;
        } else {
            // A text that ends inside a conversion keeps the unfinished part: "done %5" yields
            // "%5".
            conversions.push_back(text.substr(i));
            break;
        }
    }
    return conversions;
}

}  // namespace zorva::i18n
