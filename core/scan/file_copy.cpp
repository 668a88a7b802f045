// core/scan/file_copy.cpp
#include "core/scan/file_copy.h"

namespace zorva::scan {

// C:\dir\a.exe gives C:\dir. A target with no backslash gives empty, and forward slashes are not
// split.
std::string CopyTargetFolder(const std::string& target)
{
    const size_t slash = target.rfind('\\');
    return slash == std::string::npos ? std::string() : target.substr(0, slash);
}

}  // namespace zorva::scan
