// system/registry_cure/journal_stream.cpp
#include "system/registry_cure/journal_stream.h"

#include <cstdint>

#include "common/byte_order.h"
#include "system/registry_cure/cure_limits.h"

namespace zorva::registry_cure {
namespace {

// The first character goes to the high byte, so once stored little-endian "CURE" appears as
// "ERUC"; the literal's fifth character, its terminator, is not used.
constexpr uint32_t Tag(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

constexpr uint32_t kTagCure = Tag("CURE");
constexpr uint32_t kTagValue = Tag("VALU");
constexpr uint32_t kTagValueData = Tag("VDAT");
constexpr uint32_t kTagKey = Tag("KEY ");

// Appends every record to one string; Take moves that string out, so it is called once, after the
// last record.
class Writer {
public:
    void Number(uint32_t number)
    {
        uint8_t bytes[4];
        StoreLe32(bytes, number);
        out_.append(reinterpret_cast<const char*>(bytes), 4);
    }
    void Text(const std::string& text)
    {
        Number(uint32_t(text.size()));
        out_ += text;
    }
    void ValueData(const startup::RegistryValue& value)
    {
        Number(kTagValueData);
        Number(value.type);
        Text(value.data);
    }
    void Value(const ValueSnapshot& value)
    {
        Number(kTagValue);
        Text(value.name);
        ValueData(value.value);
    }
    void Key(const KeySnapshot& key)
    {
        Number(kTagKey);
        Text(key.name);
        // The count covers values and subkeys together; values are written first, and the reader
        // tells each child apart only by peeking at its tag.
        Number(uint32_t(key.values.size() + key.subkeys.size()));
        for (const ValueSnapshot& value : key.values)
            Value(value);
        for (const KeySnapshot& subkey : key.subkeys)
            Key(subkey);
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool Number(uint32_t* number)
    {
        // Comparing what remains, instead of adding 4 to at_, cannot overflow: at_ only moves past
        // bytes already checked to exist.
        if (bytes_.size() - at_ < 4)
            return false;
        *number = LoadLe32(reinterpret_cast<const uint8_t*>(bytes_.data() + at_));
        at_ += 4;
        return true;
    }
    // Reads the next number without moving at_, so the caller can choose the record type and let
    // Value or Key then expect the same tag.
    bool Peek(uint32_t* number) const
    {
        if (bytes_.size() - at_ < 4)
            return false;
        *number = LoadLe32(reinterpret_cast<const uint8_t*>(bytes_.data() + at_));
        return true;
    }
    bool Text(std::string* text)
    {
        uint32_t length = 0;
        // The length is checked against the bytes left before copying, so a cut-short or oversized
        // text fails instead of reading past the end.
        if (!Number(&length) || bytes_.size() - at_ < length)
            return false;
        text->assign(bytes_.data() + at_, length);
        at_ += length;
        return true;
    }
    bool Expect(uint32_t tag)
    {
        uint32_t found = 0;
        return Number(&found) && found == tag;
    }
    bool ValueData(startup::RegistryValue* value)
    {
        return Expect(kTagValueData) && Number(&value->type) && Text(&value->data);
    }
    bool Value(ValueSnapshot* value) { return Expect(kTagValue) && Text(&value->name) && ValueData(&value->value); }
    bool Key(KeySnapshot* key, int depth)
    {
        uint32_t children = 0;
        // Depth is tested first, so a key nested past kMaxJournalDepth fails before any of it is
        // read; the outermost key counts as depth 1.
        if (depth > kMaxJournalDepth || !Expect(kTagKey) || !Text(&key->name) || !Number(&children))
            return false;
        for (uint32_t child = 0; child < children; ++child) {
            uint32_t tag = 0;
            if (!Peek(&tag))
                return false;
            if (tag == kTagValue) {
                ValueSnapshot value;
                if (!Value(&value))
                    return false;
                key->values.push_back(std::move(value));
            } else {
                KeySnapshot subkey;
                if (!Key(&subkey, depth + 1))
                    return false;
                key->subkeys.push_back(std::move(subkey));
            }
        }
        return true;
    }
    // The snapshot that follows an entry, if the next tag starts one.
    bool Snapshot(const startup::CureRecord& reference, CureSnapshot* snapshot)
    {
        uint32_t tag = 0;
        // No bytes after an entry means no snapshot, as for a last entry without one.
        if (!Peek(&tag))
            return true;
        if (tag == kTagKey) {
            KeySnapshot key;
            if (!Key(&key, 1))
                return false;
            *snapshot = std::move(key);
        } else if (tag == kTagValue) {
            ValueSnapshot value;
            if (!Value(&value))
                return false;
            *snapshot = std::move(value);
        } else if (tag == kTagValueData) {
            ValueSnapshot value;
            value.name = reference.valueName;
            if (!ValueData(&value.value))
                return false;
            *snapshot = std::move(value);
        }
        // Any other tag, such as the next "CURE", leaves the snapshot empty and the reader in
        // place, so the next Entry starts right there.
        return true;
    }
    bool Entry(CureJournalEntry* entry)
    {
        uint32_t hive = 0;
        uint32_t cure = 0;
        startup::CureRecord& reference = entry->reference;
        // The fields are read in the order SaveCureJournal writes them; changing one side means
        // changing the other.
        if (!Expect(kTagCure) || !Number(&hive) || !Text(&reference.keyPath) || !Text(&reference.valueName) ||
            !Number(&cure) || !Text(&reference.alternateKeyPath) || !Number(&reference.valueType) ||
            !Text(&reference.newValue))
            return false;
        reference.hive = hive;
        // The code is cast as read; a number SnapshotOf and UndoCureEntry do not name goes to
        // their default branch, which treats it as a value edit.
        reference.cure = static_cast<startup::CureCode>(cure);
        return Snapshot(reference, &entry->snapshot);
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

std::string SaveCureJournal(const CureJournal& journal, const std::string& systemDirectory)
{
    // An empty journal is no bytes at all, which LoadCureJournal reads back as an empty journal
    // with no system directory.
    if (journal.entries.empty())
        return {};
    Writer writer;
    writer.Text(systemDirectory);
    // Entries only: the failures list is not written.
    writer.Number(uint32_t(journal.entries.size()));
    for (const CureJournalEntry& entry : journal.entries) {
        const startup::CureRecord& reference = entry.reference;
        writer.Number(kTagCure);
        writer.Number(uint32_t(reference.hive));
        writer.Text(reference.keyPath);
        writer.Text(reference.valueName);
        writer.Number(reference.cure);
        writer.Text(reference.alternateKeyPath);
        writer.Number(reference.valueType);
        writer.Text(reference.newValue);
        // An entry without a snapshot writes nothing after its fields, so the next "CURE" follows
        // directly.
        if (const auto* value = std::get_if<ValueSnapshot>(&entry.snapshot))
            writer.Value(*value);
        else if (const auto* key = std::get_if<KeySnapshot>(&entry.snapshot))
            writer.Key(*key);
    }
    return writer.Take();
}

bool LoadCureJournal(std::string_view bytes, CureJournal* journal, std::string* systemDirectory)
{
    *journal = CureJournal();
    systemDirectory->clear();
    if (bytes.empty())
        return true;
    Reader reader(bytes);
    uint32_t count = 0;
    if (!reader.Text(systemDirectory) || !reader.Number(&count))
        return false;
    for (uint32_t index = 0; index < count; ++index) {
        CureJournalEntry entry;
        // A partly read entry is dropped because only a complete one is pushed; the entries before
        // it stay.
        if (!reader.Entry(&entry))
            return false;
        journal->entries.push_back(std::move(entry));
    }
    return true;
}

}  // namespace zorva::registry_cure
