// core/notify/controller_link.cpp
// The silent link and the process's current link. Without a pipe every call
// returns at once and builds nothing, so senders never need to ask whether a
// controller is listening.
#include "core/notify/controller_link.h"

#include <atomic>

namespace zorva::notify {
namespace {

class SilentControllerLink final : public ControllerLink {
public:
    void SendStatus(int) override {}
    void SendStatistics(const zorva::Statistics&, uint64_t, uint32_t) override {}
    void SendDetection(const std::string&, const std::string&, int32_t, int32_t) override {}
    void SendFolderOf(const std::string&) override {}
    void SendWantReboot() override {}
};

SilentControllerLink g_silentLink;
// Read by the main, task and scan threads; installed once at start-up.
std::atomic<ControllerLink*> g_link{&g_silentLink};

}  // namespace

ControllerLink& Controller()
{
    return *g_link.load(std::memory_order_acquire);
}

void SetController(ControllerLink* link)
{
    g_link.store(link != nullptr ? link : &g_silentLink, std::memory_order_release);
}

bool ControllerIsSilent()
{
    return g_link.load(std::memory_order_acquire) == &g_silentLink;
}

}  // namespace zorva::notify
