// util/sound_player_win32.cpp
#include "util/sound_player_win32.h"

#include <windows.h>

#include <mmsystem.h>

namespace zorva {

void PlaySoundFile(const std::string& file)
{
    if (!file.empty())
        sndPlaySoundA(file.c_str(), SND_ASYNC | SND_NODEFAULT);
}

}  // namespace zorva
