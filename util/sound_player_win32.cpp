// util/sound_player_win32.cpp
#include "util/sound_player_win32.h"

#include <windows.h>

#include <mmsystem.h>

namespace zorva {
namespace {

using SoundPlayer = BOOL(WINAPI*)(LPCSTR sound, UINT flags);

// The multimedia library is loaded on the first sound, not at start-up: a
// run that plays nothing (every headless scan without findings) does not pay
// for loading it and its sound drivers.
SoundPlayer Player()
{
    static const SoundPlayer player = [] {
        HMODULE library = LoadLibraryA("winmm.dll");
        return library == nullptr
                   ? nullptr
                   : reinterpret_cast<SoundPlayer>(reinterpret_cast<void*>(GetProcAddress(library, "sndPlaySoundA")));
    }();
    return player;
}

}  // namespace

void PlaySoundFile(const std::string& file)
{
    if (file.empty())
        return;
    if (const SoundPlayer play = Player())
        play(file.c_str(), SND_ASYNC | SND_NODEFAULT);
}

}  // namespace zorva
