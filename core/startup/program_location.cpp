// core/startup/program_location.cpp
#include "core/startup/program_location.h"

#include <cctype>

namespace zorva {

bool SplitModulePath(const std::string& modulePath, ProgramLocation* location)
{
    const size_t lastSlash = modulePath.find_last_of('\\');
    if (lastSlash == std::string::npos)
        return false;

    std::string root;
    if (modulePath.compare(0, 2, "\\\\") == 0) {
        // \\server\share\...: the root runs up to and including the backslash
        // after the share name.
        const size_t serverEnd = modulePath.find('\\', 2);
        // serverEnd of 2 means a third backslash right after the leading two, that is, an empty
        // server name.
        if (serverEnd == std::string::npos || serverEnd == 2)
            return false;
        const size_t shareEnd = modulePath.find('\\', serverEnd + 1);
        if (shareEnd == std::string::npos || shareEnd == serverEnd + 1)
            return false;
        root = modulePath.substr(0, shareEnd + 1);
    } else {
        root = modulePath.substr(0, 3);
    }
    location->folder = modulePath.substr(0, lastSlash + 1);
    location->root = root;
    return true;
}

}  // namespace zorva
