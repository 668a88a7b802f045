// config/ini_reader.cpp
#include <string>
#include <vector>

#include "config/ini_file.h"
#include "config/ini_key_table.h"
#include "config/ini_tokenizer.h"
#include "config/invalid_lines.h"
#include "config/process_settings.h"
#include "config/settings_limits.h"
#include "config/settings_platform.h"

namespace zorva::config {
namespace {

// True when the line is accepted: a known key, a token count within the
// key's bounds, and a value its reader takes.
bool ReadKeyLine(const IniLineTokens& line)
{
    if (line.overflow)
        return false;  // more tokens than a line may carry: refuse rather than drop values unseen
    const IniKeyDescriptor* key = FindIniKey(line.tokens[0]);
    if (!key)
        return false;
    int count = static_cast<int>(line.tokens.size());
    if (count < key->minTokens || count > key->maxTokens)
        return false;
    return key->read(line.tokens);
}

void ReadPass(const std::vector<std::string>& lines, const char* wantedSection)
{
    int lineCounter = 0;
    MarkIniListsForReading();
    bool inSection = true;  // lines before the first header belong to every pass
    IniLineTokens tokens;
    for (const std::string& text : lines) {
        if (text.empty())
            continue;
        ++lineCounter;
        std::string kept = text.substr(0, kMaxReportedLine);
        TokenizeIniLine(text, &tokens);
        if (tokens.tokens.empty() && !tokens.overflow)
            continue;  // blanks or a comment
        if (IsIniSectionHeader(tokens)) {
            inSection = IsIniSection(tokens, wantedSection);
            continue;
        }
        if (!inSection)
            continue;
        if (!ReadKeyLine(tokens))
            AddInvalidLine(lineCounter, kept);
    }
}

}  // namespace

int ReadIniFile(ZorvaMainSettings* record, ProcessSettings* settings)
{
    if (!RunState().readIniFile)
        return 0;
    std::string bytes;
    if (!Platform().ReadWholeFile(RunState().iniPath, &bytes))
        return -1;
    SetIniRecord(record);
    SetIniSettings(settings);
    InvalidLineList().Clear();
    std::vector<std::string> lines = SplitIniLines(bytes);
    ReadPass(lines, "[Common]");
    InvalidLineList().Clear();  // invalid lines of [Common] are not reported
    ReadPass(lines, "[Windows]");
    SetIniRecord(nullptr);
    SetIniSettings(nullptr);
    return InvalidLineList().Count();
}

}  // namespace zorva::config
