// system/startup_catalogue/registry_value_text.cpp
#include "system/startup_catalogue/startup_registry.h"

namespace zorva::startup {

// REG_SZ, REG_EXPAND_SZ and REG_BINARY data are cut at the first NUL. REG_MULTI_SZ data is
// returned whole, with its inner NULs. Every other type gives empty text.
std::string RegistryValueText(const RegistryValue& value)
{
    switch (value.type) {
    case kRegSz:
    case kRegExpandSz:
    case kRegBinary:
        return value.data.substr(0, value.data.find('\0'));
    case kRegMultiSz:
        return value.data;
    default:
        return {};
    }
}

bool RegistryValueDword(const RegistryValue& value, uint32_t* number)
{
    // Only REG_DWORD data of exactly four bytes counts as a number.
    if (value.type != kRegDword || value.data.size() != 4)
        return false;
    // The bytes are read little-endian, so 02 01 00 00 gives 258.
    const auto* b = reinterpret_cast<const unsigned char*>(value.data.data());
    *number = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

}  // namespace zorva::startup
