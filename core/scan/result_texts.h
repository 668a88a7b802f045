// core/scan/result_texts.h
// The rules that turn an engine result word into report texts and decide
// what happens next with the object: the result-word texts in their fixed
// order, the texts of a container member's errors, how a container's summary
// merges into its own result, the cannot-be-cured marking and whether a cured
// object is scanned again. Pure functions: the per-file scan calls them, the
// tests check them case by case.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "core/engine/engine_api.h"

namespace zorva::scan {

// Bits that name a detection.
constexpr int32_t kDetectionBits = engine::kResDetectionMask;
// Bits the actions add for an object that is gone or ignored: a cure loop or a
// container summary does not go on with such an object.
constexpr int32_t kActedUponBits = engine::kResDeleted | engine::kResMoved | engine::kResRenamed;
constexpr int32_t kIgnoredBit = engine::kResIgnored;

// A real result word (not -1) with a detection bit.
bool HasDetection(int32_t result);

// " - read error", " - unpack error", " - password protected - skipped",
// " - splitted file - skipped", " - CRC error", " - invalid archive header":
// each present bit's text with a blank in front, in that order. Nothing for -1.
std::string ResultWordTexts(int32_t result);

// A member's error texts: the log form and the status-bar form (they differ
// only for a lack of memory). Each corruption text is followed by
// " - archive corrupted". Nothing for -1.
struct MemberTexts {
    std::string log;
    std::string status;
};
MemberTexts MemberErrorTexts(int32_t result);

// The result of a container once its members are done: the summary replaces
// a result that was the container bit alone, otherwise the summary's bits
// other than "password protected" are added.
int32_t MergeContainerSummary(int32_t result, int32_t summary);

// The summary applies (" - archive contains infected objects", the container
// action, the list row) when the merged result is a container with a
// detection that no action removed, renamed, moved or ignored.
bool ContainerSummaryApplies(int32_t merged);

// "Cannot be cured" for a modification or suspicious detection, or for any
// non-zero result whose detection came from an origin object; a cured result
// keeps no "cannot be cured".
int32_t MarkCannotBeCured(int32_t result, bool originDetection);

// The cure loop goes on while the engine cured the object in place and no
// action moved it away or left a cure that could not be written.
bool ShouldScanAgain(int32_t result);
// The result that stands after another pass: a later pass that found nothing
// keeps what the first pass reported.
int32_t CureLoopResult(int32_t firstPass, int32_t laterPass);

// The word an object adds to the run's result mask (the exit code). A failure
// on the object (-1) adds "read error": OR-ing -1 would claim every outcome.
int32_t RunMaskWord(int32_t result);

// " [%X]" of the result word, the DBG suffix of report lines.
std::string DebugResultSuffix(int32_t result);

// The full name of a member: the container's full name, "/" and the member's
// name, with every "/\" turned into "/".
std::string JoinMemberName(const std::string& container, const std::string& member);

}  // namespace zorva::scan
