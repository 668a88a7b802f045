// system/profiles/profile_environment.cpp
#include "system/profiles/profile_environment.h"

#include <set>

namespace zorva::profiles {

namespace {

// References expanded in one text; a text made to be expanded without end stops here.
constexpr size_t kMaxReferences = 64;

std::string ValueOf(const std::string& name, Environment& environment, const std::string& profileDirectory,
                    const std::function<std::string(const std::string&)>& processValue, std::set<std::string>& chain);

// Copies the text up to each %...% pair and puts the variable's value in place of the pair; an
// empty name or an empty value keeps the pair as written, so "a%X%b" with X unknown stays "a%X%b".
std::string Expand(const std::string& text, Environment& environment, const std::string& profileDirectory,
                   const std::function<std::string(const std::string&)>& processValue, std::set<std::string>& chain)
{
    std::string result;
    size_t at = 0;
    size_t references = 0;
    while (at < text.size()) {
        const size_t open = text.find('%', at);
        const size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
        // A lone '%' with no closing one, or the 65th reference in this text, ends the scan and
        // the rest is copied unexpanded.
        if (close == std::string::npos || references++ >= kMaxReferences) {
            result += text.substr(at);
            break;
        }
        result += text.substr(at, open - at);
        const std::string name = text.substr(open + 1, close - open - 1);
        std::string value;
        if (!name.empty())
            value = ValueOf(name, environment, profileDirectory, processValue, chain);
        result += value.empty() ? text.substr(open, close - open + 1) : value;
        // Scanning resumes after the closing '%', so "%%" is read as an empty name and kept as
        // "%%", not taken as a new opening.
        at = close + 1;
    }
    return result;
}

std::string ValueOf(const std::string& name, Environment& environment, const std::string& profileDirectory,
                    const std::function<std::string(const std::string&)>& processValue, std::set<std::string>& chain)
{
    // The chain holds the lowercased names being expanded. Meeting one again gives the process's
    // value instead of recursing: with A="%B%" and B="%A%", "%A%" expands B, which meets A again
    // and takes the process's A.
    const std::string key = LowerAscii(name);
    if (chain.count(key))
        return processValue(name);
    std::string value;
    const auto it = environment.find(name);
    if (it != environment.end()) {
        value = it->second;
    } else if (key == "userprofile") {
        value = profileDirectory;
        // Stored so that later lookups of the name find it in the map.
        environment[name] = value;
    } else {
        value = processValue(name);
        // An unknown name is not stored, so each later reference asks the process again.
        if (!value.empty())
            environment[name] = value;
    }
    // Only a value that begins with '%' is expanded further; a reference later in a stored value
    // is returned as it stands.
    if (!value.empty() && value.front() == '%') {
        chain.insert(key);
        value = Expand(value, environment, profileDirectory, processValue, chain);
        // Removed after use, so another reference to the same name elsewhere in the text expands
        // normally.
        chain.erase(key);
    }
    return value;
}

}  // namespace

std::string ExpandForProfile(const std::string& text, Environment& environment, const std::string& profileDirectory,
                             const std::function<std::string(const std::string& name)>& processValue)
{
    std::set<std::string> chain;
    return Expand(text, environment, profileDirectory, processValue, chain);
}

std::string SidText(const uint8_t authority[6], const std::vector<uint32_t>& subAuthorities)
{
    // Packs the six authority bytes, most significant first, into one number: bytes 0,0,0,0,0,5
    // give 5, so the text begins "S-1-5".
    unsigned long long value = 0;
    for (int i = 0; i < 6; ++i)
        value = value << 8 | authority[i];
    std::string text = "S-1-" + std::to_string(value);
    for (uint32_t sub : subAuthorities)
        text += "-" + std::to_string(sub);
    return text;
}

}  // namespace zorva::profiles
