// core/engine/engine_api.h
// The calling contract between the scanner and the anti-virus engine
// zorva32.dll. Both sides include this header: the program (loader, engine
// object, services) and the reference engine in components/engine.
//
// Calling convention: cdecl throughout, every argument and result a 32-bit
// word. The loader calls ZORVA_InitDll once; it returns EngineDispatch, the one
// entry point for every later command. The engine reaches the platform only
// through the service table it was given (it has no imports).
//
// This header is platform-independent: no <windows.h>.
#pragma once

#include <cstdint>

#include "common/result_flags.h"

#if defined(__i386__) || defined(_M_IX86)
#define ZORVA_CDECL __attribute__((cdecl))
#else
#define ZORVA_CDECL
#endif

namespace zorva::engine {

// ZORVA_InitDll(services, count, &platformKind, 0) -> EngineDispatch address or -1.
constexpr const char kInitDllName[] = "ZORVA_InitDll";
constexpr int32_t kServiceCount = 59;

// PlatformKind handed to the engine.
constexpr int32_t kPlatformWin9x = 3;
constexpr int32_t kPlatformWinNT = 4;

// EngineDispatch(0, command, args...): every argument a 32-bit word.
enum EngineCommand : int32_t {
    kCmdLoadDatabase = 0,     // (path) -> record count; 0 empty, -1 failed, -2 skipped
    kCmdEndLoading = 1,       // () -> -1 failure
    kCmdUnloadDatabases = 2,  // () -> -1 failure
    kCmdShutdown = 3,         // ()
    kCmdScanFile = 4,         // (cureAllowed, heuristic, path, size) -> result word
    kCmdScanBoot = 5,         // (cureAllowed, heuristic, disk, BootObjectRecord*, sector buffer) -> result word
    kCmdVersion = 8,          // () -> version in hundredths
    kCmdContainerType = 11,   // (path) -> container type
    kCmdOpenContainer = 12,   // (unpack) -> result word; 0 = members follow
    kCmdNextMember = 13,      // (memberRecord, bytesWanted 0|512) -> result word; 0x8000 = no more
    kCmdScanMember = 14,      // (memberRecord, heuristic) -> result word
    kCmdCloseContainer = 15,  // (memberRecord)
    kCmdScanMemory = 16,      // () -> result word
    kCmdApiVersion = 17,      // () -> API version, high half 2
    kCmdDetection = 18,       // (char[129]) -> detection kind 1..9, name written
};

constexpr int32_t kApiVersionMajor = 2;  // high 16 bits of the API version

// Result word: -1 is failure on the object, otherwise these flags.
enum ResultFlag : uint32_t {
    kResDetected1 = 0x1,
    kResDetected2 = 0x2,
    kResDetected4 = 0x4,
    kResDetectionMask = 0x7,
    kResCured = kResultCured,
    kResCannotCure = kResultCannotCure,
    kResReadError = 0x20,
    kResCureNotWritable = 0x40,
    kResUnpackError = 0x80,
    kResPassword = 0x100,
    kResDeleted = kResultDeleted,
    kResMoved = kResultMoved,      // set by the scanner's actions
    kResRenamed = kResultRenamed,  // set by the scanner's actions
    kResContainer = 0x1000,
    kResCrcError = 0x2000,
    kResBadArchiveHeader = 0x4000,
    kResNoMoreMembers = 0x8000,
    kResNoMemory = 0x10000,
    kResSplitArchive = 0x20000,
    kResUnpackError2 = 0x40000,
    kResIgnored = kResultIgnored,  // set by the scanner's actions
};
constexpr int32_t kResultFailure = -1;

// Detection kinds answered by command 18.
enum DetectionKind : int32_t {
    kKindInfected = 1,
    kKindModification = 2,
    kKindSuspicious = 4,
    kKindAdware = 5,
    kKindDialer = 6,
    kKindJoke = 7,
    kKindRiskware = 8,
    kKindHacktool = 9,
};
constexpr int kDetectionNameBuffer = 129;

// Member record of commands 13-15: 8204 bytes.
constexpr uint32_t kMemberRecordSize = 8204;
constexpr uint32_t kMemberSizeOffset = 0;       // uint32 member size
constexpr uint32_t kMemberNameOffset = 8;       // OEM name, zero-terminated
constexpr uint32_t kMemberNameCapacity = 4097;  // bytes 8..4104
constexpr uint32_t kMemberDataOffset = 4105;    // first data bytes when 512 were asked for
constexpr uint32_t kMemberDataWanted = 512;

// The service table: 59 entries of {function address, argument count after
// the context word}. Every service is cdecl, takes a context word the engine
// passes as 0, then `argCount` 32-bit arguments, and returns a 32-bit word
// (-1 on failure unless the entry says otherwise).
struct ServiceEntry {
    uint32_t function;  // address of the service; 0 for the empty entries 29, 58
    uint32_t argCount;
};
static_assert(sizeof(ServiceEntry) == 8, "a service entry is two 32-bit words");

enum ServiceIndex : int {
    kSvcNop0 = 0,
    kSvcAllocate = 1,        // (size) -> zero-filled memory or -1
    kSvcFree = 2,            // (memory)
    kSvcCreateFile = 3,      // (name) -> file object
    kSvcOpenFile = 4,        // (name, mode 0 read|1 write|2 read-write) -> file object
    kSvcCloseFile = 5,       // (file)
    kSvcRead = 6,            // (file, buffer, count) -> bytes read
    kSvcWrite = 7,           // (file, buffer, count) -> bytes written
    kSvcSeekStart = 8,       // (file) -> new position
    kSvcSeekEnd = 9,         // (file) -> new position
    kSvcSeekSet = 10,        // (file, offset) -> new position
    kSvcSeekCurrent = 11,    // (file, offset) -> new position
    kSvcSeekFromEnd = 12,    // (file, offset) -> new position
    kSvcFileSize = 13,       // (file) -> size
    kSvcRename = 14,         // (oldName, newName) -> 0 | -1
    kSvcSetEndOfFile = 15,   // (file, length) -> 0 | -1
    kSvcDelete = 16,         // (name) -> 0 | -1
    kSvcGetFileTime = 17,    // (file, dosDate*, dosTime*) -> 0
    kSvcSetFileTime = 18,    // (file, dosDate, dosTime) -> 0
    kSvcGetAttributes = 19,  // (name) -> attributes
    kSvcSetAttributes = 20,  // (name, attributes) -> 0 | -1
    kSvcCheckSectors = 21,
    kSvcReadSectors = 22,
    kSvcWriteSectors = 23,
    kSvcDiskGeometry = 24,
    kSvcHardDiskCount = 25,
    kSvcFirstHardDisk = 26,
    kSvcTempFile = 27,  // (nameBufferOut) -> file object
    kSvcNop28 = 28,
    kSvcEmpty29 = 29,
    kSvcPackedFound = 30,     // (name, kind) -> 1 unpack | 0
    kSvcDetectionFound = 31,  // (name, resultFlags)
    kSvcQuestion = 32,        // (kind) -> answer
    kSvcNop33 = 33,
    kSvcNop34 = 34,
    kSvcMemoryEradicated = 35,
    kSvcProgressTick = 36,  // () -> stop flag, non-zero = abort
    kSvcMemRead = 37,
    kSvcMemWrite = 38,
    kSvcMemDriver39 = 39,
    kSvcMemDriver40 = 40,
    kSvcProcRead = 41,
    kSvcProcWrite = 42,
    kSvcProcQuery = 43,
    kSvcProcListBuild = 44,
    kSvcProcListFree = 45,
    kSvcProcName = 46,
    kSvcShowMemoryObject = 47,
    kSvcMemoryObjectDone = 48,
    kSvcProcTerminate = 49,
    kSvcModuleExport = 50,  // (moduleName, exportName) -> address | -1
    kSvcVirtualAlloc = 51,
    kSvcVirtualFree = 52,
    kSvcProcLowestAddress = 53,
    kSvcUserAddressTop = 54,
    kSvcStopProcessByImage = 55,
    kSvcDiskReadBlock = 56,
    kSvcDiskWriteBlock = 57,
    kSvcEmpty58 = 58,
};

// Command 5's sector address values: one boot object, a record of 32-bit
// words. The sector is in the command's buffer (4096 bytes, the first 512
// meaningful). The engine reads and writes sectors of the disk through
// entries 22 and 23 with the same address words: head, cylinder and sector, or
// sector 0 with a logical block in the cylinder word.
enum BootObjectKind : uint32_t {
    kBootMasterRecord = 0,
    kBootFloppySector = 1,
    kBootPartitionSector = 2,
};
struct BootObjectRecord {
    uint32_t length;  // sizeof(BootObjectRecord)
    uint32_t kind;    // BootObjectKind
    uint32_t head;
    uint32_t cylinder;
    uint32_t sector;
    uint32_t partitionType;  // partition boot sectors
    uint32_t bootIndicator;  // partition boot sectors; 0x80 active
    uint32_t name;           // address of the object's name, zero-terminated
};
static_assert(sizeof(BootObjectRecord) == 32, "command 5's record is eight 32-bit words");
constexpr uint32_t kBootSectorBufferLength = 4096;
constexpr uint32_t kBootSectorLength = 512;

// Question kinds of entry 32.
enum QuestionKind : int32_t {
    kAskCure = 0,
    kAskBootNoOriginal = 2,
    kAskBootImproper = 3,
    kAskEmailFiles = 5,
};

// Packed-object kinds of entry 30.
enum PackedKind : int32_t {
    kPackedBy = 0,
    kImmunizedBy = 1,
};

// The argument counts of the 59 entries, in order. Entries 29 and 58 are empty.
constexpr uint32_t kServiceArgCounts[kServiceCount] = {
    0, 1, 1, 1, 2, 1, 3, 3, 1, 1,  // 0-9
    2, 2, 2, 1, 2, 2, 1, 3, 3, 1,  // 10-19
    2, 5, 6, 6, 5, 0, 0, 1, 0, 0,  // 20-29
    3, 3, 2, 1, 0, 4, 0, 4, 4, 2,  // 30-39
    4, 4, 4, 4, 0, 0, 2, 1, 1, 1,  // 40-49
    2, 1, 1, 1, 0, 2, 4, 4, 0,     // 50-58
};

#if defined(__i386__) || defined(_M_IX86)
using InitDllFunction = int32_t(ZORVA_CDECL*)(const ServiceEntry* services, int32_t count, const int32_t* platformKind,
                                              int32_t reserved);
using DispatchFunction = int32_t(ZORVA_CDECL*)(int32_t zero, int32_t command, ...);
#endif

}  // namespace zorva::engine
