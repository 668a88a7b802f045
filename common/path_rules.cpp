// common/path_rules.cpp
#include "common/path_rules.h"

namespace zorva {

// A drive path such as `c:\x` gives `c:\`. `\\srv\share\dir` gives `\\srv\share\`, and
// `\\srv\share` gains the trailing backslash. `\\srv` alone, or a relative path, gives an empty
// string.
std::string RootOf(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')))
        return path.substr(0, 2) + "\\";
    if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') {
        const size_t server = path.find('\\', 2);
        if (server == std::string::npos)
            return std::string();
        const size_t share = path.find('\\', server + 1);
        return share == std::string::npos ? path + "\\" : path.substr(0, share + 1);
    }
    return std::string();
}

std::string FolderOfPath(const std::string& path)
{
    // Either separator counts. `C:\a\b.txt` gives `C:\a`, and a bare name gives an empty string.
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

std::string_view FileNameOf(std::string_view path)
{
    const size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

// A dot counts only inside the final name. `a.b\c` gives npos, while `d\f.tar.gz` gives the
// position of the last dot.
size_t ExtensionDotOf(std::string_view path)
{
    const size_t nameStart = path.size() - FileNameOf(path).size();
    const size_t dot = path.rfind('.');
    return dot == std::string_view::npos || dot < nameStart ? std::string_view::npos : dot;
}

}  // namespace zorva
