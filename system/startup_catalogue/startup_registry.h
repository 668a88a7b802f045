// system/startup_catalogue/startup_registry.h
// The registry as the catalogue reads it (open, enumerate, read) and as the
// registry cure changes it (open for writing, create, set, delete). The
// catalogue never writes. Keys are the platform's key values (the four
// predefined roots, or a key opened by the caller, such as another user's
// hive). The Win32 implementation works on the real registry
// (startup_registry_win32.cpp); tests use an in-memory tree that follows the
// same rules (tests/system/registry_cure/registry_contract_test.cpp runs one
// set of tests over both). Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::startup {

using RegistryKey = uintptr_t;

constexpr RegistryKey kClassesRoot = 0x80000000u;
constexpr RegistryKey kCurrentUser = 0x80000001u;
constexpr RegistryKey kLocalMachine = 0x80000002u;
constexpr RegistryKey kUsers = 0x80000003u;

// Registry value types, by value.
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegMultiSz = 7;

struct RegistryValue {
    uint32_t type = kRegNone;
    std::string data;  // the raw bytes
};

// How a change went: done; the key or value is not there (never was, or was
// deleted meanwhile, also under an open key); refused (access denied, a key
// that still has subkeys) or failed otherwise.
enum class RegistryStatus { kDone, kMissing, kFailed };

class StartupRegistry {
public:
    virtual ~StartupRegistry() = default;
    // Opens `path` below `parent` for reading; an empty path opens `parent` again.
    virtual bool OpenKey(RegistryKey parent, const std::string& path, RegistryKey* key) = 0;
    virtual void CloseKey(RegistryKey key) = 0;
    // The name of subkey `index`; false at the end or on failure.
    virtual bool EnumKey(RegistryKey key, uint32_t index, std::string* name) = 0;
    // As EnumKey, telling a subkey that cannot be read (the enumeration goes
    // on past it) from the end of the list.
    enum class EnumStep { kName, kUnreadable, kEnd };
    virtual EnumStep EnumKeyStep(RegistryKey key, uint32_t index, std::string* name)
    {
        return EnumKey(key, index, name) ? EnumStep::kName : EnumStep::kEnd;
    }
    // Name and value of value `index`; false at the end or on failure.
    virtual bool EnumValue(RegistryKey key, uint32_t index, std::string* name, RegistryValue* value) = 0;
    // The value `name` ("" the default value); false when it does not exist,
    // cannot be read or is longer than kMaxRegistryValueLength.
    virtual bool QueryValue(RegistryKey key, const std::string& name, RegistryValue* value) = 0;

    // Opens an existing key with full access; never creates one. Close it with CloseKey.
    virtual RegistryStatus OpenKeyForWriting(RegistryKey parent, const std::string& path, RegistryKey* key) = 0;
    // Opens `path` with full access, creating it and its missing parents.
    virtual RegistryStatus CreateKey(RegistryKey parent, const std::string& path, RegistryKey* key) = 0;
    // Sets value `name` ("" the default value) of a key opened for writing;
    // a key opened for reading refuses.
    virtual RegistryStatus SetValue(RegistryKey key, const std::string& name, const RegistryValue& value) = 0;
    // Deletes value `name` of a key opened for writing; a subkey of that name is not touched.
    virtual RegistryStatus DeleteValue(RegistryKey key, const std::string& name) = 0;
    // Deletes the subkey `name` (one name, no backslash) of `parent` when it
    // has no subkeys of its own; refuses one that has. A value of that name
    // is not touched.
    virtual RegistryStatus DeleteKey(RegistryKey parent, const std::string& name) = 0;
};

// An opened key, closed when the scope ends.
class OpenedKey {
public:
    OpenedKey(StartupRegistry& registry, RegistryKey parent, const std::string& path) : registry_(registry)
    {
        open_ = registry_.OpenKey(parent, path, &key_);
    }
    ~OpenedKey()
    {
        if (open_)
            registry_.CloseKey(key_);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    bool IsOpen() const { return open_; }
    RegistryKey Key() const { return key_; }

private:
    StartupRegistry& registry_;
    RegistryKey key_ = 0;
    bool open_ = false;
};

// The value as a command-line text: REG_SZ, REG_EXPAND_SZ and REG_BINARY up
// to the first NUL, REG_MULTI_SZ whole (its NULs separate the words), any
// other type "". Data without a final NUL ends where the data ends.
std::string RegistryValueText(const RegistryValue& value);

// The value as a number when it is a REG_DWORD of four bytes.
bool RegistryValueDword(const RegistryValue& value, uint32_t* number);

}  // namespace zorva::startup
