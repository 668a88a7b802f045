// system/registry_cure/cure_diagnostics.cpp
#include "system/registry_cure/cure_diagnostics.h"

namespace zorva::registry_cure {
namespace {

using namespace startup;

// Codes whose place is a value (the rest change keys or other things).
bool ChangesAValue(uint32_t code)
{
    // These ranges depend on the codes' numeric order, the same order as the names table in
    // CureCodeName: WAK_clear_value and WAK_delete_value, then WAK_replace_value through
    // WAK_clear_part_or_default.
    return code <= WAK_delete_value || (code >= WAK_replace_value && code <= WAK_clear_part_or_default) ||
           code == WAK_restore_startup_folder || code == WAK_replace_server_dll;
}

// nullptr for a code with no action text (such as WAK_restore_startup_folder or
// WAK_replace_server_dll), and LogJournalEntry then writes no Action line. The newline after "LSP
// fix:" becomes a space in CureLogLine and is trimmed away.
const char* ActionOf(uint32_t code)
{
    switch (code) {
    case WAK_clear_value:
        return "Clear value";
    case WAK_delete_value:
        return "Delete value";
    case WAK_delete_key:
    case WAK_delete_special:
        return "Delete key";
    case WAK_replace_value:
        return "Replace value";
    case WAK_clear_part:
        return "Clear part of value";
    case WAK_clear_part_or_replace:
        return "Clear part of value or replace value";
    case WAK_LSP_fix:
        return "LSP fix:\n";
    default:
        return nullptr;
    }
}

// A string is logged with its text, a DWORD with its number (empty when the data cannot be read as
// one), binary data only by its size, and any other type only by its type number.
void LogOldValue(const CureLog& log, const RegistryValue& value)
{
    switch (value.type) {
    case kRegSz:
    case kRegExpandSz:
        log("type", "REG_SZ | REG_EXPAND_SZ ");
        log("old data", RegistryValueText(value));
        break;
    case kRegBinary:
        log("type", "REG_BINARY");
        log("old data size", std::to_string(value.data.size()));
        break;
    case kRegDword: {
        uint32_t number = 0;
        log("type", "REG_DWORD");
        log("old data", RegistryValueDword(value, &number) ? std::to_string(number) : std::string());
        break;
    }
    default:
        log("type", std::to_string(value.type));
        break;
    }
}

}  // namespace

const char* CureCodeName(uint32_t code)
{
    static const char* const kNames[] = {
        "WAK_clear_value", "WAK_delete_value",          "WAK_restore_startup_folder",
        "WAK_delete_key",  "WAK_delete_special",        "WAK_replace_value",
        "WAK_clear_part",  "WAK_clear_part_or_replace", "WAK_clear_part_or_default",
        "WAK_LSP_fix",     "WAK_replace_server_dll",
    };
    // The table is indexed by code, so it must follow the codes' order; a code past its end gives
    // "".
    return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : "";
}

std::string RootKeyName(RegistryKey hive)
{
    switch (hive) {
    case kClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case kCurrentUser:
        return "HKEY_CURRENT_USER";
    case kLocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case kUsers:
        return "HKEY_USERS";
    // Any other root is shown as a loaded hive under HKEY_USERS.
    default:
        return "HKEY_USERS\\(loaded hive)";
    }
}

std::string KeyText(RegistryKey hive, const std::string& keyPath)
{
    return RootKeyName(hive) + "\\" + KeyPathBelowHive(keyPath);
}

std::string PlaceOf(const CureRecord& reference)
{
    // WAK_delete_special names its alternate key path and no value. A value code adds the value
    // name in brackets, with "(default)" for the unnamed value, as in "...\Run [(default)]".
    if (reference.cure == WAK_delete_special)
        return KeyText(reference.hive, reference.alternateKeyPath);
    std::string place = KeyText(reference.hive, reference.keyPath);
    if (ChangesAValue(reference.cure))
        place += " [" + (reference.valueName.empty() ? std::string("(default)") : reference.valueName) + "]";
    return place;
}

std::string CureLogLine(const std::string& label, const std::string& text)
{
    std::string line = "{DBG: registry cure} " + label;
    // A space goes between label and text only when the label does not already end in one: label
    // "Action" with text "LSP fix:\n" gives "{DBG: registry cure} Action LSP fix:" followed by a
    // newline.
    if (!label.empty() && label.back() != ' ' && !text.empty())
        line += ' ';
    for (const char c : text)
        line += c == '\n' || c == '\r' ? ' ' : c;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line + "\n";
}

void LogJournalEntry(const CureLog& log, const CureJournalEntry& entry)
{
    if (!log)
        return;
    const CureRecord& reference = entry.reference;
    if (const char* action = ActionOf(reference.cure))
        log("Action", action);
    log("Key: ",
        KeyText(reference.hive, reference.cure == WAK_delete_special ? reference.alternateKeyPath : reference.keyPath));
    // Narrower than ChangesAValue: WAK_clear_part_or_default, WAK_restore_startup_folder and
    // WAK_replace_server_dll log only their key, with no value lines.
    const bool valueCode = reference.cure <= WAK_delete_value ||
                           (reference.cure >= WAK_replace_value && reference.cure <= WAK_clear_part_or_replace);
    if (!valueCode)
        return;
    log("value", reference.valueName);
    // The old data is logged only when the entry holds a ValueSnapshot; otherwise the log goes
    // straight from the value name to the new value.
    if (const auto* snapshot = std::get_if<ValueSnapshot>(&entry.snapshot))
        LogOldValue(log, snapshot->value);
    log("new value", reference.newValue);
}

}  // namespace zorva::registry_cure
