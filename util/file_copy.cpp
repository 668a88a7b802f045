// util/file_copy.cpp
#include "util/file_copy.h"

namespace zorva {

std::string CopyTargetFolder(const std::string& target)
{
    // Only a backslash separates: "C:\a\b.txt" gives "C:\a", while "a/b.txt" gives an empty
    // folder.
    const size_t slash = target.rfind('\\');
    return slash == std::string::npos ? std::string() : target.substr(0, slash);
}

}  // namespace zorva
