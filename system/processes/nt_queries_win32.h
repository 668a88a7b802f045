// system/processes/nt_queries_win32.h
// The native calls the process table makes, found in ntdll at run time (the
// Windows 9x family has none), with their answers in the program's terms.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "system/processes/process_records.h"

namespace zorva::processes {

// Every process of the system as the native query lists it, asked into a
// buffer of kProcessRecordsFirstLength bytes, enlarged to what the system
// reports (at most kProcessRecordsMaxLength); false when the query is missing
// or fails.
bool QueryProcessRecords(std::vector<ProcessRecord>* records);

// The address of the process's environment block; false when it cannot be
// asked.
bool EnvironmentBlockAddress(HANDLE process, uint32_t* address);

// The address the thread was started at (the one CreateThread was given, not
// the system's thread entry); false when it cannot be asked.
bool ThreadStartAddress(HANDLE thread, uint32_t* address);

// A text of the system in the code page of the file functions: ANSI, or OEM
// when the program switched them to it (AreFileApisANSI).
std::string FileApiText(const std::u16string& text);

}  // namespace zorva::processes
