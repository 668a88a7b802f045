// util/lists/mask_match.h
// The two mask matchers of the program. Both must agree with what the settings
// promise, but they differ in detail, so each caller uses its own.
// Platform-independent (the object walk's lower-casing, the ANSI case rule of
// common/text_case.h, has a Win32 variant).
#pragma once

#include <string_view>

// zvWildStringList's rule: `*` matches any run of characters (also none), `?`
// exactly one, every other character the equal character after conversion to
// upper case in the C runtime's locale; mask and name must end together.
// `.` is an ordinary character: "*.EXE" matches "A.B.EXE", not "SETUP".
bool WildMaskMatches(std::string_view mask, std::string_view name);

// The object walk's rule, on mask and name lower-cased as CharLowerA does:
// `?` matches one character; a `*` that ends the mask, or that is followed by
// exactly ".*" at its end, matches the whole rest of the name ("*.*" matches
// names without a dot too); any other `*` followed by a character c tries each
// occurrence of c in the rest of the name, left to right; every other
// character must equal the name's; the match succeeds when both end together.
bool WalkMaskMatches(std::string_view mask, std::string_view name);
