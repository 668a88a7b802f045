// util/quarantine_names.cpp
#include "util/quarantine_names.h"

#include "common/path_rules.h"

namespace zorva {

bool MakeNameUnique(std::string* name, const std::function<bool(const std::string& path)>& exists)
{
    constexpr size_t kPaddedBaseLength = 8;
    // A free name is kept as it is, so a target that does not yet exist is never renamed.
    if (!exists(*name))
        return true;
    const size_t start = name->size() - FileNameOf(*name).size();
    const size_t dot = ExtensionDotOf(*name);
    const std::string folder = name->substr(0, start);
    // The base runs from the file name's start to the extension dot, or to the end when there is
    // none; the extension keeps its dot.
    std::string base = name->substr(start, (dot == std::string::npos ? name->size() : dot) - start);
    const std::string extension = dot == std::string::npos ? std::string() : name->substr(dot);
    // "a.txt" becomes base "a_______", so the first candidates are "a______0.txt" to
    // "a______9.txt".
    if (base.size() < kPaddedBaseLength)
        base.append(kPaddedBaseLength - base.size(), '_');

    // Each position gets ten tries, so a base of n characters gives at most 10n candidates; the
    // base's own characters are overwritten from the end.
    for (size_t fromEnd = 1; fromEnd <= base.size(); ++fromEnd) {
        const size_t at = base.size() - fromEnd;
        for (char digit = '0'; digit <= '9'; ++digit) {
            // After position 7 ends at '9', position 6 runs, giving "a_____09.txt", "a_____19.txt"
            // and so on.
            base[at] = digit;
            const std::string candidate = folder + base + extension;
            if (!exists(candidate)) {
                *name = candidate;
                return true;
            }
        }
        // This position stays '9' while the one before it runs.
    }
    // `*name` is still the original here, since it is assigned only on success.
    return false;
}

std::string DescriptionLine(const std::string& targetName, const std::string& sourcePath)
{
    constexpr size_t kPlainWidth = 12;
    // "file.com" has 8 characters, so it gets 4 blanks and the source path starts in column 14; a
    // 13-character name or "my file" is quoted instead.
    if (targetName.size() <= kPlainWidth && targetName.find(' ') == std::string::npos) {
        std::string padded = targetName;
        padded.append(kPlainWidth - targetName.size(), ' ');
        return padded + " " + sourcePath + "\n";
    }
    return "\"" + targetName + "\" " + sourcePath + "\n";
}

}  // namespace zorva
