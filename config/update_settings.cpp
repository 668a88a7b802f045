// config/update_settings.cpp
#include "config/update_settings.h"

#include <cstring>
#include <vector>

#include "config/ini_values.h"
#include "config/process_settings.h"
#include "config/settings_limits.h"
#include "config/settings_platform.h"

namespace zorva::config {
namespace {

// Cache of the registry's values, shared by the read and write paths. A buffer that holds the
// marker takes its value from here.
UpdaterValues g_registry;

// Mode n is stored as the word at index n and read back by looking that word up in this array.
const char* const kProxyModeWords[] = {"Direct", "IEProxy", "UserProxy"};

// One string value of the updater and the INI buffer of the same setting.
struct UpdateTextValue {
    const char* valueName;
    // Member pointer that selects which UpdaterValues string this entry reads and writes.
    std::string UpdaterValues::*registry;
    // Points into a ProcessSettings object, so an entry is valid only while that object lives.
    char* iniBuffer;
    size_t iniBufferSize;
    bool scrambled;
};

// Built fresh for each settings object because the entries point into its buffers.
std::vector<UpdateTextValue> TextValues(ProcessSettings& s)
{
    return {
        {"UpdateUrl", &UpdaterValues::UpdateUrl, s.UpdateURL, sizeof s.UpdateURL, false},
        {"UrlUser", &UpdaterValues::UrlUser, s.UserName, sizeof s.UserName, false},
        {"UrlPassword", &UpdaterValues::UrlPassword, s.Password, sizeof s.Password, true},
        {"ProxyUser", &UpdaterValues::ProxyUser, s.ProxyUserName, sizeof s.ProxyUserName, false},
        {"ProxyPassword", &UpdaterValues::ProxyPassword, s.ProxyPassword, sizeof s.ProxyPassword, true},
    };
}

// Exact comparison: a buffer holds the marker only when its whole content equals
// kObsoleteParameter.
bool HoldsMarker(const char* buffer)
{
    return std::strcmp(buffer, kObsoleteParameter) == 0;
}

// Copies at most size - 1 bytes and always terminates, so size must be at least 1. Example: size 8
// and a 10-character text copy 7 bytes and set buffer[7] to zero.
void SetBuffer(char* buffer, size_t size, const std::string& text)
{
    size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// The mode in force: the registry's while it holds it, else the INI file's.
int& EffectiveProxyMode(ProcessSettings& s)
{
    // Returns a reference so that callers can assign the mode that is currently in force.
    return s.ProxyModeObsolete ? g_registry.ProxyMode : s.ProxyMode;
}

}  // namespace

const UpdaterValues& UpdaterRegistryValues()
{
    return g_registry;
}

void ResetUpdaterRegistryValues()
{
    g_registry = UpdaterValues();
}

// Addition wraps modulo 256 through unsigned char. Example: "ab" is padded to kScrambledMinLength
// bytes, byte 0 becomes 'a' plus the name's byte 0, and each zero pad byte becomes the name's byte
// at that position.
std::string ScramblePassword(const std::string& text, const std::string& valueName)
{
    if (text.empty() || valueName.empty())
        return text;
    std::string stored = text;
    if (stored.size() < kScrambledMinLength)
        stored.resize(kScrambledMinLength, '\0');
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<char>(static_cast<unsigned char>(stored[i]) +
                                      static_cast<unsigned char>(valueName[i % valueName.size()]));
    return stored;
}

// Subtracting the same name bytes turns the pad back into zeros, so cutting at the first zero byte
// restores the original length.
std::string UnscramblePassword(const std::string& stored, const std::string& valueName)
{
    if (valueName.empty())
        return stored.substr(0, stored.find('\0'));
    std::string text = stored;
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) -
                                    static_cast<unsigned char>(valueName[i % valueName.size()]));
    return text.substr(0, text.find('\0'));
}

