// tests/report/os_name_test.cpp
// Every row of the operating-system name table, fed through version facts.
#include <gtest/gtest.h>

#include "report/os_name.h"

namespace zorva::report {
namespace {

// Each row holds an expected name followed by the version facts that should produce it; Facts
// copies the fields one to one into OsVersionData.
struct Row {
    const char* expected;
    uint32_t platform;
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    const char* servicePack;
    uint32_t productType;
    uint32_t suite;
    const char* editionId;
    const char* productName;
    Architecture architecture;
    bool wow64;
};

// Short aliases keep each table row on a single line.
constexpr uint32_t W = kProductWorkstation;
constexpr uint32_t S = kProductServer;
constexpr Architecture X86 = Architecture::kX86;

// Facts sets extended to true, so every row uses the product type and suite mask; the registry
// product type path is covered by the second test.
OsVersionData Facts(const Row& row)
{
    OsVersionData v;
    v.extended = true;
    v.platformId = row.platform;
    v.major = row.major;
    v.minor = row.minor;
    v.build = row.build;
    v.servicePack = row.servicePack;
    v.productType = row.productType;
    v.suiteMask = row.suite;
    v.editionId = row.editionId;
    v.productName = row.productName;
    v.architecture = row.architecture;
    v.wow64 = row.wow64;
    return v;
}

TEST(OperatingSystemName, EveryVersionRow)
{
    // The rows show the service pack string appended after ", " exactly as stored, so " B" becomes
    // ",  B" and an empty one adds nothing. On 9x only the build's low word is printed, so
    // 0x04001111 shows as 0x1111, which is 4369. On 9x the service pack letter also picks the
    // sub-release: 4.0 with B or C is OSR2, and 4.10 with " A " is SE. A wow64 row adds "/WOW"
    // after the architecture. A Vista row with no edition id takes its edition from the product
    // name.
    const Row rows[] = {
        {"Windows 32s x86 (Build 0)", kPlatformWin32s, 3, 10, 0, "", W, 0, "", "", X86, false},
        {"Windows 95 x86 (Build 950)", kPlatformWindows9x, 4, 0, 950, "", W, 0, "", "", X86, false},
        // 9x keeps the version in the high word of the build; only the low word shows
        {"Windows 95 OSR2 x86 (Build 4369),  B", kPlatformWindows9x, 4, 0, 0x04001111, " B", W, 0, "", "", X86, false},
        {"Windows 95 OSR2 x86 (Build 1212),  C", kPlatformWindows9x, 4, 0, 1212, " C", W, 0, "", "", X86, false},
        {"Windows 98 x86 (Build 1998)", kPlatformWindows9x, 4, 10, 1998, "", W, 0, "", "", X86, false},
        {"Windows 98 SE x86 (Build 2222),  A ", kPlatformWindows9x, 4, 10, 2222, " A ", W, 0, "", "", X86, false},
        {"Windows ME x86 (Build 3000)", kPlatformWindows9x, 4, 90, 3000, "", W, 0, "", "", X86, false},
        {"Windows NT 3.51 x86 (Build 1057)", kPlatformNt, 3, 51, 1057, "", 0, 0, "", "", X86, false},
        {"Windows NT 4.0 Workstation x86 (Build 1381), Service Pack 6", kPlatformNt, 4, 0, 1381, "Service Pack 6", W, 0, "", "", X86, false},
        {"Windows NT 4.0 Server x86 (Build 1381)", kPlatformNt, 4, 0, 1381, "", S, 0, "", "", X86, false},
        {"Windows NT 4.0 Server, Enterprise Edition x86 (Build 1381)", kPlatformNt, 4, 0, 1381, "", S, 0x2, "", "", X86, false},
        {"Windows 2000 Professional x86 (Build 2195)", kPlatformNt, 5, 0, 2195, "", W, 0, "", "", X86, false},
        {"Windows 2000 Server x86 (Build 2195)", kPlatformNt, 5, 0, 2195, "", S, 0, "", "", X86, false},
        {"Windows 2000 Advanced Server x86 (Build 2195)", kPlatformNt, 5, 0, 2195, "", S, 0x2, "", "", X86, false},
        {"Windows 2000 Datacenter Server x86 (Build 2195)", kPlatformNt, 5, 0, 2195, "", kProductDomainController, 0x82, "", "", X86, false},
        {"Windows XP Professional x86 (Build 2600), Service Pack 3", kPlatformNt, 5, 1, 2600, "Service Pack 3", W, 0, "", "", X86, false},
        {"Windows XP Home Edition x86 (Build 2600)", kPlatformNt, 5, 1, 2600, "", W, 0x200, "", "", X86, false},
        {"Windows 2003 Standard Edition x86 (Build 3790)", kPlatformNt, 5, 2, 3790, "", S, 0, "", "", X86, false},
        {"Windows 2003 Web Edition x86 (Build 3790)", kPlatformNt, 5, 2, 3790, "", S, 0x400, "", "", X86, false},
        {"Windows 2003 Enterprise Edition x64 (Build 3790)", kPlatformNt, 5, 2, 3790, "", S, 0x2, "", "", Architecture::kX64, false},
        {"Windows 2003 Datacenter Edition IA64 (Build 3790)", kPlatformNt, 5, 2, 3790, "", S, 0x82, "", "", Architecture::kIA64, false},
        {"Windows 2003 Professional x64/WOW (Build 3790)", kPlatformNt, 5, 2, 3790, "", W, 0, "", "", Architecture::kX64, true},
        {"Windows Vista Ultimate x86 (Build 6000)", kPlatformNt, 6, 0, 6000, "", W, 0, "Ultimate", "", X86, false},
        {"Windows Vista Premium x86 (Build 6002)", kPlatformNt, 6, 0, 6002, "", W, 0, "HomePremium", "", X86, false},
        {"Windows Vista Basic x86 (Build 6002)", kPlatformNt, 6, 0, 6002, "", W, 0, "", "Windows Vista (TM) Home Basic", X86, false},
        {"Windows Vista Business x86 (Build 6002)", kPlatformNt, 6, 0, 6002, "", W, 0, "Business", "", X86, false},
        {"Windows Seven Enterprise x64/WOW (Build 7601), Service Pack 1", kPlatformNt, 6, 1, 7601, "Service Pack 1", W, 0, "Enterprise", "", Architecture::kX64, true},
        {"Windows Seven Starter x86 (Build 7600)", kPlatformNt, 6, 1, 7600, "", W, 0, "Starter", "", X86, false},
        {"Windows Seven Starter x86 (Build 7600)", kPlatformNt, 6, 1, 7600, "", W, 0, "Professional", "", X86, false},
        {"Windows Brand new Starter x86 (Build 9200)", kPlatformNt, 6, 2, 9200, "", W, 0, "", "", X86, false},
        {"Windows Server 2008 Standard Edition x86 (Build 6001)", kPlatformNt, 6, 0, 6001, "", S, 0, "", "", X86, false},
        {"Windows Server 2008 Compute Cluster Edition x64 (Build 6001)", kPlatformNt, 6, 0, 6001, "", S, 0x4002, "", "", Architecture::kX64, false},
        {"Windows Server 2008 Storage Server x86 (Build 6001)", kPlatformNt, 6, 0, 6001, "", S, 0x2080, "", "", X86, false},
        {"Windows Server 2008 Datacenter Edition x86 (Build 6001)", kPlatformNt, 6, 0, 6001, "", S, 0x82, "", "", X86, false},
        {"Windows Server 2008 Enterprise Edition x86 (Build 6001)", kPlatformNt, 6, 0, 6001, "", S, 0x402, "", "", X86, false},
        {"Windows Server 2008 Web Edition x86 (Build 6001)", kPlatformNt, 6, 0, 6001, "", S, 0x400, "", "", X86, false},
        {"Windows Server 2008 R2 Enterprise Edition x64 (Build 7600)", kPlatformNt, 6, 1, 7600, "", kProductDomainController, 0x2, "", "", Architecture::kX64, false},
    };
    // EXPECT_EQ lets every row run after a failure, and the expected name in the message shows
    // which row failed.
    for (const Row& row : rows)
        EXPECT_EQ(OperatingSystemName(Facts(row)), row.expected);
}

// Without the extended record, the registry product type string picks the NT 4.0 edition: WINNT
// gives Workstation, LanmanNT gives Server, SERVERNT gives Advanced Server, and an empty string
// gives no edition word.
TEST(OperatingSystemName, WithoutTheExtendedRecordTheProductOptionsDecide)
{
    struct Case {
        const char* productType;
        const char* expected;
    };
    const Case cases[] = {
        {"WINNT", "Windows NT 4.0 Workstation x86 (Build 1381), Service Pack 3"},
        {"LanmanNT", "Windows NT 4.0 Server x86 (Build 1381), Service Pack 3"},
        {"SERVERNT", "Windows NT 4.0 Advanced Server x86 (Build 1381), Service Pack 3"},
        {"", "Windows NT 4.0 x86 (Build 1381), Service Pack 3"},
    };
    for (const Case& c : cases) {
        OsVersionData v;
        // With extended false, productType is left at its default and only registryProductType
        // decides the edition.
        v.extended = false;
        v.platformId = kPlatformNt;
        v.major = 4;
        v.minor = 0;
        v.build = 1381;
        v.servicePack = "Service Pack 3";
        v.suiteMask = 0x2;  // not looked at without the extended record
        v.registryProductType = c.productType;
        EXPECT_EQ(OperatingSystemName(v), c.expected);
    }
}

}  // namespace
}  // namespace zorva::report
