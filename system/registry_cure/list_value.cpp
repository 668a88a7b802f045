// system/registry_cure/list_value.cpp
#include "system/registry_cure/list_value.h"

#include <vector>

#include "system/startup_catalogue/startup_limits.h"
#include "system/startup_catalogue/startup_paths.h"

namespace zorva::registry_cure {

ListRemoval RemoveFileFromList(std::string_view text, const std::string& removedPath,
                               const startup::StartupCandidate& candidates)
{
    const std::vector<std::string_view> tokens = startup::StartupTokens(text);
    ListRemoval removal;
    bool dropping = false;
    size_t startsTried = 0;
    size_t at = 0;
    while (at < tokens.size()) {
        // Past the starts path extraction tries, tokens are kept or dropped as they come.
        if (startsTried++ < startup::kMaxCommandLineTokens) {
            std::string candidate;
            std::string found;
            size_t end = at;
            for (; end < tokens.size() && end - at < startup::kMaxCandidateTokens; ++end) {
                if (tokens[end].front() == '\0' || candidate.size() + tokens[end].size() > startup::kMaxCandidateLength)
                    break;
                candidate += tokens[end];
                found = candidates.FileOf(candidate);
                if (!found.empty())
                    break;
            }
            if (!found.empty() && found == removedPath) {
                removal.removed = true;
                dropping = true;
                ++at;
                continue;
            }
            if (!found.empty()) {
                for (size_t kept = at; kept <= end; ++kept)
                    removal.text += tokens[kept];
                dropping = false;
                at = end + 1;
                continue;
            }
        }
        if (!dropping)
            removal.text += tokens[at];
        ++at;
    }
    // Blanks that stood between the removed file and its neighbours (before
    // a quoted path, or after the last file) are left at the ends.
    if (removal.removed) {
        removal.text.erase(0, removal.text.find_first_not_of(' '));
        removal.text.erase(removal.text.find_last_not_of(' ') + 1);
    }
    return removal;
}

}  // namespace zorva::registry_cure
