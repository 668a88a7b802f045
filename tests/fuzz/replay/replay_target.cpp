// tests/fuzz/replay/replay_target.cpp
// A fuzz entry that accepts everything, so the replay driver's own verdict
// (nothing replayed fails, something replayed passes) can be tested.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t)
{
    return 0;
}
