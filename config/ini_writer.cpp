// config/ini_writer.cpp
#include <set>
#include <string>
#include <vector>

#include "config/ini_file.h"
#include "config/ini_key_table.h"
#include "config/ini_tokenizer.h"
#include "config/process_settings.h"
#include "config/settings_platform.h"

namespace zorva::config {
namespace {

constexpr const char kWindowsHeader[] = "[Windows]";
constexpr const char kLineEnd[] = "\r\n";

struct KeptLine {
    std::string text;
    bool isHeader;
};

class IniComposer {
public:
    // Sorts the old file's lines into the [Windows] part and the other part.
    void TakeOldLines(const std::vector<std::string>& lines)
    {
        std::vector<KeptLine>* part = &otherLines_;  // until the first header
        bool inOtherSection = false;
        for (const std::string& original : lines) {
            std::string_view line = WithoutLeadingBlanks(original);
            if (line.empty())
                continue;
            if (line[0] == ';') {
                part->push_back({original, false});
            } else if (IsWindowsHeader(line)) {
                part = &windowsLines_;  // the header is written anew
                inOtherSection = false;
            } else if (IsSectionHeader(line)) {
                part = &otherLines_;
                inOtherSection = true;
                part->push_back({original, true});
            } else if (inOtherSection) {
                part->push_back({original, false});
            } else {
                const IniKeyDescriptor* key = FindIniKeyByPrefix(line);
                if (!key || !written_.insert(key).second)
                    continue;  // unknown keys and repeated keys disappear
                std::string rewritten;
                if (Compose(*key, &rewritten))
                    part->push_back({rewritten, false});
            }
        }
    }

    // Appends every key that the old file did not hold, in table order.
    void AddMissingKeys()
    {
        for (const IniKeyDescriptor* key = kIniKeys; key->name; ++key) {
            if (written_.count(key))
                continue;
            written_.insert(key);
            std::string line;
            if (Compose(*key, &line))
                windowsLines_.push_back({line, false});
        }
    }

    std::string Text() const
    {
        std::string text = std::string(kWindowsHeader) + kLineEnd;
        for (const std::vector<KeptLine>* part : {&windowsLines_, &otherLines_}) {
            for (const KeptLine& line : *part) {
                if (line.isHeader)
                    text += kLineEnd;
                text += line.text + kLineEnd;
            }
        }
        return text;
    }

private:
    static std::string_view WithoutLeadingBlanks(std::string_view line)
    {
        size_t start = line.find_first_not_of(" \t\a");
        return start == std::string_view::npos ? std::string_view() : line.substr(start);
    }

    // Headers as the reader sees them (IsIniSectionHeader): were the writer
    // to take a header the reader does not (or the other way round), the
    // reader would take another program's lines as its own after a save, and
    // list values would pile up with every save.
    static bool IsSectionHeader(std::string_view line)
    {
        IniLineTokens tokens;
        TokenizeIniLine(line, &tokens);
        return IsIniSectionHeader(tokens);
    }

    // "[Windows]  ; ours" counts too: a second [Windows] section kept behind
    // the rewritten one would shadow the saved values at the next reading.
    static bool IsWindowsHeader(std::string_view line)
    {
        IniLineTokens tokens;
        TokenizeIniLine(line, &tokens);
        return IsIniSection(tokens, kWindowsHeader);
    }

    // "Key = " plus the writer's value; false when the writer suppressed the key.
    static bool Compose(const IniKeyDescriptor& key, std::string* line)
    {
        *line = std::string(key.name) + " = ";
        key.write(*line);
        return !line->empty();
    }

    std::vector<KeptLine> windowsLines_;
    std::vector<KeptLine> otherLines_;
    std::set<const IniKeyDescriptor*> written_;
};

}  // namespace

int WriteIniFile(ZorvaMainSettings* record, ProcessSettings* settings)
{
    SetIniRecord(record);
    SetIniSettings(settings);
    IniComposer composer;
    std::string old;
    if (Platform().ReadWholeFile(RunState().iniPath, &old))
        composer.TakeOldLines(SplitIniLines(old));
    composer.AddMissingKeys();
    bool written = Platform().ReplaceFile(RunState().iniPath, composer.Text());
    SetIniRecord(nullptr);
    SetIniSettings(nullptr);
    return written ? 0 : -1;
}

}  // namespace zorva::config
