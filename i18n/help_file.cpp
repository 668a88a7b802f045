// i18n/help_file.cpp
#include "i18n/help_file.h"

#include <algorithm>
#include <cctype>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::i18n {

namespace {

bool ContainsIgnoringCase(const std::string& text, const std::string& part)
{
    // The byte goes through `unsigned char` first, since `tolower` is undefined for negative
    // `char` values.
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    std::string a(text.size(), '\0'), b(part.size(), '\0');
    std::transform(text.begin(), text.end(), a.begin(), lower);
    std::transform(part.begin(), part.end(), b.begin(), lower);
    return a.find(b) != std::string::npos;
}

}  // namespace

HelpFile ChooseHelpFile(LanguageFileSystem& files, const std::string& message0)
{
    // Holds at most three names. Example: for "en-scan.chm" they are "en-scan.chm",
    // "en-zorva.chm", then `kWinHelpFileName`.
    std::string candidates[3];
    int count = 0;
    // An empty message 0 contributes no name and has no dash, so only the WinHelp name remains.
    if (!message0.empty()) candidates[count++] = message0;
    const size_t dash = message0.find('-');
    if (dash != std::string::npos) candidates[count++] = message0.substr(0, dash) + "-zorva.chm";
    candidates[count++] = kWinHelpFileName;

    for (int i = 0; i < count; ++i) {
        const std::string path = files.CompletePath(candidates[i]);
        // The first existing candidate wins. HTML help is decided by the candidate's name, not by
        // the completed path.
        if (files.FileExists(path)) return HelpFile{path, ContainsIgnoringCase(candidates[i], ".chm")};
    }
    return HelpFile{};
}

HelpFile ChooseHelpFile()
{
    return ChooseHelpFile(ProcessLanguageFiles(), Message(kMsgHelpFileName));
}

}  // namespace zorva::i18n
