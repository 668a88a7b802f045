// tests/components/containers/container_test_host.h
// A zeng::Host over in-memory files for the container tests, with a count of
// live allocations (so a test can prove a walk releases what it took), a
// progress tick that can ask to stop, and a driver that walks containers with
// commands 11-15 the way the program does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "components/containers/archive_builders.h"
#include "components/engine/engine_host.h"

namespace containers_test {

class ContainerTestHost {
public:
    ContainerTestHost();
    ~ContainerTestHost();
    ContainerTestHost(const ContainerTestHost&) = delete;
    ContainerTestHost& operator=(const ContainerTestHost&) = delete;

    std::map<std::string, Bytes> files;
    // Files of 2 GiB and more, as the program's file service treats them:
    // no size (-1), no seek beyond 2 GiB - 1. Each is its `files` bytes
    // followed by zeros up to the length given here.
    std::map<std::string, uint64_t> oversized;
    int64_t liveAllocations = 0;
    int ticks = 0;
    int stopAtTick = -1;  // the progress tick answers "stop" from this tick on
    int openFiles = 0;

    // What the engine reported through entries 30 and 31.
    std::vector<std::string> detections;  // "object|name"
    std::vector<std::string> packedReports;
    int32_t unpackAnswer = 1;
    // The host's OEM code page: the characters it has, with their bytes
    // (empty: the host converts nothing).
    std::map<uint32_t, std::string> oemCharacters;

    static ContainerTestHost* current;

private:
    zeng::Host host_;
};

// One member as the walk saw it.
struct WalkedMember {
    std::string fullName;  // container name, "/", member name
    uint32_t size = 0;
    Bytes head;          // the first data bytes of the member record
    int32_t result = 0;  // command 14
};

// Everything a walk saw, keyed by container full name.
struct WalkRecord {
    std::map<std::string, int32_t> types;  // command 11
    std::map<std::string, int32_t> opens;  // command 12
    std::map<std::string, int32_t> ends;   // the command 13 result that ended the loop
    std::vector<WalkedMember> members;

    const WalkedMember* Find(const std::string& fullName) const;
};

// Walks `path` and, recursively, every member that command 14 calls a
// container: 11, 12, then 13/14 until 13 ends, then 15.
void WalkContainer(const std::string& path, WalkRecord* record, int32_t bytesWanted = 512, int32_t unpack = 1);

}  // namespace containers_test
