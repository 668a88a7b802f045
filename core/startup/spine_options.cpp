// core/startup/spine_options.cpp
#include "core/startup/spine_options.h"

#include <cctype>

namespace zorva {
namespace {

std::string Upper(std::string text)
{
    // Casting to unsigned char first keeps toupper defined for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

SpineOptions ParseSpineOptions(const std::vector<std::string>& arguments)
{
    SpineOptions options;
    for (const std::string& argument : arguments) {
        // An empty argument is skipped rather than taken as an object name.
        if (argument.empty())
            continue;
        if (argument[0] == '/' || argument[0] == '-') {
            // Only the name after the leading sign counts, so /go, -GO and /Go all set noPrompts.
            const std::string name = Upper(argument.substr(1));
            if (name == "GO") {
                options.noPrompts = true;
            } else if (name == "QU") {
                options.quitAfterScan = true;
            } else if (name == "ST") {
                options.noPrompts = true;
                options.quitAfterScan = true;
            }
            // Unknown options are dropped without notice and never become objects.
            continue;
        }
        options.objects.push_back(argument);
    }
    return options;
}

}  // namespace zorva
