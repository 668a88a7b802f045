// system/startup_catalogue/cure_record.h
// One registry reference of a startup file: the place that makes Windows
// start it, and what the registry cure does with that place when the file
// turns out to be malicious. Platform-independent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "system/startup_catalogue/startup_registry.h"

namespace zorva::startup {

// What the registry cure does with a reference; the names are the labels it logs.
enum CureCode : uint32_t {
    WAK_clear_value = 0,
    WAK_delete_value = 1,
    WAK_restore_startup_folder = 2,
    WAK_delete_key = 3,
    WAK_delete_special = 4,
    WAK_replace_value = 5,
    WAK_clear_part = 6,
    WAK_clear_part_or_replace = 7,
    WAK_clear_part_or_default = 8,
    WAK_LSP_fix = 9,
    WAK_replace_server_dll = 10,
};

// The account a service runs under, for files only that account may read.
struct ServiceAccount {
    std::string service;  // the service's subkey name
    std::string domain;
    std::string user;
    bool operator==(const ServiceAccount& other) const
    {
        return service == other.service && domain == other.domain && user == other.user;
    }
};

// The account of `objectName` (a service's ObjectName): split at the first
// '@' (user before, domain after) or else at the first '\' (domain before,
// user after). None unless both parts are there and the domain is not
// "nt authority".
std::optional<ServiceAccount> ParseServiceAccount(const std::string& service, const std::string& objectName);

struct CureRecord {
    RegistryKey hive = 0;  // 0: found outside the registry (no key to cure)
    std::string keyPath;
    std::string valueName;
    CureCode cure = WAK_clear_value;
    std::string alternateKeyPath;  // the key WAK_delete_special deletes
    uint32_t valueType = kRegSz;   // the type a cure writes
    // The value a cure writes (codes 5, 7, 8, 10); for code 2 the name of the
    // value inside which the startup folder must lie.
    std::string newValue;
    std::optional<ServiceAccount> account;
};

}  // namespace zorva::startup
