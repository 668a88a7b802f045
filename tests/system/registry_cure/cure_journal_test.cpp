// tests/system/registry_cure/cure_journal_test.cpp
// The cure journal: what a cure records, its bytes, reading it back (also
// from damaged or hostile bytes) and undoing it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "system/registry_cure/journal_stream.h"
#include "system/registry_cure/journal_undo.h"
#include "tests/system/registry_cure/cure_fixture.h"

namespace zorva::registry_cure::test {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;

// Orders values and subkeys by name at every level of the tree. Two snapshots of the same contents
// then compare equal whatever order the registry listed them in.
KeySnapshot Sorted(KeySnapshot key)
{
    std::sort(key.values.begin(), key.values.end(),
              [](const ValueSnapshot& a, const ValueSnapshot& b) { return a.name < b.name; });
    for (KeySnapshot& subkey : key.subkeys)
        subkey = Sorted(std::move(subkey));
    std::sort(key.subkeys.begin(), key.subkeys.end(),
              [](const KeySnapshot& a, const KeySnapshot& b) { return a.name < b.name; });
    return key;
}

// Compares entries pair by pair in index order. Only the listed reference fields and the snapshot
// are compared. A different entry count gives false at once.
bool SameEntries(const CureJournal& a, const CureJournal& b)
{
    if (a.entries.size() != b.entries.size())
        return false;
    for (size_t index = 0; index < a.entries.size(); ++index) {
        const startup::CureRecord& x = a.entries[index].reference;
        const startup::CureRecord& y = b.entries[index].reference;
        if (x.hive != y.hive || x.keyPath != y.keyPath || x.valueName != y.valueName || x.cure != y.cure ||
            x.alternateKeyPath != y.alternateKeyPath || x.valueType != y.valueType || x.newValue != y.newValue ||
            !(a.entries[index].snapshot == b.entries[index].snapshot))
            return false;
    }
    return true;
}

class CureJournalTest : public CureFixture {
protected:
    // A file with one reference of each kind that keeps a snapshot, and some without.
    void SeedEveryKind()
    {
        registry.SetText(kHkcu, kRun, "Evil", "c:\\x\\evil.exe -tray");
        registry.SetText(kHkcu, kRun, "Other", "c:\\apps\\other.exe");
        registry.SetText(kHklm, kWinlogon, "Shell", "Explorer.exe c:\\x\\evil.exe");
        registry.SetValue(kHklm, kWinlogon, "System", startup::kRegExpandSz, "c:\\x\\evil.exe\0"s);
        registry.SetText(kHklm, std::string(kServices) + "\\EvilSvc", "ImagePath", "c:\\x\\evil.exe");
        registry.SetDword(kHklm, std::string(kServices) + "\\EvilSvc", "Start", 2);
        registry.SetValue(kHklm, std::string(kServices) + "\\EvilSvc\\Parameters", "Blob", startup::kRegBinary,
                          "\x01\x02\x03"s);
        registry.AddKey(kHklm, std::string(kServices) + "\\EvilSvc\\Enum\\Empty");
        registry.SetText(kHkcr, ".exe", "", "foo");
        registry.SetText(kHkcr, "foo\\Shell\\Open\\Command", "", "c:\\x\\evil.exe \"%1\"");
        Enumerate();
    }
    // A key that is missing becomes a "(gone) " placeholder with no contents, so a deleted key
    // never equals an empty one. Each present key is sorted so snapshots compare regardless of
    // enumeration order.
    std::vector<KeySnapshot> Places()
    {
        std::vector<KeySnapshot> places;
        for (const auto& [hive, path] : std::vector<std::pair<startup::RegistryKey, std::string>>{
                 {kHkcu, kRun}, {kHklm, kWinlogon}, {kHklm, kServices}, {kHkcr, ".exe"}, {kHkcr, "foo"}}) {
            const std::optional<KeySnapshot> snapshot = SnapshotKey(registry, hive, path);
            places.push_back(snapshot ? Sorted(*snapshot) : KeySnapshot{"(gone) " + path, {}, {}});
        }
        return places;
    }
};

TEST_F(CureJournalTest, WhatTheCureChangedIsRecordedWithWhatWasThere)
{
    SeedEveryKind();
    CureJournal journal;
    // Each recorded entry becomes its cure code's name plus its key path, so the check covers both
    // what was done and where.
    cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue, &journal);
    std::vector<std::string> recorded;
    for (const CureJournalEntry& entry : journal.entries)
        recorded.push_back(CureCodeName(entry.reference.cure) + (" " + entry.reference.keyPath));
    // The expected order is not the order of seeding, so the journal follows the order in which
    // the cure acts. The "Other" Run value is untouched and does not appear.
    EXPECT_THAT(recorded, ElementsAre("WAK_clear_part_or_replace " + std::string(kWinlogon), "WAK_replace_value .exe",
                                      "WAK_delete_key \\foo", "WAK_clear_value " + std::string(kWinlogon),
                                      "WAK_delete_value " + std::string(kRun),
                                      "WAK_delete_key " + std::string(kServices) + "\\EvilSvc"));
    const CureJournalEntry& shell = journal.entries[0];
    // newValue is the lowercased text actually written. The snapshot keeps the original bytes,
    // capital E and terminating NUL included, which is what undo writes back.
    EXPECT_EQ(shell.reference.newValue, "explorer.exe") << "the text written, not the table's";
    EXPECT_EQ(std::get<ValueSnapshot>(shell.snapshot).value.data, "Explorer.exe c:\\x\\evil.exe\0"s);
    // The service snapshot holds ImagePath and Start as its two values. Its subkeys are Parameters
    // and Enum, with Enum holding the empty key, so an empty leaf is kept too.
    const KeySnapshot& service = std::get<KeySnapshot>(journal.entries[5].snapshot);
    EXPECT_EQ(service.name, std::string(kServices) + "\\EvilSvc");
    EXPECT_EQ(service.values.size(), 2u);
    ASSERT_EQ(service.subkeys.size(), 2u);
    EXPECT_EQ(service.subkeys[0].name, "Parameters");
    EXPECT_EQ(service.subkeys[1].subkeys[0].name, "Empty");
    EXPECT_TRUE(journal.failures.empty());
}

