// tests/common/byte_order_test.cpp
#include <gtest/gtest.h>

#include <cstdint>

#include "common/byte_order.h"

namespace zorva {
namespace {

// The loads start at bytes + 1, an odd offset, so they must not need alignment, and the leading
// 0xFF must not leak into any result.
TEST(ByteOrder, LoadsTakeTheLowByteFirstAtAnyOffset)
{
    const uint8_t bytes[] = {0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
    EXPECT_EQ(LoadLe16(bytes + 1), 0x0201u);
    EXPECT_EQ(LoadLe32(bytes + 1), 0x04030201u);
    EXPECT_EQ(LoadLe64(bytes + 1), 0x8807060504030201u);
    // The top byte 0x88 sets bit 31, which must come out as a positive unsigned value.
    EXPECT_EQ(LoadLe32(bytes + 5), 0x88070605u);  // a high bit stays unsigned
}

// The stores write into a zeroed buffer at offset 1. Bytes 0 and 9, and byte 5 after the 32-bit
// store, must stay zero.
TEST(ByteOrder, StoresWriteTheLowByteFirstAndOnlyTheirOwnBytes)
{
    uint8_t bytes[10] = {};
    StoreLe16(bytes + 1, 0xA1B2);
    EXPECT_EQ(bytes[1], 0xB2);
    EXPECT_EQ(bytes[2], 0xA1);
    StoreLe32(bytes + 1, 0xA1B2C3D4u);
    // The expected bytes include index 0 and index 5, so a store writing one byte too many or too
    // few shows up.
    const uint8_t four[] = {0x00, 0xD4, 0xC3, 0xB2, 0xA1, 0x00};
    for (size_t i = 0; i < sizeof four; ++i)
        EXPECT_EQ(bytes[i], four[i]) << i;
    StoreLe64(bytes + 1, 0x0102030405060708u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[9], 0x00);
    EXPECT_EQ(LoadLe64(bytes + 1), 0x0102030405060708u);
    EXPECT_EQ(bytes[1], 0x08);
    EXPECT_EQ(bytes[8], 0x01);
}

}  // namespace
}  // namespace zorva
