// i18n/message_format.h
// Texts that are printf formats ("Path %s does not exist.") take their
// arguments from the program, but their wording may come from a language
// file. A translated format whose conversions differ from the English ones
// would read the wrong arguments (or write through %n), so such a text is
// used only when its conversions are exactly those of the English text, in
// the same order; otherwise the English format stands in.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::i18n {

// The printf conversions of a text ("%s", "%04u", ...), "%%" left out; an
// unfinished conversion at the end counts as written.
std::vector<std::string> PrintfConversions(const std::string& text);

// Message n for use as a printf format: the runtime text when its
// conversions match the built-in English text's, else the English text.
const char* MessageFormat(uint32_t n);

}  // namespace zorva::i18n
