// system/registry_cure/reference_repair.cpp
#include "system/registry_cure/reference_repair.h"

#include <vector>

#include "common/text_case.h"
#include "system/registry_cure/key_for_writing.h"
#include "system/registry_cure/key_tree.h"
#include "system/registry_cure/list_value.h"

namespace zorva::registry_cure {
namespace {

using namespace startup;

// Prefix that DefaultUserinit swaps for the platform's system directory instead of leaving it to
// environment expansion; sizeof minus one gives its 8 characters without the terminator.
constexpr char kSystemDirectoryVariable[] = "%SYSDIR%";

// Only kFailed yields a reason; any other status from a key that did not open gives "", so the
// repair reports neither a change nor a failure.
std::string WhyNotOpened(RegistryStatus status)
{
    return status == RegistryStatus::kFailed ? "the key refused to be opened for writing" : std::string();
}

// kMissing means the key vanished after it was opened; every other status that is not kDone is
// reported as a refused write.
std::string WhyNotWritten(RegistryStatus status)
{
    return status == RegistryStatus::kMissing ? "the key was deleted meanwhile" : "the value could not be written";
}

// Builds registry data for text of the given type. For REG_MULTI_SZ, trailing NULs are stripped
// and two are appended: one ends the last string and one ends the list. For example, "a\0b\0\0"
// becomes "a\0b" and then "a\0b\0\0", and an emptied list becomes just two NULs. Other types get a
// single NUL.
RegistryValue TextValue(uint32_t type, std::string text)
{
    if (type == kRegMultiSz) {
        // A list of strings ends with an empty one.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return {type, text.empty() ? std::string(2, '\0') : text + std::string(2, '\0')};
    }
    return {type, text + '\0'};
}

// Sets the value in one call. Only kDone marks the result changed and carries `written` for the
// log and journal; otherwise changed stays false and failure holds the reason.
RepairResult Write(StartupRegistry& registry, const KeyForWriting& key, const std::string& name,
                   const RegistryValue& value, std::string written)
{
    RepairResult result;
    const RegistryStatus status = registry.SetValue(key.Key(), name, value);
    if (status == RegistryStatus::kDone) {
        result.changed = true;
        result.written = std::move(written);
    } else {
        result.failure = WhyNotWritten(status);
    }
    return result;
}

// Code 0: the value, where it exists, becomes an empty string of its own type.
RepairResult ClearValue(StartupRegistry& registry, const CureRecord& reference)
{
    KeyForWriting key(registry, reference.hive, reference.keyPath);
    RegistryValue value;
    if (!key.IsOpen())
        return {false, {}, WhyNotOpened(key.Status())};
    // A missing value is neither a change nor a failure, and it is not created.
    if (!registry.QueryValue(key.Key(), reference.valueName, &value))
        return {};
    // The value keeps its own type and its data becomes one NUL byte; written stays "", so the log
    // shows an empty text.
    return Write(registry, key, reference.valueName, RegistryValue{value.type, std::string(1, '\0')}, "");
}

// Code 1.
RepairResult DeleteValue(StartupRegistry& registry, const CureRecord& reference)
{
    KeyForWriting key(registry, reference.hive, reference.keyPath);
    RegistryValue value;
    if (!key.IsOpen())
        return {false, {}, WhyNotOpened(key.Status())};
    if (!registry.QueryValue(key.Key(), reference.valueName, &value))
        return {};
    const RegistryStatus status = registry.DeleteValue(key.Key(), reference.valueName);
    if (status == RegistryStatus::kDone)
        return {true, {}, {}};
    // A vanished key and a refused deletion are both failures, with different reasons.
    return {false, {}, status == RegistryStatus::kMissing ? "the key was deleted meanwhile" : "refused"};
}

// Code 2: a startup folder that lies outside the Programs folder was
// redirected; its value becomes empty, and Windows falls back to its own.
RepairResult RestoreStartupFolder(StartupRegistry& registry, const CureRecord& reference)
{
    KeyForWriting key(registry, reference.hive, reference.keyPath);
    if (!key.IsOpen())
        return {false, {}, WhyNotOpened(key.Status())};
    RegistryValue startupFolder;
    RegistryValue programs;
    // Here newValue names a second value in the same key, the Programs folder, rather than text to
    // write; if either value is absent, nothing is done.
    if (!registry.QueryValue(key.Key(), reference.valueName, &startupFolder) ||
        !registry.QueryValue(key.Key(), reference.newValue, &programs))
        return {};
    // Both texts are lowered, so the containment test ignores case. A startup folder whose text
    // contains the Programs text is left alone; an empty Programs text is found in any folder, so
    // nothing is written then.
    const std::string inside = LowerAnsi(RegistryValueText(programs));
    if (LowerAnsi(RegistryValueText(startupFolder)).find(inside) != std::string::npos)
        return {};
    // The empty text takes the reference's recorded type, not the type just read.
    return Write(registry, key, reference.valueName, TextValue(reference.valueType, ""), "");
}

// Codes 3 and 4: the key with everything below it. A path without a
// backslash names a root's direct child only through a leading backslash
// (a class key), so a bare name is left alone.
RepairResult DeleteKey(StartupRegistry& registry, RegistryKey hive, const std::string& keyPath)
{
    // Splits at the last backslash into parent and child: "A\\B\\c" opens "A\\B" and deletes "c".
    // A trailing backslash leaves an empty child, so nothing is done.
    const size_t slash = keyPath.rfind('\\');
    if (slash == std::string::npos || slash + 1 == keyPath.size())
        return {};
    KeyForWriting parent(registry, hive, KeyPathBelowHive(keyPath.substr(0, slash)));
    if (!parent.IsOpen())
        return {false, {}, WhyNotOpened(parent.Status())};
    std::vector<std::string> refused;
    // DeleteKeyTree collects into `refused` the keys it could not delete.
    const RegistryStatus status = DeleteKeyTree(registry, parent.Key(), keyPath.substr(slash + 1), &refused);
    if (status == RegistryStatus::kDone)
        return {true, {}, {}};
    // A tree that is already gone is neither a change nor a failure.
    if (status == RegistryStatus::kMissing)
        return {};
    std::string why = "kept, not deleted:";
    for (const std::string& key : refused)
        why += " " + key;
    // Part of the tree may be gone: the entry's snapshot covers it.
    return {true, {}, why};
}

// Code 5: a hijacked value gets its own value back.
RepairResult ReplaceValue(StartupRegistry& registry, const CureRecord& reference)
{
    KeyForWriting key(registry, reference.hive, reference.keyPath);
    if (!key.IsOpen())
        return {false, {}, WhyNotOpened(key.Status())};
    RegistryValue value;
    if (!registry.QueryValue(key.Key(), reference.valueName, &value))
        return {};
    // The existing value's type is kept; the new data is the reference's text plus one NUL.
    const RegistryValue replaced{value.type, reference.newValue + '\0'};
    // Data that already matches means the value is restored: no write and no change.
    if (value.data == replaced.data)
        return {};
    return Write(registry, key, reference.valueName, replaced, reference.newValue);
}

// A case-insensitive "%SYSDIR%" prefix is replaced by the system directory, so "%SYSDIR%\\x.exe"
// becomes "<system dir>\\x.exe". Without the prefix, or when SystemDirectory fails, the whole text
// goes through environment expansion instead.
std::string DefaultUserinit(const RepairContext& context, const std::string& value)
{
    std::string systemDirectory;
    if (StartsWithIgnoreCase(value, kSystemDirectoryVariable) &&
        context.platform.system->SystemDirectory(&systemDirectory))
        return systemDirectory + value.substr(sizeof kSystemDirectoryVariable - 1);
    return context.platform.files->ExpandEnvironment(value);
}

// Codes 6, 7 and 8: the file leaves a list; an emptied list takes the
// reference's value (7), the system's Userinit (8) or stays empty (6).
RepairResult ClearPart(const RepairContext& context, const CureRecord& reference)
{
    StartupRegistry& registry = *context.platform.registry;
    KeyForWriting key(registry, reference.hive, reference.keyPath);
    if (!key.IsOpen())
        return {false, {}, WhyNotOpened(key.Status())};
    RegistryValue value;
    if (!registry.QueryValue(key.Key(), reference.valueName, &value))
        return {};
    // RemoveFileFromList expects lower-case text, so the list is lowered first, and what gets
    // written is built from that lowered copy.
    const ListRemoval removal =
        RemoveFileFromList(LowerAnsi(RegistryValueText(value)), context.filePath, context.candidates);
    // A list that does not name the cured file is left untouched.
    if (!removal.removed)
        return {};
    std::string text = removal.text;
    // Text with nothing but NULs counts as emptied. Code 7 writes the reference's value, code 8
    // the expanded Userinit, and code 6 keeps the empty text.
    if (text.find_first_not_of('\0') == std::string::npos) {
        if (reference.cure == WAK_clear_part_or_replace)
            text = reference.newValue;
        else if (reference.cure == WAK_clear_part_or_default)
            text = DefaultUserinit(context, reference.newValue);
    }
    // The value keeps its own type; `text` is also passed as written, and Apply stores it as the
    // journal entry's newValue.
    return Write(registry, key, reference.valueName, TextValue(value.type, text), text);
}

// Code 10: one "name=file,..." item inside a value names the file; the
// item's file becomes the reference's value, the rest of the value stays.
RepairResult ReplaceServerDll(const RepairContext& context, const CureRecord& reference)
{
    // valueName packs "value|item": "V|name" reads value "V" and looks for "name" inside it. An
    // empty replacement does nothing.
    const size_t bar = reference.valueName.find('|');
    if (bar == std::string::npos || reference.newValue.empty())
        return {};
    const std::string valueName = reference.valueName.substr(0, bar);
    const std::string item = reference.valueName.substr(bar + 1);
    StartupRegistry& registry = *context.platform.registry;
    KeyForWriting key(registry, reference.hive, reference.keyPath);
    if (!key.IsOpen())
        return {false, {}, WhyNotOpened(key.Status())};
    RegistryValue value;
    if (!registry.QueryValue(key.Key(), valueName, &value))
        return {};
    const std::string text = RegistryValueText(value);
    // The item is found as a plain, case-sensitive substring (its first occurrence), and then the
    // first '=' after it is located.
    const size_t itemAt = text.find(item);
    const size_t equals = itemAt == std::string::npos ? std::string::npos : text.find('=', itemAt + item.size());
    if (equals == std::string::npos)
        return {};
    const size_t comma = text.find(',', equals + 1);
    // The file runs from after '=' to the next comma or the end. For "name=c:\\f.dll,1", equals is
    // 4, comma is 13 and length is 8, giving "c:\\f.dll".
    const size_t length = comma == std::string::npos ? text.size() - equals - 1 : comma - equals - 1;
    // The part is replaced only when it resolves to the cured file; the type and the rest of the
    // data stay.
    if (context.candidates.FileOf(text.substr(equals + 1, length)) != context.filePath)
        return {};
    RegistryValue replaced = value;
    replaced.data.replace(equals + 1, length, reference.newValue);
    return Write(registry, key, valueName, replaced, reference.newValue);
}

}  // namespace

// Dispatches on the cure code. Code 4 deletes the alternate key path and code 3 the key path;
// unknown codes change nothing.
RepairResult ApplyReference(const RepairContext& context, const CureRecord& reference)
{
    StartupRegistry& registry = *context.platform.registry;
    switch (reference.cure) {
    case WAK_clear_value:
        return ClearValue(registry, reference);
    case WAK_delete_value:
        return DeleteValue(registry, reference);
    case WAK_restore_startup_folder:
        return RestoreStartupFolder(registry, reference);
    case WAK_delete_key:
        return DeleteKey(registry, reference.hive, reference.keyPath);
    case WAK_delete_special:
        return DeleteKey(registry, reference.hive, reference.alternateKeyPath);
    case WAK_replace_value:
        return ReplaceValue(registry, reference);
    case WAK_clear_part:
    case WAK_clear_part_or_replace:
    case WAK_clear_part_or_default:
        return ClearPart(context, reference);
    case WAK_LSP_fix:
        return RemoveWinsockProviders(context);
    case WAK_replace_server_dll:
        return ReplaceServerDll(context, reference);
    default:
        return {};
    }
}

}  // namespace zorva::registry_cure
