#pragma once
// A temporary ceiling on the music volume, added when a sound that asks for
// one is played and dropped when its time has run out.

struct MusicVolumeCap {
  float secondsLeft = 0.0f;
  float volume = 1.0f;
};
