// core/engine/engine_calls_win32.h
// The per-file scan's engine calls on the process's mapped engine
// (TheEngine()), its detection service and its file services.
#pragma once

#include "core/engine/engine_calls.h"

namespace zorva::engine {

// Each engine command first checks that an engine is loaded and, when none is, returns a fixed
// failure without calling it: -1 from the scans, 0 from ContainerType and FetchDetection, 0x8000
// from the container steps. CloseContainer then does nothing. The two Take calls and
// MemberNameToAnsi never touch the engine.
class Win32EngineCalls final : public EngineCalls {
public:
    int32_t ScanFile(int32_t cureAllowed, int32_t heuristic, const std::string& path, uint32_t size) override;
    int32_t ContainerType(const std::string& path) override;
    int32_t OpenContainer(int32_t unpack) override;
    int32_t NextMember(uint8_t* memberRecord, int32_t bytesWanted) override;
    int32_t ScanMember(uint8_t* memberRecord, int32_t heuristic) override;
    void CloseContainer(uint8_t* memberRecord) override;
    int32_t FetchDetection(char* name) override;
    bool TakeServiceDetection(ServiceDetection* detection) override;
    int32_t ScanBootObject(int32_t cureAllowed, int32_t heuristic, const BootObjectCall& object,
                           uint8_t* sector) override;
    bool TakeBootQuestion(int32_t* kind, bool* yes) override;
    std::string MemberNameToAnsi(const std::string& oemName) override;

protected:
    // OpenCurrentObject returns a registration number that CloseCurrentObject and
    // CurrentObjectHandle take back. A number from an earlier registration is ignored by both.
    uint64_t OpenCurrentObject(const std::string& path, std::string* name) override;
    void CloseCurrentObject(uint64_t registration) override;
    void* CurrentObjectHandle(uint64_t registration) override;
};

}  // namespace zorva::engine
