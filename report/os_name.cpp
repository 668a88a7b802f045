// report/os_name.cpp
#include "report/os_name.h"

#include <cstdio>

namespace zorva::report {
namespace {

// Pairs a suite-mask bit with the edition text it selects. EditionBySuite scans the tables below
// from top to bottom.
struct SuiteEdition {
    uint32_t bit;
    const char* edition;
};

// First matching bit wins; the order is the order of precedence.
const SuiteEdition kServer2008Editions[] = {
    {kSuiteComputeServer, "Compute Cluster Edition"},
    {kSuiteStorageServer, "Storage Server"},
    {kSuiteDatacenter, "Datacenter Edition"},
    {kSuiteEnterprise, "Enterprise Edition"},
    {kSuiteWebServer, "Web Edition"},
};
// 2003 has no storage or compute rows. A mask holding only those bits falls through to the
// Standard Edition fallback.
const SuiteEdition kServer2003Editions[] = {
    {kSuiteDatacenter, "Datacenter Edition"},
    {kSuiteEnterprise, "Enterprise Edition"},
    {kSuiteWebServer, "Web Edition"},
};
const SuiteEdition kServer2000Editions[] = {
    {kSuiteDatacenter, "Datacenter Server"},
    {kSuiteEnterprise, "Advanced Server"},
};
const SuiteEdition kServerNt4Editions[] = {
    {kSuiteEnterprise, "Server, Enterprise Edition"},
};

// Returns the edition of the first row whose bit is set in suiteMask, else `otherwise`. For
// example, with the 2008 table, mask 0x82 gives "Datacenter Edition", because that row comes
// before Enterprise.
template <size_t N>
const char* EditionBySuite(uint32_t suiteMask, const SuiteEdition (&table)[N], const char* otherwise)
{
    for (const SuiteEdition& row : table)
        if ((suiteMask & row.bit) != 0)
            return row.edition;
    return otherwise;
}

// Editions of 6.x workstations, as their registry names contain them.
const char* const kWorkstationEditions[] = {"Starter", "Basic", "Premium", "Enterprise", "Business", "Ultimate"};

// Searches EditionID, or ProductName when EditionID is empty, for the first listed word as a
// substring. "HomePremium" matches "Premium". With no match the result is "Starter".
const char* WorkstationEditionFromRegistry(const OsVersionData& version)
{
    const std::string& source = !version.editionId.empty() ? version.editionId : version.productName;
    for (const char* edition : kWorkstationEditions)
        if (source.find(edition) != std::string::npos)
            return edition;
    return "Starter";
}

// Compares the whole strings without regard to ASCII case: lower-case letters are shifted to upper
// case before each comparison.
bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        const char x = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 32) : a[i];
        const char y = (b[i] >= 'a' && b[i] <= 'z') ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    // The strings are equal only when both end together. "WINNT" against "WINNTX" stops at b's end
    // with i short of a.size(), so the result is false.
    return i == a.size() && b[i] == '\0';
}

// An unknown ProductType gives an empty edition, so no blank is put before it in the final name.
const char* EditionFromProductOptions(const std::string& productType)
{
    if (EqualsIgnoringCase(productType, "WINNT"))
        return "Workstation";
    if (EqualsIgnoringCase(productType, "LANMANNT"))
        return "Server";
    if (EqualsIgnoringCase(productType, "SERVERNT"))
        return "Advanced Server";
    return "";
}

// Majors below 3 and 5.x with minor above 2 give an empty family. 6.2 and later, and any major
// above 6, give "Brand new".
std::string NtFamily(uint32_t major, uint32_t minor)
{
    switch (major) {
    case 3: return "NT 3.51";
    case 4: return "NT 4.0";
    case 5: return minor == 0 ? "2000" : minor == 1 ? "XP" : minor == 2 ? "2003" : "";
    case 6: return minor == 0 ? "Vista" : minor == 1 ? "Seven" : "Brand new";
    default: return major > 6 ? "Brand new" : "";
    }
}

