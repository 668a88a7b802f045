// tests/system/registry_cure/registry_contract_test.cpp
// The registry seam's rules for changes, over every implementation: what
// a change does, what it refuses, and what it never touches.
#include "tests/system/registry_cure/registry_contract.h"

#include "system/registry_cure/key_for_writing.h"
#include "system/registry_cure/key_tree.h"
#include "tests/system/startup_catalogue/fake_registry.h"

namespace zorva::registry_cure::test {
namespace {

using namespace std::string_literals;
using startup::OpenedKey;
using startup::RegistryStatus;
using startup::RegistryValue;

// Opens the key only to learn whether it exists, through a temporary OpenedKey that lasts until
// the end of the return statement.
bool Exists(startup::StartupRegistry& registry, startup::RegistryKey root, const std::string& path)
{
    return OpenedKey(registry, root, path).IsOpen();
}

// Each row is written under its own name and read back on the same open key. Both type and bytes
// must survive unchanged, including embedded and trailing NULs, a string that is only its
// terminator, and binary data of length zero.
TEST_P(RegistryContract, ValuesReadBackAsTheyWereWritten)
{
    // Passing true here, as in the test of created parents, lets the key be made when it is absent
    // rather than only opened.
    KeyForWriting key(Registry(), place->Root(), base, true);
    ASSERT_TRUE(key.IsOpen());
    // The "..."s literals are std::string and keep every embedded NUL, so "\0"s is one byte long
    // and ""s is empty. A plain char array would stop at the first NUL and lose the multi-string's
    // inner separators.
    const RegistryValue values[] = {
        {startup::kRegSz, "explorer.exe\0"s},
        {startup::kRegExpandSz, "%SystemRoot%\\system32\\userinit.exe,\0"s},
        {startup::kRegMultiSz, "msv1_0\0kerberos\0\0"s},
        {startup::kRegBinary, "\x01\x00\xff\x7f"s},
        {startup::kRegDword, "\x04\x03\x02\x01"s},
        {startup::kRegSz, "\0"s},
        {startup::kRegBinary, ""s},
    };
    // The sizeof ratio gives the element count of the array, seven rows here.
    for (size_t index = 0; index < sizeof values / sizeof values[0]; ++index) {
        SCOPED_TRACE(index);
        // Distinct names "value 0" to "value 6" keep each row from overwriting the one before, so
        // every read checks only its own write.
        const std::string name = "value " + std::to_string(index);
        ASSERT_EQ(Registry().SetValue(key.Key(), name, values[index]), RegistryStatus::kDone);
        RegistryValue read;
        ASSERT_TRUE(Registry().QueryValue(key.Key(), name, &read));
        EXPECT_EQ(read.type, values[index].type);
        EXPECT_EQ(read.data, values[index].data);
    }
    // The default value has the empty name.
    ASSERT_EQ(Registry().SetValue(key.Key(), "", {startup::kRegSz, "exefile\0"s}), RegistryStatus::kDone);
    RegistryValue read;
    // The empty name is read back the same way as any other name, with its terminator kept.
    ASSERT_TRUE(Registry().QueryValue(key.Key(), "", &read));
    EXPECT_EQ(read.data, "exefile\0"s);
}

// The value is written through a KeyForWriting that lives only in its own scope, so that handle is
// released before the read-only OpenedKey is used. The handle's access, not the key, decides
// whether a change is taken.
TEST_P(RegistryContract, AKeyOpenedForReadingTakesNoChanges)
{
    {
        KeyForWriting key(Registry(), place->Root(), base);
        ASSERT_TRUE(key.IsOpen());
        ASSERT_EQ(Registry().SetValue(key.Key(), "kept", {startup::kRegSz, "1\0"s}), RegistryStatus::kDone);
    }
    OpenedKey reading(Registry(), place->Root(), base);
    ASSERT_TRUE(reading.IsOpen());
    // Both changes through the reading handle must report kFailed, which marks a refusal, not
    // kMissing. The queries that follow confirm that neither change took effect: the old value is
    // still there and the new one was not made.
    EXPECT_EQ(Registry().SetValue(reading.Key(), "new", {startup::kRegSz, "1\0"s}), RegistryStatus::kFailed);
    EXPECT_EQ(Registry().DeleteValue(reading.Key(), "kept"), RegistryStatus::kFailed);
    RegistryValue read;
    EXPECT_TRUE(Registry().QueryValue(reading.Key(), "kept", &read));
    EXPECT_FALSE(Registry().QueryValue(reading.Key(), "new", &read));
}

TEST_P(RegistryContract, OpeningAMissingKeyForWritingCreatesNothing)
{
    startup::RegistryKey key = 0;
    // Without the create flag, opening two missing levels reports kMissing.
    EXPECT_EQ(Registry().OpenKeyForWriting(place->Root(), base + "\\missing\\deeper", &key), RegistryStatus::kMissing);
    // Not even the first missing level may be left behind by the failed open.
    EXPECT_FALSE(Exists(Registry(), place->Root(), base + "\\missing"));
}

// The first scope creates a\b\c under base in one call and writes v. The second open, also with
// create, must find the existing key with its value instead of making a fresh empty one, and the
// middle level a\b must now be a key of its own.
TEST_P(RegistryContract, CreatingAKeyMakesItsParentsAndKeepsWhatIsThere)
{
    {
        KeyForWriting created(Registry(), place->Root(), base + "\\a\\b\\c", true);
        ASSERT_TRUE(created.IsOpen());
        ASSERT_EQ(Registry().SetValue(created.Key(), "v", {startup::kRegSz, "1\0"s}), RegistryStatus::kDone);
    }
    KeyForWriting again(Registry(), place->Root(), base + "\\a\\b\\c", true);
    ASSERT_TRUE(again.IsOpen());
    RegistryValue read;
    EXPECT_TRUE(Registry().QueryValue(again.Key(), "v", &read));
    EXPECT_TRUE(Exists(Registry(), place->Root(), base + "\\a\\b"));
}

// A key keeps values and subkeys apart even under one name: "twin" is both a subkey and a value of
// base here.
TEST_P(RegistryContract, DeletingAValueLeavesASubkeyOfItsName)
{
    KeyForWriting key(Registry(), place->Root(), base);
    ASSERT_TRUE(key.IsOpen());
    KeyForWriting twin(Registry(), key.Key(), "twin", true);
    ASSERT_TRUE(twin.IsOpen());
    ASSERT_EQ(Registry().SetValue(key.Key(), "twin", {startup::kRegSz, "1\0"s}), RegistryStatus::kDone);
    // The first delete removes the value, so a second one reports kMissing, and the subkey of the
    // same name is still there.
    EXPECT_EQ(Registry().DeleteValue(key.Key(), "twin"), RegistryStatus::kDone);
    EXPECT_EQ(Registry().DeleteValue(key.Key(), "twin"), RegistryStatus::kMissing);
    EXPECT_TRUE(Exists(Registry(), place->Root(), base + "\\twin"));
}

TEST_P(RegistryContract, DeletingAKeyRefusesOneWithSubkeysAndLeavesAValueOfItsName)
{
    KeyForWriting key(Registry(), place->Root(), base);
    ASSERT_TRUE(key.IsOpen());
    // Layout under base: subkey tree with its child leaf, a value named tree, and a value named
    // alone.
    KeyForWriting deep(Registry(), key.Key(), "tree\\leaf", true);
    ASSERT_TRUE(deep.IsOpen());
    ASSERT_EQ(Registry().SetValue(key.Key(), "tree", {startup::kRegSz, "a value\0"s}), RegistryStatus::kDone);
    ASSERT_EQ(Registry().SetValue(key.Key(), "alone", {startup::kRegSz, "a value\0"s}), RegistryStatus::kDone);

    // DeleteKey removes only a key without subkeys: tree still holds leaf, so the call is refused
    // with kFailed and leaf survives.
    EXPECT_EQ(Registry().DeleteKey(key.Key(), "tree"), RegistryStatus::kFailed);
    EXPECT_TRUE(Exists(Registry(), place->Root(), base + "\\tree\\leaf"));
    EXPECT_EQ(Registry().DeleteKey(key.Key(), "tree\\leaf"), RegistryStatus::kFailed) << "one name, not a path";
    EXPECT_EQ(Registry().DeleteKey(key.Key(), ""), RegistryStatus::kFailed) << "never the key itself";
    EXPECT_EQ(Registry().DeleteKey(key.Key(), "alone"), RegistryStatus::kMissing) << "a value is not a key";

    // Deleting from the bottom up works: leaf goes through a handle on tree, then tree goes
    // through base. Afterwards both values remain, so removing a key never takes a value that
    // carries its name.
    OpenedKey tree(Registry(), key.Key(), "tree");
    ASSERT_TRUE(tree.IsOpen());
    EXPECT_EQ(Registry().DeleteKey(tree.Key(), "leaf"), RegistryStatus::kDone);
    EXPECT_EQ(Registry().DeleteKey(key.Key(), "tree"), RegistryStatus::kDone);
    EXPECT_FALSE(Exists(Registry(), place->Root(), base + "\\tree"));
    RegistryValue read;
    EXPECT_TRUE(Registry().QueryValue(key.Key(), "tree", &read));
    EXPECT_TRUE(Registry().QueryValue(key.Key(), "alone", &read));
}

TEST_P(RegistryContract, AnOpenKeyThatWasDeletedTakesNoWrites)
{
    // Two handles are held at once: one on the parent for the delete, and one on doomed that
    // outlives its key.
    KeyForWriting parent(Registry(), place->Root(), base);
    KeyForWriting doomed(Registry(), place->Root(), base + "\\doomed", true);
    ASSERT_TRUE(parent.IsOpen() && doomed.IsOpen());
    ASSERT_EQ(Registry().DeleteKey(parent.Key(), "doomed"), RegistryStatus::kDone);
    // A write through the stale handle reports kMissing, and the key must not come back as a side
    // effect of that write.
    EXPECT_EQ(Registry().SetValue(doomed.Key(), "v", {startup::kRegSz, "1\0"s}), RegistryStatus::kMissing);
    EXPECT_FALSE(Exists(Registry(), place->Root(), base + "\\doomed"));
}

TEST_P(RegistryContract, ADeniedKeyRefusesWritingAndDeletion)
{
    {
        // The key and its value are made before any access rule applies, in a scope that releases
        // the writing handle first.
        KeyForWriting denied(Registry(), place->Root(), base + "\\denied", true);
        ASSERT_TRUE(denied.IsOpen());
        ASSERT_EQ(Registry().SetValue(denied.Key(), "v", {startup::kRegSz, "1\0"s}), RegistryStatus::kDone);
    }
    // A place whose DenyWrites returns false keeps no access rules, so the test is skipped rather
    // than reported as passed.
    if (!place->DenyWrites(base + "\\denied"))
        GTEST_SKIP() << "this registry keeps no access rules";
    startup::RegistryKey key = 0;
    // Opening a denied key for writing is refused with kFailed, unlike an absent key, which gives
    // kMissing. Reading it must still work and still see v.
    EXPECT_EQ(Registry().OpenKeyForWriting(place->Root(), base + "\\denied", &key), RegistryStatus::kFailed);
    {
        OpenedKey reading(Registry(), place->Root(), base + "\\denied");
        RegistryValue read;
        EXPECT_TRUE(reading.IsOpen() && Registry().QueryValue(reading.Key(), "v", &read));
    }
    // Deletion is checked only for places whose denied keys refuse it; elsewhere the test ends
    // here, with only the open and read checks made.
    if (!place->DeniedKeysRefuseDeletion())
        return;
    KeyForWriting parent(Registry(), place->Root(), base);
    EXPECT_EQ(Registry().DeleteKey(parent.Key(), "denied"), RegistryStatus::kFailed);
    EXPECT_TRUE(Exists(Registry(), place->Root(), base + "\\denied"));
}

TEST_P(RegistryContract, AKeyTreeGoesSubkeysFirstAndAValueOfItsNameStays)
{
    KeyForWriting parent(Registry(), place->Root(), base);
    ASSERT_TRUE(parent.IsOpen());
    // Each path is created in one call beneath base, with v written at its deepest level, so svc
    // reaches four levels down through Parameters. svc2 shares svc's first letters but is a
    // sibling, not a child.
    for (const char* path : {"svc\\Parameters\\Deeper\\Deepest", "svc\\Enum", "svc\\Security", "svc2"}) {
        KeyForWriting created(Registry(), parent.Key(), path, true);
        ASSERT_TRUE(created.IsOpen());
        ASSERT_EQ(Registry().SetValue(created.Key(), "v", {startup::kRegSz, "1\0"s}), RegistryStatus::kDone);
    }
    ASSERT_EQ(Registry().SetValue(parent.Key(), "svc", {startup::kRegSz, "a value\0"s}), RegistryStatus::kDone);
    std::vector<std::string> refused;
    // DeleteKeyTree removes svc with everything beneath it. refused stays empty because every key
    // in the tree could go, while svc2 and the value named svc in base stay.
    EXPECT_EQ(DeleteKeyTree(Registry(), parent.Key(), "svc", &refused), RegistryStatus::kDone);
    EXPECT_TRUE(refused.empty());
    EXPECT_FALSE(Exists(Registry(), place->Root(), base + "\\svc"));
    EXPECT_TRUE(Exists(Registry(), place->Root(), base + "\\svc2"));
    RegistryValue read;
    EXPECT_TRUE(Registry().QueryValue(parent.Key(), "svc", &read));
    // A second call on the removed tree reports kMissing.
    EXPECT_EQ(DeleteKeyTree(Registry(), parent.Key(), "svc", &refused), RegistryStatus::kMissing);
}

// The in-memory place for the contract. Its constructor adds base under the current user, so tests
// that open base without the create flag find it already there.
class FakePlace : public RegistryPlace {
public:
    FakePlace() { registry_.AddKey(startup::kCurrentUser, kBase); }
    startup::StartupRegistry& Registry() override { return registry_; }
    startup::RegistryKey Root() override { return startup::kCurrentUser; }
    std::string Base() override { return kBase; }
    // The fake always records the rule and answers true, so the denied-key test runs in full here
    // instead of being skipped.
    bool DenyWrites(const std::string& path) override
    {
        registry_.DenyWrites(startup::kCurrentUser, path);
        return true;
    }

private:
    // Every contract test works beneath this path, so nothing outside it is touched.
    static constexpr char kBase[] = "Software\\ZorvaRegistryContract";
    startup::test::FakeRegistry registry_;
};

// The single instantiation is named through NameOf. Its factory lambda builds a FakePlace and
// hands it back as a unique_ptr to the RegistryPlace base.
INSTANTIATE_TEST_SUITE_P(InMemory, RegistryContract,
                         ::testing::Values(RegistryUnderTest{
                             "InMemory", [] { return std::unique_ptr<RegistryPlace>(std::make_unique<FakePlace>()); }}),
                         NameOf);

}  // namespace
}  // namespace zorva::registry_cure::test
