// system/registry_cure/winsock_providers_win32.cpp
// ws2_32.dll's provider functions, found once per run; a ws2_32.dll without
// one of them (an old Windows) leaves the providers alone. Under Wine,
// WSCEnumProtocols lists the built-in providers but WSCGetProviderPath
// gives an empty path for each, so the cure takes none of them for missing.
#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "system/registry_cure/cure_platform_win32.h"

namespace zorva::registry_cure {
namespace {

using EnumProtocolsFunction = int(WSAAPI*)(LPINT, LPWSAPROTOCOL_INFOW, LPDWORD, LPINT);
using GetProviderPathFunction = int(WSAAPI*)(LPGUID, LPWSTR, LPINT, LPINT);
using DeinstallProviderFunction = int(WSAAPI*)(LPGUID, LPINT);
using UninstallNameSpaceFunction = INT(WSAAPI*)(LPGUID);

// The four entry points looked up by name in ws2_32.dll. Each one stays null when the module lacks
// it. Available() and TransportProviders() check Complete() before calling anything, so a partly
// found set removes and lists nothing.
struct ProviderFunctions {
    EnumProtocolsFunction enumProtocols = nullptr;
    GetProviderPathFunction getProviderPath = nullptr;
    DeinstallProviderFunction deinstallProvider = nullptr;
    UninstallNameSpaceFunction uninstallNameSpace = nullptr;
    bool Complete() const { return enumProtocols && getProviderPath && deinstallProvider && uninstallNameSpace; }
};

// GetProcAddress returns a FARPROC. Going through void* first lets it be cast to any of the four
// function-pointer types. An export that is not found gives null.
template <typename Function>
Function Find(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The lookup runs once per process under std::call_once, so concurrent first callers all get the
// same filled table. GetModuleHandleA reuses a ws2_32.dll that is already loaded, and LoadLibraryA
// loads it otherwise. When both fail, all four pointers stay null.
const ProviderFunctions& Functions()
{
    static ProviderFunctions functions;
    static std::once_flag once;
    std::call_once(once, [] {
        HMODULE module = GetModuleHandleA("ws2_32.dll");
        if (!module)
            module = LoadLibraryA("ws2_32.dll");
        if (!module)
            return;
        functions.enumProtocols = Find<EnumProtocolsFunction>(module, "WSCEnumProtocols");
        functions.getProviderPath = Find<GetProviderPathFunction>(module, "WSCGetProviderPath");
        functions.deinstallProvider = Find<DeinstallProviderFunction>(module, "WSCDeinstallProvider");
        functions.uninstallNameSpace = Find<UninstallNameSpaceFunction>(module, "WSCUnInstallNameSpace");
    });
    return functions;
}

// Copies the 16 bytes unchanged into a GUID. This reverses the memcpy in TransportProviders, so an
// id taken from the list reaches WSCDeinstallProvider exactly as it was listed.
GUID AsGuid(const ProviderId& id)
{
    GUID guid;
    std::memcpy(&guid, id.data(), sizeof guid);
    return guid;
}

std::string AnsiOf(const wchar_t* text)
{
    // The first call passes no buffer and only asks for the size, which counts the terminator. A
    // result of 0 (failure) or 1 (empty text) gives "". For example, L"C:\\x.dll" gives 9: the
    // second call fills 9 bytes, and the resize drops the NUL to leave 8 characters.
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string ansi(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &ansi[0], length, nullptr, nullptr);
    ansi.resize(size_t(length) - 1);
    return ansi;
}

std::string ProviderPath(const ProviderFunctions& functions, GUID id)
{
    int length = 0;
    int error = 0;
    // This call has a null buffer and is used only to learn the needed length. An answer outside
    // 1..32767 falls back to MAX_PATH.
    functions.getProviderPath(&id, nullptr, &length, &error);
    if (length <= 0 || length > 32767)
        length = MAX_PATH;
    // The buffer has one slot beyond the needed length. That last slot is forced to NUL after the
    // call, so the string always ends inside the buffer.
    std::vector<wchar_t> buffer(size_t(length) + 1, L'\0');
    int capacity = length + 1;
    // Any failure returns "", except a failure with WSANOTINITIALISED. In that case whatever the
    // buffer holds, possibly nothing, is still converted.
    if (functions.getProviderPath(&id, buffer.data(), &capacity, &error) != 0 && error != WSANOTINITIALISED)
        return {};
    buffer.back() = L'\0';
    return AnsiOf(buffer.data());
}

class Win32WinsockProviders : public WinsockProviders {
public:
    bool Available() override { return Functions().Complete(); }
    std::vector<TransportProvider> TransportProviders() override
    {
        std::vector<TransportProvider> providers;
        const ProviderFunctions& functions = Functions();
        if (!functions.Complete())
            return providers;
        DWORD length = 0;
        int error = 0;
        // The sizing call with no buffer must fail with WSAENOBUFS and report a non-zero length.
        // Any other outcome, including success, gives an empty list.
        if (functions.enumProtocols(nullptr, nullptr, &length, &error) != SOCKET_ERROR || error != WSAENOBUFS ||
            length == 0)
            return providers;
        // The vector gets one element more than the byte count divides into. For example, a length
        // of exactly three structures gives four elements. The length is then reset to the whole
        // vector's size in bytes.
        std::vector<WSAPROTOCOL_INFOW> protocols(length / sizeof(WSAPROTOCOL_INFOW) + 1);
        length = DWORD(protocols.size() * sizeof(WSAPROTOCOL_INFOW));
        const int count = functions.enumProtocols(nullptr, protocols.data(), &length, &error);
        if (count == SOCKET_ERROR)
            return providers;
        // The loop is capped by both the returned count and the vector size. Each protocol entry
        // becomes one provider with no merging, so one id can appear more than once.
        for (int index = 0; index < count && size_t(index) < protocols.size(); ++index) {
            TransportProvider provider;
            std::memcpy(provider.id.data(), &protocols[index].ProviderId, sizeof(GUID));
            provider.path = ProviderPath(functions, protocols[index].ProviderId);
            providers.push_back(provider);
        }
        return providers;
    }
    bool DeinstallProvider(const ProviderId& id) override
    {
        const ProviderFunctions& functions = Functions();
        GUID guid = AsGuid(id);
        int error = 0;
        // Only this one pointer is checked, not Complete(). Success is a zero return, and the
        // error code is discarded.
        return functions.deinstallProvider && functions.deinstallProvider(&guid, &error) == 0;
    }
    bool UninstallNameSpace(const ProviderId& id) override
    {
        const ProviderFunctions& functions = Functions();
        GUID guid = AsGuid(id);
        // WSCUnInstallNameSpace has no error out-parameter, so only a zero return counts as
        // success.
        return functions.uninstallNameSpace && functions.uninstallNameSpace(&guid) == 0;
    }
};

}  // namespace

std::unique_ptr<WinsockProviders> CreateWin32WinsockProviders()
{
    // Every instance made here shares the one function table built by Functions().
    return std::make_unique<Win32WinsockProviders>();
}

}  // namespace zorva::registry_cure
