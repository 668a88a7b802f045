// system/boot/partition_types.cpp
#include "system/boot/partition_types.h"

#include "i18n/message_ids.h"

namespace zorva::boot {
namespace {

// Pairs a partition type byte with the message id that names it.
struct PartitionTypeName {
    uint8_t type;
    uint32_t message;
};

// Several type bytes share one message; 0x01, 0x04 and 0x06, for example, all map to the same
// name.
constexpr PartitionTypeName kPartitionTypes[] = {
    {0x01, i18n::kMsgDosBootSector},        {0x04, i18n::kMsgDosBootSector},        {0x06, i18n::kMsgDosBootSector},
    {0x11, i18n::kMsgDosBootSector},        {0x14, i18n::kMsgDosBootSector},        {0x16, i18n::kMsgDosBootSector},
    {0x07, i18n::kMsgOs2OrWinNtBootSector}, {0x17, i18n::kMsgOs2OrWinNtBootSector}, {0x0A, i18n::kMsgOs2BootManager},
    {0x50, i18n::kMsgDiskManager},          {0x51, i18n::kMsgDiskManager},          {0x63, i18n::kMsgUnixBootSector},
    {0x64, i18n::kMsgNetWareBootSector},    {0x65, i18n::kMsgNetWareBootSector},    {0x81, i18n::kMsgLinuxBootSector},
    {0x84, i18n::kMsgOs2BootSector},        {0x87, i18n::kMsgOs2BootSector},
};

}  // namespace

uint32_t PartitionTypeMessage(uint8_t type)
{
    // A linear scan over the 17 entries; the first entry with a matching byte decides.
    for (const PartitionTypeName& entry : kPartitionTypes) {
        if (entry.type == type)
            return entry.message;
    }
    // 0 means the type is not listed; the name to use for such a type comes from
    // UnlistedPartitionTypeMessage.
    return 0;
}

uint32_t UnlistedPartitionTypeMessage()
{
    return i18n::kMsgBootSector;
}

}  // namespace zorva::boot
