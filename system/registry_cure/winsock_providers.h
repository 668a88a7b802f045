// system/registry_cure/winsock_providers.h
// Winsock's transport providers (layered service providers among them) as
// the registry cure removes them: listed with the file each one loads, and
// uninstalled by provider id; name-space providers are listed from the
// registry and uninstalled here. The Win32 implementation calls the
// provider functions of ws2_32.dll (winsock_providers_win32.h); tests answer
// with recorded lists. Platform-independent.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zorva::registry_cure {

// A provider's GUID, as its 16 bytes.
using ProviderId = std::array<uint8_t, 16>;

struct TransportProvider {
    ProviderId id{};
    std::string path;  // as the platform gave it (unexpanded); "" when it gave none
};

class WinsockProviders {
public:
    virtual ~WinsockProviders() = default;
    // False when ws2_32.dll lacks one of the provider functions: nothing is removed then.
    virtual bool Available() { return false; }
    virtual std::vector<TransportProvider> TransportProviders() { return {}; }
    virtual bool DeinstallProvider(const ProviderId& /*id*/) { return false; }
    virtual bool UninstallNameSpace(const ProviderId& /*id*/) { return false; }
};

}  // namespace zorva::registry_cure
