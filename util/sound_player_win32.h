// util/sound_player_win32.h
// Plays a sound file without waiting for it; an empty name or a file that
// cannot be played is silent (no default beep).
#pragma once

#include <string>

namespace zorva {

void PlaySoundFile(const std::string& file);

}  // namespace zorva
