// core/actions/action_names.cpp
#include "core/actions/action_names.h"

#include "common/path_rules.h"

namespace zorva::actions {
namespace {

constexpr size_t kRenamedPositions = 3;
constexpr size_t kPaddedBaseLength = 8;

size_t FileNameStart(const std::string& path)
{
    return path.size() - FileNameOf(path).size();
}

// The position of the extension's dot in the file name part, or npos.
size_t ExtensionDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos || dot < FileNameStart(path) ? std::string::npos : dot;
}

}  // namespace

std::string RenamedName(const std::string& path, const std::string& pattern)
{
    const size_t dot = ExtensionDot(path);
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
    if (position == kRenamedPositions || position == pattern.size()) {
        // The pattern ran out (or covered its three positions): the rest of
        // the extension stays.
        if (position < extension.size())
            renamed += extension.substr(position);
    }
    return renamed.empty() ? stem : stem + "." + renamed;
}

bool MakeNameUnique(std::string* name, const std::function<bool(const std::string& path)>& exists)
{
    if (!exists(*name))
        return true;
    const size_t start = FileNameStart(*name);
    const size_t dot = ExtensionDot(*name);
    const std::string folder = name->substr(0, start);
    std::string base = name->substr(start, (dot == std::string::npos ? name->size() : dot) - start);
    const std::string extension = dot == std::string::npos ? std::string() : name->substr(dot);
    if (base.size() < kPaddedBaseLength)
        base.append(kPaddedBaseLength - base.size(), '_');

    for (size_t fromEnd = 1; fromEnd <= base.size(); ++fromEnd) {
        const size_t at = base.size() - fromEnd;
        for (char digit = '0'; digit <= '9'; ++digit) {
            base[at] = digit;
            const std::string candidate = folder + base + extension;
            if (!exists(candidate)) {
                *name = candidate;
                return true;
            }
        }
        // This position stays '9' while the one before it runs.
    }
    return false;
}

std::string DescriptionLine(const std::string& targetName, const std::string& sourcePath)
{
    constexpr size_t kPlainWidth = 12;
    if (targetName.size() <= kPlainWidth && targetName.find(' ') == std::string::npos) {
        std::string padded = targetName;
        padded.append(kPlainWidth - targetName.size(), ' ');
        return padded + " " + sourcePath + "\n";
    }
    return "\"" + targetName + "\" " + sourcePath + "\n";
}

}  // namespace zorva::actions
