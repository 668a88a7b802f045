// i18n/message_format.cpp
#include "i18n/message_format.h"

#include <cstring>

#include "i18n/builtin_messages.h"
#include "i18n/message_table.h"

namespace zorva::i18n {

const char* MessageFormat(uint32_t n)
{
    // A number outside the table gives an empty format.
    if (n >= kMessageCount)
        return "";
    const char* runtime = Message(n);
    const char* english = kBuiltInMessages[n].text;
    // An unchanged text is the English format itself and needs no comparison.
    if (runtime == english || std::strcmp(runtime, english) == 0)
        return runtime;
    // For example, "%d files in %s" against English "%s: %d files" differs in order, so the
    // English text is returned.
    return PrintfConversions(runtime) == PrintfConversions(english) ? runtime : english;
}

}  // namespace zorva::i18n
