// resources/ProgramRes.h
// The program's own resources: its icon (the version and the manifest carry
// fixed ids of their own).
#pragma once

#define IDI_PROGRAM 1
