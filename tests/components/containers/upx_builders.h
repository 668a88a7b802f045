// tests/components/containers/upx_builders.h
// Test fixtures for the UPX unpacker: NRV2B/NRV2D/NRV2E encoders written from
// the decoders' bit layout (greedy matching, reuse of the last offset), and
// a small 32-bit PE file laid out as UPX lays out packed programs.
#pragma once

#include <cstdint>

#include "components/containers/archive_builders.h"
#include "components/engine/formats/nrv.h"

namespace containers_test {

Bytes NrvCompress(zeng::NrvMethod method, const Bytes& data);

struct UpxFileSpec {
    Bytes payload;        // the image data from UPX0's address on
    uint8_t method = 2;   // UPX method number
    uint32_t junkBeforeData = 0;  // bytes in UPX1 before the compressed block
    bool withPackHeader = true;
    bool damageStream = false;
};

// The file, and the address (RVA) of UPX0 where the payload belongs.
Bytes BuildUpxFile(const UpxFileSpec& spec, uint32_t* upx0Address);

// A plain 32-bit PE file with ordinary section names.
Bytes BuildPlainPe();

}  // namespace containers_test