bool ReadUpdateSettings(ProcessSettings* settings)
{
    ProcessSettings& s = settings ? *settings : Settings();
    std::unique_ptr<RegistryKey> key =
        Platform().OpenRegistryKey(RegistryRoot::kLocalMachine, RunState().updaterKeyPath, RegistryAccess::kRead, nullptr);
    // A missing key leaves both the cache and the settings untouched.
    if (!key)
        return false;
    std::string data;
    for (const UpdateTextValue& value : TextValues(s)) {
        // A value that is absent from the registry leaves its INI buffer as it was.
        if (!key->ReadString(value.valueName, &data))
            continue;
        g_registry.*value.registry = value.scrambled ? UnscramblePassword(data, value.valueName) : data;
        // The marker keeps the value out of the INI file while the registry holds it.
        SetBuffer(value.iniBuffer, value.iniBufferSize, kObsoleteParameter);
    }
    bool proxyStored = key->ReadString("UpdateProxy", &data);
    if (proxyStored)
        g_registry.UpdateProxy = data;
    // storedMode is -1 when the registry has no ProxyMode value.
    int storedMode = key->ReadString("ProxyMode", &data) ? FindWord(data, kProxyModeWords, 3) : -1;
    if (storedMode >= 0) {
        g_registry.ProxyMode = storedMode;
        // From now on EffectiveProxyMode uses the registry's mode.
        s.ProxyModeObsolete = true;
    } else if (proxyStored) {
        // A proxy address stored without a mode is taken to mean a user proxy.
        EffectiveProxyMode(s) = kProxyUser;
    }
    // A user proxy without an address falls back to a direct connection.
    if (EffectiveProxyMode(s) == kProxyUser && g_registry.UpdateProxy.empty())
        EffectiveProxyMode(s) = kProxyDirect;
    uint32_t showTrayIcon;
    if (key->ReadDword("ShowTrayIcon", &showTrayIcon))
        s.ShowTrayIcon = showTrayIcon != 0;
    return true;
}

bool WriteUpdateSettings(ProcessSettings* settings)
{
    ProcessSettings& s = settings ? *settings : Settings();
    SettingsPlatform& platform = Platform();
    const std::string& path = RunState().updaterKeyPath;
    // Whether the key existed before this call decides, on failure, whether the buffers get their
    // values back.
    bool existed = platform.OpenRegistryKey(RegistryRoot::kLocalMachine, path, RegistryAccess::kRead, nullptr) != nullptr;
    std::unique_ptr<RegistryKey> key = platform.OpenRegistryKey(RegistryRoot::kLocalMachine, path, RegistryAccess::kCreate, nullptr);

    // What the updater should have: the INI value, unless the registry holds the setting.
    std::vector<UpdateTextValue> textValues = TextValues(s);
    // Starting from the cache lets the values whose buffers hold the marker keep what the registry
    // had.
    UpdaterValues next = g_registry;
    for (const UpdateTextValue& value : textValues) {
        if (!HoldsMarker(value.iniBuffer))
            next.*value.registry = value.iniBuffer;
    }
    next.ProxyMode = EffectiveProxyMode(s);

    // A key that could not be created counts as a failed write.
    bool allWritten = key != nullptr;
    if (key) {
        for (const UpdateTextValue& value : textValues) {
            const std::string& text = next.*value.registry;
            std::string stored = value.scrambled ? ScramblePassword(text, value.valueName) : text;
            // The write comes first in the expression, so one failed write does not skip the
            // writes after it.
            allWritten = key->WriteString(value.valueName, stored) && allWritten;
        }
        allWritten = key->WriteString("UpdateProxy", next.UpdateProxy) && allWritten;
        // A mode outside 0 to 2 is stored as the word for kProxyIE.
        int mode = next.ProxyMode >= 0 && next.ProxyMode < 3 ? next.ProxyMode : kProxyIE;
        allWritten = key->WriteString("ProxyMode", kProxyModeWords[mode]) && allWritten;
        allWritten = key->WriteDword("ShowTrayIcon", s.ShowTrayIcon ? 1 : 0) && allWritten;
    }

    // On success the cache takes the written values, and every text buffer holds the marker.
    if (allWritten) {
        g_registry = next;
        for (const UpdateTextValue& value : textValues)
            SetBuffer(value.iniBuffer, value.iniBufferSize, kObsoleteParameter);
        s.ProxyModeObsolete = true;
    } else if (!existed) {
        // Only the buffers that gave their value to the registry take it back;
        // the others still hold the INI file's own values.
        for (const UpdateTextValue& value : textValues) {
            if (HoldsMarker(value.iniBuffer))
                SetBuffer(value.iniBuffer, value.iniBufferSize, g_registry.*value.registry);
        }
        // The mode also returns to the INI side.
        if (s.ProxyModeObsolete) {
            s.ProxyMode = g_registry.ProxyMode;
            s.ProxyModeObsolete = false;
        }
    }
    return allWritten;
}

}  // namespace zorva::config
