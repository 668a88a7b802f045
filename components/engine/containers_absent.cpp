// components/engine/containers_absent.cpp
// Linked only while the container side (engine_containers.cpp, formats/) is
// not in the tree: then no object is a container and nothing is packed.
#include "components/engine/engine_internal.h"
#include "core/engine/engine_api.h"

namespace zeng {

int32_t ContainerType(const char*)
{
    return 0;
}

int32_t OpenContainer(int32_t)
{
    return zorva::engine::kResNoMoreMembers;
}

int32_t NextMember(uint8_t*, int32_t)
{
    return zorva::engine::kResNoMoreMembers;
}

int32_t ScanMember(uint8_t*, int32_t)
{
    return zorva::engine::kResultFailure;
}

void CloseContainer(uint8_t*) {}

bool IsUpxPacked(const ByteSource&)
{
    return false;
}

int32_t UnpackUpx(const ByteSource&, uint8_t**, uint32_t*)
{
    return zorva::engine::kResUnpackError;
}

}  // namespace zeng
