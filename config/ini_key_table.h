// config/ini_key_table.h
// The table of INI keys. The reader of the file and its writer both walk it:
// its order decides the order in which missing keys are appended and which
// key wins when the writer matches names by prefix. The command line and the
// settings pages set the same values directly.
// Platform-independent.
#pragma once

#include <string>
#include <string_view>

#include "config/ini_tokenizer.h"
#include "config/main_settings.h"
#include "config/process_settings.h"

namespace zorva::config {

struct IniKeyDescriptor {
    const char* name;
    // Takes the line's tokens (the key first); false rejects the line. A
    // rejected line leaves the setting as it was (RebootMode returns to Prompt).
    bool (*read)(const IniTokens& tokens);
    // `line` holds "Key = "; the writer appends the value (lists may add
    // further "Key = " lines, joined by CR LF) or empties `line` to leave the
    // key out of the file.
    void (*write)(std::string& line);
    int minTokens;  // key included
    int maxTokens;
};

// The rows in table order, ended by a row whose name is null.
extern const IniKeyDescriptor kIniKeys[];

// The row of a key (exact, any case); null when unknown.
const IniKeyDescriptor* FindIniKey(std::string_view key);
// The first row whose name begins `line` (any case); null when none does.
const IniKeyDescriptor* FindIniKeyByPrefix(std::string_view line);

// The record that the readers fill and the writers take: the current scan
// settings when null.
void SetIniRecord(ZorvaMainSettings* record);
ZorvaMainSettings& IniRecord();
// The same for the process-wide settings: Settings() when null. The lists of
// VirusBase and the run state are always the process's own.
void SetIniSettings(ProcessSettings* settings);
ProcessSettings& IniSettings();

// Marks the five list keys (FilesTypes, UserMasks, ExcludePaths, ExcludeFiles,
// VirusBase) so that the next line of each clears its list before appending.
void MarkIniListsForReading();

}  // namespace zorva::config