TEST_F(CureJournalTest, AJournalReadsBackAsItWasWritten)
{
    SeedEveryKind();
    CureJournal journal;
    cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue, &journal);
    // An entry without a snapshot (the Winsock fix) among the others.
    CureJournalEntry lsp;
    // Built by hand with no snapshot and inserted at index 2, so the reader must handle a
    // snapshot-less entry between entries that have one.
    lsp.reference.hive = kHklm;
    lsp.reference.keyPath = "System\\CurrentControlSet\\Services\\WinSock2";
    lsp.reference.cure = startup::WAK_LSP_fix;
    journal.entries.insert(journal.entries.begin() + 2, lsp);

    const std::string bytes = SaveCureJournal(journal, "C:\\WINDOWS\\system32");
    CureJournal read;
    std::string systemDirectory;
    ASSERT_TRUE(LoadCureJournal(bytes, &read, &systemDirectory));
    EXPECT_EQ(systemDirectory, "C:\\WINDOWS\\system32");
    EXPECT_TRUE(SameEntries(journal, read));
    // Saving what was read gives identical bytes, so nothing is lost or reordered in the round
    // trip.
    EXPECT_EQ(SaveCureJournal(read, systemDirectory), bytes);
}

// Layout: the system directory, the entry count, then per entry a tag, the hive, key path, value
// name, code, alternate key path, type and new value, followed by a tagged snapshot if there is
// one. Each string is a 4-byte little-endian length and its bytes, and the tags appear
// byte-reversed. The hives are HKCU 0x80000001 and HKLM 0x80000002; the codes here are 1 for
// delete_value and 3 for delete_key.
TEST_F(CureJournalTest, TheBytesOfAJournal)
{
    CureJournal journal;
    CureJournalEntry entry;
    entry.reference.hive = kHkcu;
    entry.reference.keyPath = "K";
    entry.reference.valueName = "V";
    entry.reference.cure = startup::WAK_delete_value;
    entry.reference.valueType = startup::kRegSz;
    entry.snapshot = ValueSnapshot{"V", {startup::kRegSz, "x\0"s}};
    journal.entries.push_back(entry);
    CureJournalEntry key;
    key.reference.hive = kHklm;
    key.reference.cure = startup::WAK_delete_key;
    key.snapshot = KeySnapshot{"S", {}, {KeySnapshot{"P", {}, {}}}};
    journal.entries.push_back(key);
    // clang-format off
    const std::string expected =
        "\x02\0\0\0" "C:"                             // system directory
        "\x02\0\0\0"                                  // entries
        "ERUC" "\x01\0\0\x80"                         // tag, hive
        "\x01\0\0\0" "K" "\x01\0\0\0" "V"             // key path, value name
        "\x01\0\0\0" "\0\0\0\0" "\x01\0\0\0"          // code, alternate key path, type
        "\0\0\0\0"                                    // new value
        "ULAV" "\x01\0\0\0" "V"                       // value snapshot
        "TADV" "\x01\0\0\0" "\x02\0\0\0" "x\0"        // its data
        "ERUC" "\x02\0\0\x80" "\0\0\0\0" "\0\0\0\0"   // second entry
        "\x03\0\0\0" "\0\0\0\0" "\x01\0\0\0" "\0\0\0\0"
        " YEK" "\x01\0\0\0" "S" "\x01\0\0\0"          // key snapshot, one child
        " YEK" "\x01\0\0\0" "P" "\0\0\0\0"s;
    // clang-format on
    EXPECT_EQ(SaveCureJournal(journal, "C:"), expected);
    // An empty journal writes nothing, not even the system directory. Loading empty bytes succeeds
    // and sets systemDirectory from "old" to "".
    EXPECT_EQ(SaveCureJournal(CureJournal(), "C:"), "") << "an empty journal writes nothing";
    CureJournal read;
    std::string systemDirectory = "old";
    EXPECT_TRUE(LoadCureJournal("", &read, &systemDirectory));
    EXPECT_TRUE(read.entries.empty());
    EXPECT_EQ(systemDirectory, "");
}

