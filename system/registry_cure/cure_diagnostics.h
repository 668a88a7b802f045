// system/registry_cure/cure_diagnostics.h
// What the registry cure tells its log hook: a label and a text per step.
// The labels are fixed (a reader may filter on them): "start Clear
// registry" with the path; per changed reference the name of its cure code
// with the place and what was written; "failed" with the code, the place and
// why, for a change that did not happen or happened only in part; "result of
// CCheckStartup::CureRegistry:" with 1 or 0; "Count of cure keys" with the
// number of changed references; and, per journal entry, its "Action", "Key: ",
// "value", "type", "old data" (or "old data size") and "new value" lines.
// Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "system/registry_cure/cure_journal.h"

namespace zorva::registry_cure {

using CureLog = std::function<void(const std::string& label, const std::string& text)>;

constexpr char kLabelStart[] = "start Clear registry";
constexpr char kLabelResult[] = "result of CCheckStartup::CureRegistry:";
constexpr char kLabelCount[] = "Count of cure keys";
constexpr char kLabelFailed[] = "failed";

// "WAK_clear_value" ... "WAK_replace_server_dll"; "" above 10.
const char* CureCodeName(uint32_t code);
// "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
// "HKEY_USERS"; another user's hive: "HKEY_USERS\(loaded hive)".
std::string RootKeyName(startup::RegistryKey hive);
// The root's name, a backslash and the path (a leading backslash dropped).
std::string KeyText(startup::RegistryKey hive, const std::string& keyPath);
// The place a reference changes: its key (the alternate key for code 4) and,
// for a value, the value's name in brackets ("(default)" for the default value).
std::string PlaceOf(const startup::CureRecord& reference);

// One label and text as a line of the program log, shown under DBG:
// "{DBG: registry cure} " and the label, a blank unless the label ends in
// one, the text with its line breaks made blanks, and a line feed.
std::string CureLogLine(const std::string& label, const std::string& text);

// The lines of one journal entry.
void LogJournalEntry(const CureLog& log, const CureJournalEntry& entry);

}  // namespace zorva::registry_cure
