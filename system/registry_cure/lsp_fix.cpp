// system/registry_cure/lsp_fix.cpp
// Code 9: Winsock providers. A layered provider that is gone leaves every
// program without network access, so besides the cured file's providers
// those whose file no longer exists are removed too. A provider whose file
// the platform does not name at all (Wine's WSCGetProviderPath answers an
// empty path for every provider) is kept: an unknown file is not a missing one.
#include <algorithm>

#include "system/registry_cure/reference_repair.h"
#include "system/startup_catalogue/startup_paths.h"

namespace zorva::registry_cure {
namespace {

using namespace startup;

constexpr char kWinsockParameters[] = "SYSTEM\\CurrentControlSet\\Services\\WinSock2\\Parameters";

bool ShouldRemove(const RepairContext& context, const std::string& providerPath)
{
    const std::string path = NormalizeStartupPath(providerPath, *context.platform.files, {});
    if (path.empty())
        return false;
    if (path == context.filePath)
        return true;
    const std::string file = context.candidates.FileOf(path);
    return file.empty() || file == context.filePath;
}

struct NameSpaceProvider {
    ProviderId id{};
    std::string path;
};

// The current name-space catalogue's entries, as the registry lists them.
std::vector<NameSpaceProvider> NameSpaceProviders(StartupRegistry& registry)
{
    std::vector<NameSpaceProvider> providers;
    OpenedKey parameters(registry, kLocalMachine, kWinsockParameters);
    RegistryValue catalogueName;
    if (!parameters.IsOpen() || !registry.QueryValue(parameters.Key(), "Current_NameSpace_Catalog", &catalogueName))
        return providers;
    OpenedKey catalogue(registry, parameters.Key(), RegistryValueText(catalogueName));
    RegistryValue countValue;
    uint32_t count = 0;
    if (!catalogue.IsOpen() || !registry.QueryValue(catalogue.Key(), "Num_Catalog_Entries", &countValue) ||
        !RegistryValueDword(countValue, &count))
        return providers;
    OpenedKey entries(registry, catalogue.Key(), "Catalog_Entries");
    if (!entries.IsOpen())
        return providers;
    std::string name;
    for (uint32_t index = 0; index < count && registry.EnumKey(entries.Key(), index, &name); ++index) {
        OpenedKey entry(registry, entries.Key(), name);
        RegistryValue library;
        RegistryValue id;
        if (!entry.IsOpen() || !registry.QueryValue(entry.Key(), "LibraryPath", &library) ||
            !registry.QueryValue(entry.Key(), "ProviderId", &id) || id.data.size() != sizeof(ProviderId))
            continue;
        NameSpaceProvider provider;
        std::copy(id.data.begin(), id.data.end(), provider.id.begin());
        provider.path = RegistryValueText(library);
        providers.push_back(provider);
    }
    return providers;
}

}  // namespace

RepairResult RemoveWinsockProviders(const RepairContext& context)
{
    RepairResult result;
    WinsockProviders* winsock = context.platform.winsock;
    if (!winsock || !winsock->Available())
        return result;
    int removed = 0;
    int refused = 0;
    for (const TransportProvider& provider : winsock->TransportProviders()) {
        if (ShouldRemove(context, provider.path))
            ++(winsock->DeinstallProvider(provider.id) ? removed : refused);
    }
    for (const NameSpaceProvider& provider : NameSpaceProviders(*context.platform.registry)) {
        if (ShouldRemove(context, provider.path))
            ++(winsock->UninstallNameSpace(provider.id) ? removed : refused);
    }
    result.changed = removed != 0;
    result.written = std::to_string(removed) + " providers removed";
    if (refused != 0)
        result.failure = std::to_string(refused) + " providers could not be removed";
    return result;
}

}  // namespace zorva::registry_cure