TEST_F(CureJournalTest, DamagedJournalsKeepTheEntriesReadWhole)
{
    CureJournal journal;
    for (const char* name : {"first", "second"}) {
        CureJournalEntry entry;
        entry.reference.hive = kHkcu;
        entry.reference.keyPath = kRun;
        entry.reference.valueName = name;
        entry.reference.cure = startup::WAK_delete_value;
        entry.snapshot = ValueSnapshot{name, {startup::kRegSz, "c:\\x\\evil.exe\0"s}};
        journal.entries.push_back(entry);
    }
    const std::string whole = SaveCureJournal(journal, "C:\\WINDOWS\\system32");
    // The last tag marks where the second entry starts.
    const size_t secondAt = whole.rfind("ERUC");
    std::string notCure = whole;
    notCure.replace(secondAt, 4, "XXXX");
    std::string countsMore = whole;
    // The header is a 4-byte length plus the 19 characters of "C:\\WINDOWS\\system32", so byte 23
    // is the low byte of the entry count. Setting it to 9 claims more entries than the two stored.
    countsMore[4 + 19] = '\x09';
    std::string hugeString = whole;
    // Eight bytes past the tag and hive is the key path's length, set to 0x7fffffff, far more than
    // the bytes left.
    hugeString.replace(secondAt + 8, 4, "\xff\xff\xff\x7f");
    struct Case {
        const char* name;
        std::string bytes;
        size_t entries;
    };
    const Case cases[] = {
        {"an entry that is not CURE ends the reading", notCure, 1},
        {"cut inside the second entry", whole.substr(0, whole.size() - 3), 1},
        {"cut inside the first entry", whole.substr(0, secondAt - 5), 0},
        {"more entries counted than there are", countsMore, 2},
        {"a string longer than the bytes", hugeString, 1},
        {"cut inside the header", whole.substr(0, 6), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CureJournal read;
        std::string systemDirectory;
        // Every damaged input makes the load return false, yet entries read in full before the
        // damage are kept. "first" must come first whenever any entry survives.
        EXPECT_FALSE(LoadCureJournal(c.bytes, &read, &systemDirectory));
        ASSERT_EQ(read.entries.size(), c.entries);
        if (c.entries > 0) {
            EXPECT_EQ(read.entries[0].reference.valueName, "first");
        }
    }
}

TEST_F(CureJournalTest, KeysNestedDeeperThanTheRegistryAllowsAreNotRead)
{
    // Builds 600 nested levels, each one wrapping the previous, around a leaf named "0".
    KeySnapshot deep{"0", {}, {}};
    for (int level = 1; level < 600; ++level)
        deep = KeySnapshot{std::to_string(level), {}, {deep}};
    CureJournal journal;
    CureJournalEntry entry;
    entry.reference.cure = startup::WAK_delete_key;
    entry.snapshot = deep;
    journal.entries.push_back(entry);
    CureJournal read;
    std::string systemDirectory;
    // The save writes the deep tree, but the load refuses it as a whole: it returns false and
    // keeps no entry.
    EXPECT_FALSE(LoadCureJournal(SaveCureJournal(journal, "C:"), &read, &systemDirectory));
    EXPECT_TRUE(read.entries.empty());
}

TEST_F(CureJournalTest, UndoPutsBackWhatTheCureChanged)
{
    SeedEveryKind();
    const std::vector<KeySnapshot> before = Places();
    CureJournal journal;
    cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue, &journal);
    ASSERT_NE(Places(), before);

    // Through the stream, as a journal kept on disk would come back.
    CureJournal read;
    std::string systemDirectory;
    // kSystemDirectory is saved and read back, so undo runs on a journal that went through bytes
    // rather than on the in-memory one.
    ASSERT_TRUE(LoadCureJournal(SaveCureJournal(journal, kSystemDirectory), &read, &systemDirectory));
    EXPECT_EQ(UndoCureJournal(registry, read), kUndone);
    EXPECT_EQ(Places(), before);
    // Undo is expected to leave no registry key open.
    EXPECT_EQ(registry.OpenCount(), 0);
}

