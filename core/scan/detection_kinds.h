// core/scan/detection_kinds.h
// The detection kinds the engine answers for a found object (infected,
// modification, suspicious, adware, dialer, joke, riskware, hacktool): the
// words of the report line, the prefix of the report list's name column, the
// setting that chooses the action, and the counter. Beside them the container
// types: which settings open a container and which action its summary takes.
// Other parts of the program cite the kinds through this table only.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "config/main_settings.h"
#include "common/statistics.h"

namespace zorva::scan {

struct DetectionKindInfo {
    int32_t kind;
    uint32_t wordsMessage;                       // "infected with" ...
    uint32_t prefixMessage;                      // "Modification of", "Probably"; 0 for none
    int config::ZorvaMainSettings::*actionSetting;
    uint32_t Statistics::*counter;
};

// The table row of `kind`; null for a kind outside 1, 2, 4..9.
const DetectionKindInfo* FindDetectionKind(int32_t kind);

// The report words of the kind ("" for an unknown kind).
std::string KindWords(int32_t kind);
// The name column of the report list: prefix, blank, name; or the name alone.
std::string NameColumnText(int32_t kind, const std::string& name);
// The action setting of the kind; Report for an unknown kind.
int ActionForKind(const config::ZorvaMainSettings& settings, int32_t kind);
// Kinds 5 to 9 whose action is Ignore: logged, but neither counted, sounded,
// listed nor sent to a controller.
bool IsIgnoredDetection(const config::ZorvaMainSettings& settings, int32_t kind);
// Adds one to the kind's counter; false (nothing counted) for an unknown kind.
bool CountDetectionKind(Statistics& statistics, int32_t kind);
// Infected + Modifications + Suspicious + Adware + Dialers + Jokes + Riskware + Hacktools.
uint32_t TotalDetections(const Statistics& statistics);

// Container types answered by the engine for an object with members.
enum class ContainerClass : int { kContainer, kMail, kArchive };

struct ContainerChoice {
    ContainerClass containerClass = ContainerClass::kArchive;
    int32_t unpack = 0;   // the flag handed to the engine's open
    int action = config::kActionReport;
    uint32_t listMessage = 0;  // "Container contains ..." or "Archive contains ..."
};

// Installers, compound documents and the like (types 6, 7, 9, 10, 11, 13, 18,
// 19, 21, 40, 41) are always opened; mail (8) follows CheckEMailFiles; every
// other type is an archive and follows CheckArchives.
ContainerChoice ChooseContainer(int32_t type, const config::ZorvaMainSettings& settings);

}  // namespace zorva::scan
