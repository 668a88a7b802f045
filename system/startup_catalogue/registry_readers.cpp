// system/startup_catalogue/registry_readers.cpp
// The readers of the location table: each row kind, the COM-class
// resolution and the conditions of AnyKey rows.
#include "system/startup_catalogue/check_startup.h"

#include "common/text_case.h"

namespace zorva::startup {

namespace {

// Joins a key and a subkey with one backslash, for example "Run" and "x" give "Run\x".
std::string Join(std::string_view key, const std::string& sub)
{
    return std::string(key) + "\\" + sub;
}

// The key above the marker: the text before it without its final backslash.
std::string ParentOfMarker(const std::string& prefix)
{
    // "A\B\" gives "A\B". A prefix without a trailing backslash, or an empty one, is returned
    // unchanged.
    return !prefix.empty() && prefix.back() == '\\' ? prefix.substr(0, prefix.size() - 1) : prefix;
}

// Replaces only the first occurrence of the marker. Text without the marker comes back as an
// unchanged copy.
std::string ReplaceMarker(std::string_view text, std::string_view marker, const std::string& by)
{
    std::string result(text);
    const size_t at = result.find(marker);
    if (at != std::string::npos)
        result.replace(at, marker.size(), by);
    return result;
}

// The conditions of an AnyKeyConditions row: "name==value" strings.
struct KeyConditions {
    // Set by composite_path: the file name is built from fileName rather than read from the value.
    bool compositePath = false;
    std::string valueName;
    bool hasValueName = false;
    // -2 stands for a type name that is not one of the three listed, so values of the listed types
    // fail the type check.
    int valueType = -1;  // -1: any
    std::vector<std::string> acceptedValues;
    std::string fileName;
    bool hasFileName = false;
};

// Parses a NUL-separated list of "name==value" items that ends at an empty item or at the end of
// the view, for example "value_name==Start\0value==2\0\0". Items without "==" and unknown names
// are ignored. A repeated name overwrites the earlier one, except "value", whose values
// accumulate.
KeyConditions ParseConditions(std::string_view block)
{
    KeyConditions conditions;
    while (!block.empty() && block.front() != '\0') {
        const size_t end = block.find('\0');
        const std::string_view item = block.substr(0, end);
        // A last item with no terminating NUL empties the block, which ends the loop.
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
        const size_t equals = item.find("==");
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = item.substr(0, equals);
        const std::string value(item.substr(equals + 2));
        if (name == "composite_path") {
            conditions.compositePath = value != "0" && !value.empty();
        } else if (name == "value_name") {
            conditions.valueName = value;
            conditions.hasValueName = true;
        } else if (name == "value_type") {
            conditions.valueType = value == "REG_DWORD"       ? int(kRegDword)
                                   : value == "REG_SZ"        ? int(kRegSz)
                                   : value == "REG_EXPAND_SZ" ? int(kRegExpandSz)
                                                              : -2;
        } else if (name == "value") {
            conditions.acceptedValues.push_back(value);
        } else if (name == "file_name") {
            conditions.fileName = value;
            conditions.hasFileName = true;
        }
    }
    return conditions;
}

}  // namespace

// Fails, leaving *text untouched, only when the value cannot be queried. A value of a non-text
// type still succeeds, with empty text.
bool CCheckStartup::QueryText(RegistryKey key, const std::string& valueName, std::string* text)
{
    RegistryValue value;
    if (!platform_.registry->QueryValue(key, valueName, &value))
        return false;
    *text = RegistryValueText(value);
    return true;
}

// The reference points at the key and value where the file was found. newValue is filled from the
// row's default only for the four codes that write a value.
CureRecord CCheckStartup::ReferenceOf(const StartupLocation& row, RegistryKey hive, std::string keyPath,
                                      std::string valueName) const
{
    CureRecord origin;
    origin.hive = hive;
    origin.keyPath = std::move(keyPath);
    origin.valueName = std::move(valueName);
    origin.cure = row.cure;
    if (row.cure == WAK_replace_value || row.cure == WAK_clear_part_or_replace ||
        row.cure == WAK_clear_part_or_default || row.cure == WAK_replace_server_dll)
        origin.newValue = std::string(row.defaultValue);
    return origin;
}

// Sends the row to the reader for its kind. An Unknown row reads nothing.
void CCheckStartup::ReadLocation(const StartupLocation& row, RegistryKey hive)
{
    switch (ReaderKindOf(row)) {
    // A single named value of a single key, with the reference pointing at that value.
    case ReaderKind::NamedValue: {
        OpenedKey key(*platform_.registry, hive, std::string(row.keyPath));
        std::string text;
        if (key.IsOpen() && QueryText(key.Key(), std::string(row.valueName), &text))
            AddText(text, ReferenceOf(row, hive, std::string(row.keyPath), std::string(row.valueName)));
        break;
    }
    case ReaderKind::AllValues:
    case ReaderKind::AllValuesClsidData:
    case ReaderKind::AllValuesClsidName:
        ReadValues(row, hive);
        break;
    case ReaderKind::SubkeyValue:
    case ReaderKind::SubkeyValueClsid:
    case ReaderKind::SubkeyClsid:
    case ReaderKind::SubkeyFile:
        ReadSubkeys(row, hive);
        break;
    case ReaderKind::AnyKeyTemplate:
        ReadAnyKeyTemplate(row, hive);
        break;
    case ReaderKind::AnyKeyConditions:
        ReadAnyKeyConditions(row, hive);
        break;
    case ReaderKind::ExtensionAssociation:
        ReadExtensionAssociation(row, hive);
        break;
    case ReaderKind::ValueItem:
        ReadValueItem(row, hive);
        break;
    case ReaderKind::Unknown:
        break;
    }
}

// Walks every value of the row's key. AllValues treats the data as the file. AllValuesClsidData
// treats the data as a class id, and AllValuesClsidName treats the value's name as one. Each
// reference names the value it came from.
void CCheckStartup::ReadValues(const StartupLocation& row, RegistryKey hive)
{
    OpenedKey key(*platform_.registry, hive, std::string(row.keyPath));
    if (!key.IsOpen())
        return;
    const ReaderKind kind = ReaderKindOf(row);
    std::string name;
    RegistryValue value;
    // Enumeration stops at the first index the registry refuses.
    for (uint32_t index = 0; platform_.registry->EnumValue(key.Key(), index, &name, &value); ++index) {
        const CureRecord origin = ReferenceOf(row, hive, std::string(row.keyPath), name);
        if (kind == ReaderKind::AllValues)
            AddText(RegistryValueText(value), origin);
        else if (kind == ReaderKind::AllValuesClsidData)
            ResolveClsid(RegistryValueText(value), origin);
        else
            ResolveClsid(name, origin);
    }
}

// Walks every subkey of the row's key. Each reference's key is the subkey path, and its value name
// is the row's value name.
void CCheckStartup::ReadSubkeys(const StartupLocation& row, RegistryKey hive)
{
    OpenedKey key(*platform_.registry, hive, std::string(row.keyPath));
    if (!key.IsOpen())
        return;
    const ReaderKind kind = ReaderKindOf(row);
    const std::string valueName(row.valueName);
    std::string name;
    for (uint32_t index = 0; platform_.registry->EnumKey(key.Key(), index, &name); ++index) {
        const std::string subkeyPath = Join(row.keyPath, name);
        CureRecord origin = ReferenceOf(row, hive, subkeyPath, valueName);
        if (kind == ReaderKind::SubkeyClsid) {
            ResolveClsid(name, origin);
            continue;
        }
        if (kind == ReaderKind::SubkeyFile) {
            // The row's value name serves as a directory, so "c:\dir" and subkey "a.dll" try
            // "c:\dir\a.dll". When the value name is empty, or that path adds nothing, the subkey
            // name itself is tried.
            if (valueName.empty() || !AddText(Join(valueName, name), origin))
                AddText(name, origin);
            continue;
        }
        OpenedKey subkey(*platform_.registry, key.Key(), name);
        std::string text;
        if (!subkey.IsOpen() || !QueryText(subkey.Key(), valueName, &text))
            continue;
        if (kind == ReaderKind::SubkeyValueClsid) {
            ResolveClsid(text, origin);
            continue;
        }
        std::string objectName;
        // A subkey with an ObjectName value gives the reference an account. ParseServiceAccount
        // yields none for "nt authority" or an incomplete name.
        if (QueryText(subkey.Key(), "ObjectName", &objectName))
            origin.account = ParseServiceAccount(name, objectName);
        AddText(text, origin);
    }
}

// Strips one trailing NUL that value text may keep, as REG_MULTI_SZ data does. The class id then
// goes into each template path. Every file found is added twice: once with the caller's origin,
// and once with a WAK_delete_special reference.
void CCheckStartup::ResolveClsid(std::string clsid, const CureRecord& origin)
{
    if (!clsid.empty() && clsid.back() == '\0')
        clsid.pop_back();
    for (const ClsidTemplate& entry : ClsidTemplates()) {
        const std::string keyPath = ReplaceMarker(entry.keyPath, kReplaceMarker, clsid);
        OpenedKey key(*platform_.registry, entry.hive, keyPath);
        std::string text;
        if (!key.IsOpen() || !QueryText(key.Key(), std::string(entry.valueName), &text))
            continue;
        AddText(text, origin);
        CureRecord registration;
        registration.hive = entry.hive;
        registration.keyPath = keyPath;
        registration.cure = WAK_delete_special;
        // alternateKeyPath is the template text before the marker plus the class id, which is the
        // class's own key above the subkey the file was read from. A template without the marker
        // would give the whole template followed by the id.
        registration.alternateKeyPath =
            std::string(entry.keyPath.substr(0, entry.keyPath.find(kReplaceMarker))) + clsid;
        AddText(text, registration);
    }
}

// Splits the row's path at the any-key marker and enumerates the subkeys of the key above it. For
// "A\B\<marker>\Sub" and subkey "X", it opens "A\B\X\Sub" and reads the row's value. The reference
// names "A\B\X", without the suffix.
void CCheckStartup::ReadAnyKeyTemplate(const StartupLocation& row, RegistryKey hive)
{
    const size_t marker = row.keyPath.find(kAnyKeyMarker);
    if (marker == std::string_view::npos)
        return;
    const std::string prefix(row.keyPath.substr(0, marker));
    const std::string suffix(row.keyPath.substr(marker + kAnyKeyMarker.size()));
    OpenedKey parent(*platform_.registry, hive, ParentOfMarker(prefix));
    if (!parent.IsOpen())
        return;
    const std::string valueName(row.valueName);
    std::string name;
    for (uint32_t index = 0; platform_.registry->EnumKey(parent.Key(), index, &name); ++index) {
        OpenedKey key(*platform_.registry, hive, prefix + name + suffix);
        std::string text;
        if (key.IsOpen() && QueryText(key.Key(), valueName, &text))
            AddText(text, ReferenceOf(row, hive, prefix + name, valueName));
    }
}

// Rows without value_name are skipped, and so are composite rows without file_name. Each subkey's
// value must pass the type filter. A composite row then also needs an accepted value and builds
// the file from fileName. Any other row uses the value's text as the file.
void CCheckStartup::ReadAnyKeyConditions(const StartupLocation& row, RegistryKey hive)
{
    const KeyConditions conditions = ParseConditions(row.valueName);
    if (!conditions.hasValueName || (conditions.compositePath && !conditions.hasFileName))
        return;
    const size_t marker = row.keyPath.find(kAnyKeyMarker);
    if (marker == std::string_view::npos)
        return;
    const std::string prefix(row.keyPath.substr(0, marker));
    const std::string suffix(row.keyPath.substr(marker + kAnyKeyMarker.size()));
    OpenedKey parent(*platform_.registry, hive, ParentOfMarker(prefix));
    if (!parent.IsOpen())
        return;
    std::string name;
    for (uint32_t index = 0; platform_.registry->EnumKey(parent.Key(), index, &name); ++index) {
        OpenedKey key(*platform_.registry, hive, prefix + name + suffix);
        RegistryValue value;
        if (!key.IsOpen() || !platform_.registry->QueryValue(key.Key(), conditions.valueName, &value))
            continue;
        std::string text;
        if (conditions.valueType != -1 && int(value.type) != conditions.valueType)
            continue;
        if (conditions.compositePath) {
            uint32_t number = 0;
            // A DWORD is compared as its decimal form, so data 02 00 00 00 compares as "2". Any
            // other type is compared by its text.
            const std::string valueText =
                RegistryValueDword(value, &number) ? std::to_string(number) : RegistryValueText(value);
            bool accepted = false;
            for (const std::string& acceptedValue : conditions.acceptedValues)
                accepted = accepted || acceptedValue == valueText;
            if (!accepted)
                continue;
            // The subkey name replaces the marker in fileName.
            text = ReplaceMarker(conditions.fileName, kReplaceMarker, name);
        } else {
            text = RegistryValueText(value);
        }
        AddText(text, ReferenceOf(row, hive, prefix + name, conditions.valueName));
    }
}

// Reads the class name in the default value of the extension key. An empty name, or one equal to
// the row's default ignoring case, ends the read. Otherwise the class's command key, relative to
// the same hive, gives the file.
void CCheckStartup::ReadExtensionAssociation(const StartupLocation& row, RegistryKey hive)
{
    OpenedKey extension(*platform_.registry, hive, std::string(row.keyPath));
    std::string className;
    if (!extension.IsOpen() || !QueryText(extension.Key(), "", &className) || className.empty() ||
        EqualsIgnoreCase(className, row.defaultValue))
        return;
    OpenedKey command(*platform_.registry, hive, Join(className, std::string(row.valueName)));
    std::string text;
    if (!command.IsOpen() || !QueryText(command.Key(), "", &text))
        return;
    // The empty value name addresses the extension key's default value.
    AddText(text, ReferenceOf(row, hive, std::string(row.keyPath), ""));
    // A second reference deletes the class key itself, with the class name preceded by a backslash
    // as its path.
    CureRecord foreignClass;
    foreignClass.hive = hive;
    foreignClass.keyPath = "\\" + className;
    foreignClass.cure = WAK_delete_key;
    AddText(text, foreignClass);
}

// The row's value name has the form "Name|item". The item is searched for in Name's text, and the
// file is what follows the next '=' up to a comma or the end. For "a=1,shell=x.exe,b=2" with item
// "shell", the file is "x.exe".
void CCheckStartup::ReadValueItem(const StartupLocation& row, RegistryKey hive)
{
    const size_t bar = row.valueName.find('|');
    // A value name without '|' reads nothing.
    if (bar == std::string_view::npos)
        return;
    const std::string valueName(row.valueName.substr(0, bar));
    const std::string_view item = row.valueName.substr(bar + 1);
    OpenedKey key(*platform_.registry, hive, std::string(row.keyPath));
    std::string text;
    if (!key.IsOpen() || !QueryText(key.Key(), valueName, &text))
        return;
    // The search is case-sensitive and matches the first occurrence, even inside a longer word.
    const size_t itemAt = text.find(item);
    const size_t equals = itemAt == std::string::npos ? std::string::npos : text.find('=', itemAt + item.size());
    if (equals == std::string::npos)
        return;
    const size_t comma = text.find(',', equals + 1);
    const std::string file =
        text.substr(equals + 1, comma == std::string::npos ? std::string::npos : comma - equals - 1);
    // The reference keeps the full "Name|item" as its value name.
    AddText(file, ReferenceOf(row, hive, std::string(row.keyPath), std::string(row.valueName)));
}

}  // namespace zorva::startup