// Family and edition of the NT line.
void NtNames(const OsVersionData& version, std::string* family, std::string* edition)
{
    *family = NtFamily(version.major, version.minor);
    // Without the extended record there is no suite mask or product type, so the edition comes
    // from the registry value alone.
    if (!version.extended) {
        *edition = EditionFromProductOptions(version.registryProductType);
        return;
    }
    const uint32_t suite = version.suiteMask;
    // For workstations, 4.x is "Workstation", 5.x is Home or Professional depending on the
    // personal bit, and 6 and up comes from the registry. 3.x keeps an empty edition.
    if (version.productType == kProductWorkstation) {
        if (version.major == 4)
            *edition = "Workstation";
        else if (version.major == 5)
            *edition = (suite & kSuitePersonal) != 0 ? "Home Edition" : "Professional";
        else if (version.major >= 6)
            *edition = WorkstationEditionFromRegistry(version);
        return;
    }
    // Any product type other than workstation takes this path. 6.0 and 6.1 also replace the family
    // name. Other versions, such as 6.2 or 5.1, keep an empty edition.
    if (version.major == 6 && version.minor <= 1) {
        // "Windows" comes from the line's own prefix.
        *family = version.minor == 0 ? "Server 2008" : "Server 2008 R2";
        *edition = EditionBySuite(suite, kServer2008Editions, "Standard Edition");
    } else if (version.major == 5 && version.minor == 2) {
        *edition = EditionBySuite(suite, kServer2003Editions, "Standard Edition");
    } else if (version.major == 5 && version.minor == 0) {
        *edition = EditionBySuite(suite, kServer2000Editions, "Server");
    } else if (version.major == 4) {
        *edition = EditionBySuite(suite, kServerNt4Editions, "Server");
    }
}

// The second character of the service-pack text marks the sub-release: B or C on 95 gives OSR2, A
// on 98 gives SE. Text shorter than two characters gives no mark. Other 9x versions leave the
// family empty.
void Windows9xNames(const OsVersionData& version, std::string* family, std::string* edition)
{
    const char mark = version.servicePack.size() > 1 ? version.servicePack[1] : '\0';
    if (version.major == 4 && version.minor == 0) {
        *family = "95";
        if (mark == 'B' || mark == 'C')
            *edition = "OSR2";
    } else if (version.major == 4 && version.minor == 10) {
        *family = "98";
        if (mark == 'A')
            *edition = "SE";
    } else if (version.major == 4 && version.minor == 90) {
        *family = "ME";
    }
}

}  // namespace

// Win32s gets family "32s" and no edition. An unknown platform id leaves both empty, which yields
// "Windows  x86 (Build n)" with two blanks.
std::string OperatingSystemName(const OsVersionData& version)
{
    std::string family;
    std::string edition;
    if (version.platformId == kPlatformWin32s)
        family = "32s";
    else if (version.platformId == kPlatformWindows9x)
        Windows9xNames(version, &family, &edition);
    else if (version.platformId == kPlatformNt)
        NtNames(version, &family, &edition);

    std::string architecture = version.architecture == Architecture::kX64    ? "x64"
                               : version.architecture == Architecture::kIA64 ? "IA64"
                                                                             : "x86";
    // When wow64 is set, the architecture reads, for example, "x64/WOW".
    if (version.wow64)
        architecture += "/WOW";

    const char* format = "Windows %s%s%s %s (Build %d)%s%s";
    // Only the low 16 bits of the build are shown: 0x00010A28 shows as 2600.
    const int build = static_cast<int>(version.build & 0xFFFFu);
    const char* blank = edition.empty() ? "" : " ";
    const char* comma = version.servicePack.empty() ? "" : ", ";
    // Formats in two passes. The first call measures the text with a null buffer; the second
    // writes into a string one character longer, leaving room for the terminator, which resize
    // then drops. A length of zero or below returns an empty string.
    const int length = std::snprintf(nullptr, 0, format, family.c_str(), blank, edition.c_str(),
                                     architecture.c_str(), build, comma, version.servicePack.c_str());
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, family.c_str(), blank, edition.c_str(), architecture.c_str(), build,
                  comma, version.servicePack.c_str());
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace zorva::report
