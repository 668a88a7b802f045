// core/actions/action_names.cpp
#include "core/actions/action_names.h"

#include "common/path_rules.h"

namespace zorva::actions {
namespace {

constexpr size_t kRenamedPositions = 3;

}  // namespace

std::string RenamedName(const std::string& path, const std::string& pattern)
{
    const size_t dot = ExtensionDotOf(path);
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);

    std::string renamed;
    size_t position = 0;
    for (; position < kRenamedPositions && position < pattern.size(); ++position) {
        const bool has = position < extension.size();
        if (pattern[position] != '?')
            renamed += pattern[position];
        else if (has)
            renamed += extension[position];
        else
            break;
    }
    // A pattern shorter than three keeps the rest of the extension: "a.html" with "v" stops at
    // position 1, appends "tml" and gives "a.vtml".
    if (position == kRenamedPositions || position == pattern.size()) {
        // The pattern ran out (or covered its three positions): the rest of
        // the extension stays.
        if (position < extension.size())
            renamed += extension.substr(position);
    }
    return renamed.empty() ? stem : stem + "." + renamed;
}

}  // namespace zorva::actions
