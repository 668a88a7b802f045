// config/settings_platform.h
// What the settings code needs from the operating system, behind one seam: the
// paths the start-up knows, environment variables, folders, the INI file's
// bytes and registry keys. The start-up installs the Win32 implementation
// (settings_platform_win32.h); tests install their own.
// Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zorva::config {

// Paths that the start-up determines before the settings exist.
struct SettingsPaths {
    std::string programFolder;    // folder of the running executable, with a trailing backslash
    std::string programFileName;  // "zorva32w.exe"
};

enum class RegistryRoot { kCurrentUser, kLocalMachine };

// One open registry key. String values are handled as raw bytes without the
// terminator, so scrambled data with zero bytes survives.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    virtual bool ReadString(const std::string& name, std::string* value) = 0;
    virtual bool ReadDword(const std::string& name, uint32_t* value) = 0;
    virtual bool ReadBinary(const std::string& name, std::string* value) = 0;
    virtual bool WriteString(const std::string& name, const std::string& value) = 0;
    virtual bool WriteDword(const std::string& name, uint32_t value) = 0;
    virtual bool WriteBinary(const std::string& name, const std::string& value) = 0;
    // Calls `visit` with the name and raw data of every value, in the key's
    // order; a value whose name or data would not fit the given sizes
    // (terminators included) is skipped.
    virtual void EnumerateValues(size_t maxNameSize, size_t maxDataSize,
                                 const std::function<void(const std::string& name, const std::string& data)>& visit) = 0;
};

enum class RegistryAccess { kRead, kCreate };

class SettingsPlatform {
public:
    virtual ~SettingsPlatform() = default;

    virtual const SettingsPaths& Paths() const = 0;
    // False when the variable does not exist.
    virtual bool GetEnvironment(const std::string& name, std::string* value) const = 0;
    // The current folder, without a trailing backslash.
    virtual std::string CurrentFolder() const = 0;
    virtual bool Exists(const std::string& path) const = 0;
    virtual bool IsFolder(const std::string& path) const = 0;
    // Creates one folder whose parent exists.
    virtual bool CreateFolder(const std::string& path) = 0;
    // The whole file; false when it cannot be opened or read.
    virtual bool ReadWholeFile(const std::string& path, std::string* bytes) const = 0;
    // Gives the file these bytes as a whole: they are written to a temporary
    // file in the same folder, which takes the file's place only once it is
    // complete. False when that fails at any point; the file then holds what
    // it held before (or is still missing) and no temporary file is left. The
    // file's attributes are kept (a read-only file is replaced all the same);
    // a new file gets the archive attribute.
    virtual bool ReplaceFile(const std::string& path, const std::string& bytes) = 0;
    // Opens (kRead) or opens or creates (kCreate) a key below the root; null
    // on failure. `created`, when given, tells whether kCreate made a new key.
    virtual std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, const std::string& path,
                                                         RegistryAccess access, bool* created) = 0;
    // Deletes a key that has no subkeys; true when it is gone.
    virtual bool DeleteRegistryKey(RegistryRoot root, const std::string& path) = 0;
};

// The platform the settings code uses. InitSettings installs it; never null
// afterwards.
SettingsPlatform& Platform();
// Installs `platform` (not owned) and returns the previous one (may be null).
SettingsPlatform* SetSettingsPlatform(SettingsPlatform* platform);

}  // namespace zorva::config
