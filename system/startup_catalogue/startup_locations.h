// system/startup_catalogue/startup_locations.h
// The registry places that make Windows start a file: one fixed table of one
// hundred rows, read in order (the row number is the progress position), and
// the three places that name the file of a COM class. Platform-independent.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "system/startup_catalogue/cure_record.h"
#include "system/startup_catalogue/startup_registry.h"

namespace zorva::startup {

// How a row is read; chosen by the row's reader kind and CLSID flag.
enum class ReaderKind {
    NamedValue,            // kind 0: the named value is a command line
    AllValues,             // kind 1: every value is a command line
    AllValuesClsidData,    // kind 1, CLSID: every value's data is a CLSID
    AllValuesClsidName,    // kind 2: every value's name is a CLSID
    SubkeyValue,           // kind 3: the named value of every subkey is a command line
    SubkeyValueClsid,      // kind 3, CLSID: the named value of every subkey is a CLSID
    SubkeyClsid,           // kind 4, CLSID: every subkey's name is a CLSID
    SubkeyFile,            // kind 4: every subkey's name is a file in the folder the row names
    AnyKeyTemplate,        // kind 5: the named value under every key matching the marker
    AnyKeyConditions,      // kind 5, CLSID: the row's value name is a list of conditions
    ExtensionAssociation,  // kind 6: an extension's class and its open command
    ValueItem,             // kind 7: one "name=file,..." item inside a value
    Unknown,
};

// The marker of AnyKey rows and the placeholder of templates and conditions.
constexpr std::string_view kAnyKeyMarker = "***AnyKey***";
constexpr std::string_view kReplaceMarker = "***REPLACE***";

struct StartupLocation {
    RegistryKey hive;
    std::string_view keyPath;
    // The value; "" for the default value or where all values or subkeys are
    // read; the folder for SubkeyFile, the condition block (NUL-separated,
    // ending in an empty string) for AnyKeyConditions, "value|item" for ValueItem.
    std::string_view valueName;
    int readerKind;  // 0..7
    CureCode cure;
    bool clsid;
    std::string_view defaultValue;  // empty: none
};

constexpr size_t kStartupLocationCount = 100;

const std::array<StartupLocation, kStartupLocationCount>& StartupLocations();
ReaderKind ReaderKindOf(const StartupLocation& location);

struct ClsidTemplate {
    RegistryKey hive;
    std::string_view keyPath;  // with kReplaceMarker
    std::string_view valueName;
};

const std::array<ClsidTemplate, 3>& ClsidTemplates();

}  // namespace zorva::startup
