// report/os_name.h
// The operating-system name of the log header, the version alert and the
// agent: "Windows XP Professional x86 (Build 2600), Service Pack 3". Built
// from facts the platform reads (OsVersionData), so every version row can be
// checked without that version at hand.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::report {

// Platform ids and product types as the version query reports them.
enum : uint32_t { kPlatformWin32s = 0, kPlatformWindows9x = 1, kPlatformNt = 2 };
enum : uint32_t { kProductWorkstation = 1, kProductDomainController = 2, kProductServer = 3 };
// Suite-mask bits that choose an edition.
enum : uint32_t {
    kSuiteEnterprise = 0x2,
    kSuiteDatacenter = 0x80,
    kSuitePersonal = 0x200,
    kSuiteWebServer = 0x400,
    kSuiteStorageServer = 0x2000,
    kSuiteComputeServer = 0x4000,
};
enum class Architecture { kX86, kX64, kIA64 };

struct OsVersionData {
    bool extended = false;  // the extended version record was available
    uint32_t platformId = kPlatformNt;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;         // only the low 16 bits are shown
    std::string servicePack;    // the service-pack text ("Service Pack 3", " B" on 95 OSR2)
    uint32_t suiteMask = 0;     // extended record only
    uint32_t productType = kProductWorkstation;  // extended record only
    // Registry values of "SOFTWARE\Microsoft\Windows NT\CurrentVersion" (6.x
    // workstations) and "SYSTEM\CurrentControlSet\Control\ProductOptions"
    // (NT without the extended record); empty when absent.
    std::string editionId;
    std::string productName;
    std::string registryProductType;
    Architecture architecture = Architecture::kX86;
    bool wow64 = false;
};

// "Windows %s%s%s %s (Build %d)%s%s": family, a blank when an edition follows,
// edition, architecture, build, ", " when a service-pack text follows, the text.
std::string OperatingSystemName(const OsVersionData& version);

}  // namespace zorva::report
