// tests/core/scan/results/fake_engine.h
// A scripted engine for the per-file scan: files with the result of each
// scan pass, containers with members (members may be containers), the
// detection each answer carries, and a detection the detection service keeps.
// Every call is recorded as a short text ("4 C:\a.exe 10", "12 1", ...).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/engine_calls.h"

namespace zorva::scan::test {

struct FakeNode {
    std::string name;              // a member's name as the engine reports it (OEM)
    uint32_t size = 0;
    std::vector<int32_t> results;  // per scan pass (files); the last one repeats
    int32_t kind = 0;              // command 18 after this node's scan
    std::string detection;
    int32_t containerType = 1;     // command 11
    int32_t openResult = 0;        // command 12 when unpacking
    int32_t endResult = 0x8000;    // command 13 after the last member
    std::vector<std::shared_ptr<FakeNode>> members;
    std::vector<engine::ServiceDetection> serviceDetections;  // kept after each pass, in order
};
using Node = std::shared_ptr<FakeNode>;

Node File(std::vector<int32_t> results, int32_t kind = 0, std::string detection = {});
Node Member(std::string name, int32_t result, int32_t kind = 0, std::string detection = {});
Node Container(std::string name, std::vector<Node> members, int32_t type = 1);

class FakeEngine final : public engine::EngineCalls {
public:
    void Add(const std::string& path, Node node) { files_[path] = std::move(node); }
    // A detection the service kept before the next scan begins (left over from another object).
    void KeepLeftOver(const engine::ServiceDetection& detection) { kept_.push_back(detection); }

    int32_t ScanFile(int32_t cureAllowed, int32_t heuristic, const std::string& path, uint32_t size) override;
    int32_t ContainerType(const std::string& path) override;
    int32_t OpenContainer(int32_t unpack) override;
    int32_t NextMember(uint8_t* memberRecord, int32_t bytesWanted) override;
    int32_t ScanMember(uint8_t* memberRecord, int32_t heuristic) override;
    void CloseContainer(uint8_t* memberRecord) override;
    int32_t FetchDetection(char* name) override;
    bool TakeServiceDetection(engine::ServiceDetection* detection) override;
    std::string MemberNameToAnsi(const std::string& oemName) override;

    // Names the engine must be handed instead of a long name.
    std::map<std::string, std::string> shortNames;
    // Runs inside every command 4, as the engine's calls of its services would.
    std::function<void()> duringScan;
    std::vector<std::string> calls;
    int openLevels = 0;     // 12 minus 15
    int registered = 0;     // current objects opened ("register") minus closed ("drop")
    int maxOpenLevels = 0;
    int CountCalls(const std::string& prefix) const;

protected:
    uint64_t OpenCurrentObject(const std::string& path, std::string* name) override;
    void CloseCurrentObject(uint64_t registration) override;

private:
    struct Level {
        FakeNode* node = nullptr;
        size_t next = 0;
    };
    std::map<std::string, Node> files_;
    std::map<std::string, int> passes_;
    std::vector<Level> levels_;
    FakeNode* pending_ = nullptr;   // announced by command 11
    FakeNode* current_ = nullptr;   // the member of the last command 13
    FakeNode* lastScanned_ = nullptr;
    std::deque<engine::ServiceDetection> kept_;
    int32_t lastKind_ = 0;
    std::string lastName_;
    uint64_t registrations_ = 0;
};

}  // namespace zorva::scan::test
