// system/startup_catalogue/startup_locations.cpp
#include "system/startup_catalogue/startup_locations.h"

namespace zorva::startup {

using namespace std::string_view_literals;

namespace {

// Short aliases keep each table row on one line. Each alias is a copy of the named root constant.
constexpr RegistryKey HKCR = kClassesRoot;
constexpr RegistryKey HKCU = kCurrentUser;
constexpr RegistryKey HKLM = kLocalMachine;
constexpr RegistryKey HKU = kUsers;

// The Winlogon path serves rows 1 to 3 and 38 to 41. Rows 20 and 78 spell out longer paths beneath
// it.
constexpr std::string_view kWinlogon = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
// Rows 25 to 32 carry this command as their last text. These rows are the HKLM and HKCR open
// commands of exefile, comfile, batfile and piffile.
constexpr std::string_view kOpenCommand = "\"%1\" %*";
// Rows 12 to 15, 73 and 75 use this path, under both HKLM and HKCU.
constexpr std::string_view kIeExtensions = "Software\\Microsoft\\Internet Explorer\\Extensions";
// Row 21 (HKCU) and row 22 (HKLM) read the same AutoRun value but carry different actions.
constexpr std::string_view kCommandProcessor = "SOFTWARE\\Microsoft\\Command Processor";
// Rows 43 to 45 read three package lists under this key.
constexpr std::string_view kLsa = "SYSTEM\\CurrentControlSet\\Control\\Lsa";
// Rows 71 (HKLM) and 72 (HKCU) read StubPath below this key.
constexpr std::string_view kActiveSetup = "SOFTWARE\\Microsoft\\Active Setup\\Installed Components";
// Boot and system drivers: a REG_DWORD Start of 0 or 1 names the driver file
// built from the service's name, whatever its ImagePath says.
constexpr std::string_view kDriverConditions =
    "composite_path==1\0value_name==Start\0value_type==REG_DWORD\0value==0\0value==1\0"
    "file_name==%windir%\\system32\\drivers\\***REPLACE***.sys\0\0"sv;

// clang-format off
constexpr std::array<StartupLocation, kStartupLocationCount> kLocations = {{
    /*  0 */ {HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32", "", 1, WAK_delete_value, false, ""},
    /*  1 */ {HKLM, kWinlogon, "Userinit", 0, WAK_clear_part_or_default, false, "%SYSDIR%\\userinit.exe,"},
    /*  2 */ {HKLM, kWinlogon, "Shell", 0, WAK_clear_part_or_replace, false, "Explorer.exe"},
    /*  3 */ {HKCU, kWinlogon, "Shell", 0, WAK_clear_part_or_replace, false, "Explorer.exe"},
    /*  4 */ {HKCU, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", "Load", 0, WAK_clear_value, false, ""},
    /*  5 */ {HKLM, "System\\CurrentControlSet\\Control\\Session Manager", "BootExecute", 0, WAK_clear_value, false, ""},
    /*  6 */ {HKLM, "System\\CurrentControlSet\\Control\\Session Manager\\AppCertDlls", "AppSecDll", 0, WAK_clear_part, false, ""},
    /*  7 */ {HKLM, "System\\CurrentControlSet\\Control\\Session Manager\\SubSystems", "Windows|ServerDll", 7, WAK_replace_server_dll, false, "basesrv"},
    /*  8 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls", "", 1, WAK_delete_value, false, ""},
    /*  9 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls", "", 1, WAK_delete_value, false, ""},
    /* 10 */ {HKCU, "Software\\Microsoft\\Internet Explorer\\Explorer Bars", "", 4, WAK_delete_key, true, ""},
    /* 11 */ {HKLM, "Software\\Microsoft\\Internet Explorer\\Explorer Bars", "", 4, WAK_delete_key, true, ""},
    /* 12 */ {HKLM, kIeExtensions, "ClsidExtension", 3, WAK_delete_key, true, ""},
    /* 13 */ {HKCU, kIeExtensions, "ClsidExtension", 3, WAK_delete_key, true, ""},
    /* 14 */ {HKCU, kIeExtensions, "Exec", 3, WAK_delete_key, false, ""},
    /* 15 */ {HKCU, kIeExtensions, "Script", 3, WAK_delete_key, false, ""},
    /* 16 */ {HKLM, "Software\\Microsoft\\Internet Explorer\\Plugins\\Extension", "Location", 3, WAK_delete_key, false, ""},
    /* 17 */ {HKLM, "Software\\Microsoft\\Code Store Database\\Distribution Units", "", 4, WAK_delete_key, true, ""},
    /* 18 */ {HKLM, "Software\\Microsoft\\Code Store Database\\Distribution Units\\***AnyKey***\\DownloadInformation", "CODEBASE", 5, WAK_delete_key, false, ""},
    /* 19 */ {HKLM, "SYSTEM\\CurrentControlSet\\Control\\SecurityProviders", "SecurityProviders", 0, WAK_clear_part, false, ""},
    /* 20 */ {HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\GPExtensions", "DllName", 3, WAK_delete_key, false, ""},
    /* 21 */ {HKCU, kCommandProcessor, "AutoRun", 0, WAK_delete_value, false, ""},
    /* 22 */ {HKLM, kCommandProcessor, "AutoRun", 0, WAK_clear_value, false, ""},
    /* 23 */ {HKCU, "SOFTWARE\\Mirabilis\\ICQ\\Agent\\Apps", "Path", 3, WAK_delete_key, false, ""},
    /* 24 */ {HKCU, "SOFTWARE\\Mirabilis\\ICQ\\Agent\\Apps", "Parameters", 3, WAK_delete_key, false, ""},
    /* 25 */ {HKLM, "SOFTWARE\\Classes\\Exefile\\Shell\\Open\\Command", "", 0, WAK_replace_value, false, kOpenCommand},
    /* 26 */ {HKLM, "SOFTWARE\\Classes\\Comfile\\Shell\\Open\\Command", "", 0, WAK_replace_value, false, kOpenCommand},
    /* 27 */ {HKLM, "SOFTWARE\\Classes\\Batfile\\Shell\\Open\\Command", "", 0, WAK_replace_value, false, kOpenCommand},
    /* 28 */ {HKLM, "SOFTWARE\\Classes\\Piffile\\Shell\\Open\\Command", "", 0, WAK_replace_value, false, kOpenCommand},
    /* 29 */ {HKCR, "exefile\\Shell\\Open\\Command", "", 0, WAK_replace_value, false, kOpenCommand},
    /* 30 */ {HKCR, "comfile\\Shell\\Open\\Command", "", 0, WAK_replace_value, false, kOpenCommand},
    /* 31 */ {HKCR, "batfile\\Shell\\Open\\Command", "", 0, WAK_replace_value, false, kOpenCommand},
    /* 32 */ {HKCR, "piffile\\Shell\\Open\\Command", "", 0, WAK_replace_value, false, kOpenCommand},
    /* 33 */ {HKCR, ".exe", "Shell\\Open\\Command", 6, WAK_replace_value, false, "exefile"},
    /* 34 */ {HKCR, ".com", "Shell\\Open\\Command", 6, WAK_replace_value, false, "comfile"},
    /* 35 */ {HKCR, ".bat", "Shell\\Open\\Command", 6, WAK_replace_value, false, "batfile"},
    /* 36 */ {HKCR, ".pif", "Shell\\Open\\Command", 6, WAK_replace_value, false, "piffile"},
    /* 37 */ {HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Windows", "Appinit_Dlls", 0, WAK_clear_part, false, ""},
    /* 38 */ {HKLM, kWinlogon, "System", 0, WAK_clear_value, false, ""},
    /* 39 */ {HKLM, kWinlogon, "UIHost", 0, WAK_clear_value, false, ""},
    /* 40 */ {HKLM, kWinlogon, "GinaDLL", 0, WAK_clear_value, false, ""},
    /* 41 */ {HKLM, kWinlogon, "Taskman", 0, WAK_clear_value, false, ""},
    /* 42 */ {HKCU, "Control Panel\\Desktop", "Scrnsave.exe", 0, WAK_clear_value, false, ""},
    /* 43 */ {HKLM, kLsa, "Authentication Packages", 0, WAK_clear_part, false, ""},
    /* 44 */ {HKLM, kLsa, "Security Packages", 0, WAK_clear_part, false, ""},
    /* 45 */ {HKLM, kLsa, "Notification Packages", 0, WAK_clear_part, false, ""},
    /* 46 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "", 1, WAK_delete_value, false, ""},
    /* 47 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "", 1, WAK_delete_value, false, ""},
    /* 48 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx", "", 1, WAK_delete_value, false, ""},
    /* 49 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\Setup", "", 1, WAK_delete_value, false, ""},
    /* 50 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx\\Setup", "", 1, WAK_delete_value, false, ""},
    /* 51 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", "", 1, WAK_delete_value, false, ""},
    /* 52 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce", "", 1, WAK_delete_value, false, ""},
    /* 53 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\policies\\explorer\\run", "", 1, WAK_delete_value, false, ""},
    /* 54 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "", 1, WAK_delete_value, false, ""},
    /* 55 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "", 1, WAK_delete_value, false, ""},
    /* 56 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx", "", 1, WAK_delete_value, false, ""},
    /* 57 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\Setup", "", 1, WAK_delete_value, false, ""},
    /* 58 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx\\Setup", "", 1, WAK_delete_value, false, ""},
    /* 59 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", "", 1, WAK_delete_value, false, ""},
    /* 60 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce", "", 1, WAK_delete_value, false, ""},
    /* 61 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\policies\\explorer\\run", "", 1, WAK_delete_value, false, ""},
    /* 62 */ {HKU, ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "", 1, WAK_delete_value, false, ""},
    /* 63 */ {HKU, ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "", 1, WAK_delete_value, false, ""},
    /* 64 */ {HKU, ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx", "", 1, WAK_delete_value, false, ""},
    /* 65 */ {HKU, ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\Setup", "", 1, WAK_delete_value, false, ""},
    /* 66 */ {HKU, ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx\\Setup", "", 1, WAK_delete_value, false, ""},
    /* 67 */ {HKU, ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", "", 1, WAK_delete_value, false, ""},
    /* 68 */ {HKU, ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce", "", 1, WAK_delete_value, false, ""},
    /* 69 */ {HKU, ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\policies\\explorer\\run", "", 1, WAK_delete_value, false, ""},
    /* 70 */ {HKLM, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs", "", 1, WAK_delete_value, false, ""},
    /* 71 */ {HKLM, kActiveSetup, "StubPath", 3, WAK_delete_key, false, ""},
    /* 72 */ {HKCU, kActiveSetup, "StubPath", 3, WAK_delete_key, false, ""},
    /* 73 */ {HKLM, kIeExtensions, "Exec", 3, WAK_delete_key, false, ""},
    /* 74 */ {HKCU, "SOFTWARE\\Microsoft\\Internet Explorer\\Desktop\\Components", "Source", 3, WAK_delete_value, false, ""},
    /* 75 */ {HKLM, kIeExtensions, "Script", 3, WAK_delete_key, false, ""},
    /* 76 */ {HKLM, "System\\CurrentControlSet\\Services", "ImagePath", 3, WAK_delete_key, false, ""},
    /* 77 */ {HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options", "Debugger", 3, WAK_delete_key, false, ""},
    /* 78 */ {HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify", "DLLName", 3, WAK_delete_key, false, ""},
    /* 79 */ {HKLM, "System\\CurrentControlSet\\Services\\WinSock2\\Parameters\\Protocol_Catalog9\\Catalog_Entries", "PackedCatalogItem", 3, WAK_LSP_fix, false, ""},
    /* 80 */ {HKLM, "System\\CurrentControlSet\\Services\\WinSock2\\Parameters\\Namespace_Catalog5\\Catalog_Entries", "LibraryPath", 3, WAK_LSP_fix, false, ""},
    /* 81 */ {HKLM, "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors", "Driver", 3, WAK_delete_key, false, ""},
    /* 82 */ {HKLM, "SOFTWARE\\Classes\\Protocols\\Filter", "CLSID", 3, WAK_delete_value, true, ""},
    /* 83 */ {HKLM, "SOFTWARE\\Classes\\Protocols\\Handler", "CLSID", 3, WAK_delete_value, true, ""},
    /* 84 */ {HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\SharedTaskScheduler", "", 2, WAK_delete_value, true, ""},
    /* 85 */ {HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad", "", 1, WAK_delete_value, true, ""},
    /* 86 */ {HKCU, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad", "", 1, WAK_delete_value, true, ""},
    /* 87 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellExecuteHooks", "", 2, WAK_delete_value, true, ""},
    /* 88 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellExecuteHooks", "", 2, WAK_delete_value, true, ""},
    /* 89 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", "", 2, WAK_delete_value, true, ""},
    /* 90 */ {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", "", 2, WAK_delete_value, true, ""},
    /* 91 */ {HKCU, "Software\\Microsoft\\Internet Explorer\\UrlSearchHooks", "", 2, WAK_delete_value, true, ""},
    /* 92 */ {HKLM, "Software\\Microsoft\\Internet Explorer\\Toolbar", "", 2, WAK_delete_value, true, ""},
    /* 93 */ {HKLM, "Software\\Classes\\Folder\\Shellex\\ColumnHandlers", "", 4, WAK_delete_key, true, ""},
    /* 94 */ {HKCU, "Software\\Classes\\Folder\\Shellex\\ColumnHandlers", "", 4, WAK_delete_key, true, ""},
    /* 95 */ {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects", "", 4, WAK_delete_key, true, ""},
    /* 96 */ {HKLM, "System\\CurrentControlSet\\Services\\***AnyKey***\\Parameters", "ServiceDll", 5, WAK_delete_key, false, ""},
    /* 97 */ {HKLM, "System\\CurrentControlSet\\Services\\***AnyKey***", kDriverConditions, 5, WAK_delete_key, true, ""},
    /* 98 */ {HKLM, "SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\Minimal", "%windir%\\system32\\drivers", 4, WAK_delete_key, false, ""},
    /* 99 */ {HKLM, "SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\Network", "%windir%\\system32\\drivers", 4, WAK_delete_key, false, ""},
}};

// Each of the three templates has the ***REPLACE*** marker at one key-path component. The two
// InProcServer32 templates name an empty value name: one under the classes root, one under HKLM's
// Software\Classes. The third names the Library value of a service's Performance key.
constexpr std::array<ClsidTemplate, 3> kClsidTemplates = {{
    {HKCR, "CLSID\\***REPLACE***\\InProcServer32", ""},
    {HKLM, "Software\\Classes\\CLSID\\***REPLACE***\\InProcServer32", ""},
    {HKLM, "SYSTEM\\CurrentControlSet\\Services\\***REPLACE***\\Performance", "Library"},
}};
// clang-format on

}  // namespace

// Each row gives a root, a key path, a value name, a reader kind number, an action, the clsid flag
// and a last text. The reader kind number and clsid flag are what ReaderKindOf reads. In rows 97
// to 99, the value-name slot holds a condition list or a folder path instead. The last text is
// empty in most rows. The table has static storage, so the returned reference stays valid for the
// whole run. Listing fewer rows than kStartupLocationCount would value-initialize the rest, and
// listing more does not compile.
const std::array<StartupLocation, kStartupLocationCount>& StartupLocations()
{
    return kLocations;
}

const std::array<ClsidTemplate, 3>& ClsidTemplates()
{
    return kClsidTemplates;
}

// Turns a row's reader kind number into a ReaderKind. For numbers 1, 3, 4 and 5, the clsid flag
// picks between two kinds. Numbers 0, 2, 6 and 7 ignore the flag. Any other number gives Unknown
// rather than a neighbouring reader.
ReaderKind ReaderKindOf(const StartupLocation& location)
{
    switch (location.readerKind) {
    case 0:
        // One named value under the key, as in row 1 (Userinit) or row 21 (AutoRun). Every kind-0
        // row has the clsid flag false.
        return ReaderKind::NamedValue;
    case 1:
        // Rows 0, 8, 9 and 46 to 70 give AllValues, for example the Run and RunOnce keys under all
        // three roots. Rows 85 and 86 (ShellServiceObjectDelayLoad) have the flag set and give
        // AllValuesClsidData.
        return location.clsid ? ReaderKind::AllValuesClsidData : ReaderKind::AllValues;
    case 2:
        // Rows 84 and 87 to 92 all set the clsid flag, but kind 2 always gives AllValuesClsidName,
        // so the flag has no effect there.
        return ReaderKind::AllValuesClsidName;
    case 3:
        // Row 76 (Services, ImagePath) and the other unflagged kind-3 rows give SubkeyValue. Rows
        // 12, 13, 82 and 83 have the flag and give SubkeyValueClsid.
        return location.clsid ? ReaderKind::SubkeyValueClsid : ReaderKind::SubkeyValue;
    case 4:
        // Rows 10, 11, 17 and 93 to 95 have the flag and give SubkeyClsid. Rows 98 and 99 have no
        // flag and give SubkeyFile; their value-name slot holds the folder path
        // %windir%\system32\drivers.
        return location.clsid ? ReaderKind::SubkeyClsid : ReaderKind::SubkeyFile;
    case 5:
        // Rows 18 and 96 give AnyKeyTemplate and have ***AnyKey*** in their key path. Row 97 gives
        // AnyKeyConditions, and its value-name slot is kDriverConditions. That list separates its
        // conditions with NULs and ends with two. It is built with the sv suffix, so the view
        // keeps the embedded NULs; a plain literal turned into a string_view would stop at
        // "composite_path==1".
        return location.clsid ? ReaderKind::AnyKeyConditions : ReaderKind::AnyKeyTemplate;
    case 6:
        // Rows 33 to 36 give this kind. Their key is an extension such as ".exe", their value slot
        // holds "Shell\Open\Command", and their last text is the matching class name, such as
        // "exefile".
        return ReaderKind::ExtensionAssociation;
    case 7:
        // Only row 7 uses kind 7. Its value slot is "Windows|ServerDll" and its last text is
        // "basesrv".
        return ReaderKind::ValueItem;
    default:
        // Any number outside 0 to 7 lands here.
        return ReaderKind::Unknown;
    }
}

}  // namespace zorva::startup
