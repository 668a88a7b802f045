// core/engine/engine_calls.h
// What the per-file scan asks of the engine and of the engine's file
// services: scan a file (command 4), walk a container (11 to 15), fetch the
// detection (18), take the detection the detection service kept for the
// current object, and open and close the current object (only through a
// CurrentObject scope, current_object.h). The Win32 program drives the
// mapped engine (engine_calls_win32.h); tests script a fake one.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::engine {

// A detection the detection service reported for the current object.
struct ServiceDetection {
    std::string object;  // the name the engine reported it for
    std::string name;
    int32_t kind = 0;
    int32_t flags = 0;
};

// One boot object for command 5 (its record of words is built by the
// engine calls): what it is, its disk (BIOS number), where its sector lies
// (sector 0: a logical block in `cylinder`), and its name.
struct BootObjectCall {
    uint32_t kind = 0;  // BootObjectKind of engine_api.h
    uint32_t disk = 0;
    uint32_t head = 0;
    uint32_t cylinder = 0;
    uint32_t sector = 1;
    uint32_t partitionType = 0;
    uint32_t bootIndicator = 0;
    std::string name;
};

class CurrentObject;

class EngineCalls {
public:
    virtual ~EngineCalls() = default;

    // Command 4: the result word (-1 failure).
    virtual int32_t ScanFile(int32_t cureAllowed, int32_t heuristic, const std::string& path, uint32_t size) = 0;
    // Command 11: the container type of `path` (a file, or a member's full name).
    virtual int32_t ContainerType(const std::string& path) = 0;
    // Command 12: 0 when members follow.
    virtual int32_t OpenContainer(int32_t unpack) = 0;
    // Command 13 on the 8204-byte member record; 0x8000 = no further member.
    virtual int32_t NextMember(uint8_t* memberRecord, int32_t bytesWanted) = 0;
    // Command 14.
    virtual int32_t ScanMember(uint8_t* memberRecord, int32_t heuristic) = 0;
    // Command 15.
    virtual void CloseContainer(uint8_t* memberRecord) = 0;
    // Command 18: the kind; the name is written to `name` (129 bytes).
    virtual int32_t FetchDetection(char* name) = 0;

    // Command 5 on `sector` (4096 bytes, the first 512 the object's): the
    // result word (-1 failure; an engine without boot scanning fails).
    virtual int32_t ScanBootObject(int32_t /*cureAllowed*/, int32_t /*heuristic*/, const BootObjectCall& /*object*/,
                                   uint8_t* /*sector*/)
    {
        return -1;
    }
    // Entry 32's boot question asked while the engine cured, with its answer
    // (taken: a second call answers false).
    virtual bool TakeBootQuestion(int32_t* /*kind*/, bool* /*yes*/) { return false; }

    // The detection service's kept detection (taken: a second call answers false).
    virtual bool TakeServiceDetection(ServiceDetection* detection) = 0;

    // Member names come in the OEM code page; the program's texts are ANSI.
    virtual std::string MemberNameToAnsi(const std::string& oemName) { return oemName; }

protected:
    friend class CurrentObject;

    // The file service's current object. Opens `path` for reading and
    // registers it, so the engine's own open of that name returns this open
    // file; when `path` is registered and open already, that open is taken
    // over. `name` receives the name to hand to the engine: `path` when it
    // opens (or is refused for access), else its short name when its folder
    // lists the file under that long name (registered, for the engine to open
    // itself), else `path`. Returns the registration, for CloseCurrentObject.
    virtual uint64_t OpenCurrentObject(const std::string& path, std::string* name) = 0;
    // Closes the current object when it is still `registration`.
    virtual void CloseCurrentObject(uint64_t registration) = 0;
    // The platform's handle of the open file while `registration` is current; null otherwise.
    virtual void* CurrentObjectHandle(uint64_t /*registration*/) { return nullptr; }
};

}  // namespace zorva::engine
