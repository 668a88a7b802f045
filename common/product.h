// common/product.h
// The program's name and version constants.
#pragma once

namespace zorva {

constexpr const char kProductName[] = "Zorva Scanner for Windows";
// The component name that alert files and the internal-error report carry.
constexpr const char kComponentName[] = "ZorvaGUI";
constexpr const char kProgramFileName[] = "zorva32w.exe";
constexpr const char kUpdaterFileName[] = "zorvaupw.exe";
constexpr unsigned kVersionMajor = 5;
constexpr unsigned kVersionMinor = 0;
constexpr const char kVersionSuffix[] = ".9";
constexpr unsigned kBuildMonth = 11;
constexpr unsigned kBuildDay = 16;
constexpr unsigned kBuildNumber = 0;

}  // namespace zorva