TEST_F(CureJournalTest, UndoSaysHowFarItGot)
{
    registry.SetText(kHkcu, kRun, "Kept", "1");
    const auto entry = [](startup::CureCode code, const char* keyPath, CureSnapshot snapshot) {
        CureJournalEntry made;
        made.reference.hive = kHkcu;
        made.reference.keyPath = keyPath;
        made.reference.valueName = "Evil";
        made.reference.cure = code;
        made.snapshot = std::move(snapshot);
        return made;
    };
    const ValueSnapshot value{"Evil", {startup::kRegSz, "c:\\x\\evil.exe\0"s}};
    const KeySnapshot withChildren{"Software\\Restored", {value}, {KeySnapshot{"Locked", {value}, {}}}};
    // Locked refuses writes, so restoring withChildren writes its own value but fails on that
    // subkey.
    registry.DenyWrites(kHkcu, "Software\\Restored\\Locked");
    struct Case {
        const char* name;
        CureJournalEntry entry;
        int result;
    };
    // A value is restored only when its key still exists and a snapshot is present. The Winsock
    // fix and startup folders are never undone. An empty key snapshot has nothing to undo. A
    // failing subkey makes the result partial, and a key that cannot be created fails outright.
    const Case cases[] = {
        {"a deleted value", entry(startup::WAK_delete_value, kRun, value), kUndone},
        {"a replaced value", entry(startup::WAK_replace_value, kRun, value), kUndone},
        {"a value whose key is gone", entry(startup::WAK_clear_value, "Software\\Gone", value), kNotUndone},
        {"a value entry without snapshot", entry(startup::WAK_delete_value, kRun, {}), kNotUndone},
        {"a list edit", entry(startup::WAK_clear_part_or_default, kRun, value), kUndone},
        {"the Winsock fix", entry(startup::WAK_LSP_fix, kRun, value), kNotUndone},
        {"a startup folder", entry(startup::WAK_restore_startup_folder, kRun, {}), kNotUndone},
        {"a key without values and subkeys", entry(startup::WAK_delete_key, "", KeySnapshot{"Software\\Empty", {}, {}}),
         kNothingToUndo},
        {"a key whose subkey refuses", entry(startup::WAK_delete_special, "", withChildren), kUndonePartly},
        {"a key that cannot be made",
         entry(startup::WAK_delete_key, "", KeySnapshot{"Software\\Restored\\Locked", {value}, {}}), kNotUndone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UndoCureEntry(registry, c.entry), c.result);
    }
    EXPECT_EQ(registry.Text(kHkcu, kRun, "Evil"), "c:\\x\\evil.exe");
    EXPECT_EQ(registry.Text(kHkcu, "Software\\Restored", "Evil"), "c:\\x\\evil.exe");

    // How a journal's result is combined. Empty gives kNothingToUndo. Only failures give
    // kNotUndone. Failures plus one success give kUndonePartly. A success plus an entry with
    // nothing to undo still gives kUndone.
    CureJournal journal;
    EXPECT_EQ(UndoCureJournal(registry, journal), kNothingToUndo);
    journal.entries = {cases[2].entry, cases[3].entry};
    EXPECT_EQ(UndoCureJournal(registry, journal), kNotUndone);
    journal.entries.push_back(cases[0].entry);
    EXPECT_EQ(UndoCureJournal(registry, journal), kUndonePartly);
    journal.entries = {cases[0].entry, cases[7].entry};
    EXPECT_EQ(UndoCureJournal(registry, journal), kUndone);
}

}  // namespace
}  // namespace zorva::registry_cure::test
