// tests/components/engine/engine_samples.h
// Sample files for the shipped databases (components/engine/db/*.vdbsrc),
// built at run time. The standard anti-virus test file is assembled from
// parts so that no source file holds it whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine_samples {

using Bytes = std::vector<uint8_t>;

inline Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes EicarFile()
{
    const std::string head = std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}") + "$";
    const std::string tail = std::string("EICAR-STANDARD-") + "ANTIVIRUS-TEST-FILE!" + "$H+H*";
    return FromText(head + tail);
}

// A 1024-byte clean file starting with "ZCLN", as Test.Infected.A's recipe
// restores it.
inline Bytes CleanFileA()
{
    Bytes clean = FromText("ZCLN");
    for (uint32_t i = 4; i < 1024; ++i)
        clean.push_back(static_cast<uint8_t>((i * 7 + 3) & 0xFF));
    return clean;
}

// CleanFileA infected by Test.Infected.A: first bytes overwritten, body appended.
inline Bytes InfectedFileA()
{
    Bytes infected = CleanFileA();
    infected[0] = 'J';
    infected[1] = 'M';
    infected[2] = 'P';
    infected[3] = '!';
    return Concat(infected, FromText("ZRV-TEST-INFECTED-A some body bytes !END and more"));
}

// 256 clean bytes and Test.Addon.J's body (add-on database 1).
inline Bytes CleanFileJ()
{
    Bytes clean;
    for (uint32_t i = 0; i < 256; ++i)
        clean.push_back(static_cast<uint8_t>(i ^ 0x5C));
    return clean;
}

inline Bytes InfectedFileJ()
{
    return Concat(CleanFileJ(), FromText("....ZRV-ADDON-J-BODY...."));
}

inline Bytes Filler(uint32_t length, uint8_t seed)
{
    Bytes bytes;
    uint32_t x = seed * 2654435761u + 1;
    for (uint32_t i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        bytes.push_back(static_cast<uint8_t>('a' + (x >> 16) % 26));
    }
    return bytes;
}

struct KindSample {
    const char* label;
    Bytes content;
    int32_t kind;
    const char* name;
    int32_t detectionBit;  // 0x1, 0x2 or 0x4
};

// One sample per detection kind of the main database.
inline std::vector<KindSample> KindSamples()
{
    return {
        {"eicar", EicarFile(), 1, "EICAR-Test-File", 0x1},
        {"infected", InfectedFileA(), 1, "Test.Infected.A", 0x1},
        {"modification", Concat(FromText("ZRV-MOD-Dxy-V2"), Filler(300, 1)), 2, "Test.Modification.D", 0x2},
        {"suspicious", Concat(Filler(100, 2), FromText("ZRV-SUSPICIOUS-E...HEUR")), 4, "Test.Suspicious.E", 0x4},
        {"adware", Concat(Filler(5000, 3), FromText("ZRV-ADWARE-B")), 5, "Test.Adware.B", 0x1},
        {"dialer", Concat(Filler(777, 4), FromText("ZRV-DIALER-F1234")), 6, "Test.Dialer.F", 0x1},
        {"joke", FromText("Zorva joke test file: nothing here is harmful.\r\n"), 7, "Test.Joke.G", 0x1},
        {"riskware", Concat(FromText("ZRV-RISK##WARE-H..!"), Filler(10, 5)), 8, "Test.Riskware.H", 0x1},
        {"hacktool", Concat(Filler(70000, 6), FromText("ZRV-HACKTOOL-I")), 9, "Test.Hacktool.I", 0x1},
    };
}

}  // namespace engine_samples
