// tests/components/engine/memory_host.h
// A zeng::Host over in-memory files for native tests of the engine commands:
// files by name, the answers the program would give, and a record of what
// the engine asked and reported.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "components/engine/engine_host.h"

namespace engine_test {

struct HostCall {
    std::string service;  // "detection", "packed", "question", "delete"
    std::string first;    // object or packer name
    int32_t value;        // flags, kind
    std::string second;   // detection name, object name
};

class MemoryHost {
public:
    MemoryHost();
    ~MemoryHost();

    // Files.
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> unwritable;  // opening these for writing fails
    std::vector<std::string> readOnly;    // these have the read-only attribute (and still open for writing)
    bool deleteFails = false;
    bool readFails = false;      // every read after the first fails
    uint32_t fileDate = 0x4A21;  // the last-write time files report
    uint32_t fileTime = 0x6000;

    // Disks by BIOS number, for boot objects: sectors by logical block (absent
    // ones read as zeros); CHS through the disk's heads and sectors per track.
    struct Disk {
        uint32_t heads = 255;
        uint32_t sectorsPerTrack = 63;
        uint64_t blocks = 1u << 20;
        std::map<uint64_t, std::vector<uint8_t>> sectors;
    };
    std::map<uint32_t, Disk> disks;
    bool sectorWritesFail = false;
    int sectorWrites = 0;

    // The program's answers.
    int32_t cureAnswer = 1;        // question kind 0
    int32_t bootAnswer = 1;        // question kinds 2 and 3
    int32_t unpackAnswer = 0;      // entry 30
    int32_t abortAfterTicks = -1;  // progress tick returns non-zero from this tick on

    // What happened.
    std::vector<HostCall> calls;
    int ticks = 0;
    int openHandles = 0;
    std::map<std::string, std::pair<uint32_t, uint32_t>> timesSet;

    const zeng::Host& host() const;
    // Detection name reported through command 18 from inside entry 31.
    std::vector<std::string> namesSeenInsideDetection;

    static MemoryHost* current;
};

}  // namespace engine_test
