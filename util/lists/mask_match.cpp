// util/lists/mask_match.cpp
#include "util/lists/mask_match.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "common/text_case.h"

namespace {

bool SameUpperCase(char left, char right)
{
    return std::toupper(static_cast<unsigned char>(left)) == std::toupper(static_cast<unsigned char>(right));
}

// The walk matcher over lower-cased texts. Rule 3 tries occurrences one after
// the other, which is exponential in the number of stars on hostile input;
// the memo of failed (mask, name) positions keeps it quadratic without
// changing which names match.
class WalkMatcher {
public:
    WalkMatcher(const std::string& mask, const std::string& name) : mask_(mask), name_(name) {}

    bool Match(size_t m, size_t n)
    {
        uint64_t state = (static_cast<uint64_t>(m) << 32) | static_cast<uint64_t>(n);
        if (failed_.count(state))
            return false;
        bool matched = MatchFrom(m, n);
        if (!matched)
            failed_.insert(state);
        return matched;
    }

private:
    bool MatchFrom(size_t m, size_t n)
    {
        while (m < mask_.size()) {
            char c = mask_[m];
            if (c == '?') {
                if (n >= name_.size())
                    return false;
                ++m;
                ++n;
            } else if (c == '*') {
                size_t rest = mask_.size() - (m + 1);
                if (rest == 0 || (rest == 2 && mask_.compare(m + 1, 2, ".*") == 0))
                    return true;
                char next = mask_[m + 1];
                for (size_t at = name_.find(next, n); at != std::string::npos; at = name_.find(next, at + 1)) {
                    if (Match(m + 1, at))
                        return true;
                }
                return false;
            } else {
                if (n >= name_.size() || name_[n] != c)
                    return false;
                ++m;
                ++n;
            }
        }
        return n == name_.size();
    }

    const std::string& mask_;
    const std::string& name_;
    std::unordered_set<uint64_t> failed_;  // only the states visited
};

}  // namespace

bool WildMaskMatches(std::string_view mask, std::string_view name)
{
    // Backtracking to the last star only is enough: a later star can absorb
    // whatever an earlier one would have, so this decides exactly what the
    // recursive "every suffix, shortest run first" rule decides.
    size_t m = 0;
    size_t n = 0;
    size_t starMask = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || SameUpperCase(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool WalkMaskMatches(std::string_view mask, std::string_view name)
{
    const std::string lowerMask = zorva::LowerAnsi(std::string(mask));
    const std::string lowerName = zorva::LowerAnsi(std::string(name));
    WalkMatcher matcher(lowerMask, lowerName);
    return matcher.Match(0, 0);
}
