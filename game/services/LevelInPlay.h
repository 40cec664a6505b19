#pragma once
// The episode and level being played. The level manager keeps them in the
// bar, above the data services; the statistics log and the profile saver
// read them through this hook, which the level manager sets when it is first
// made, so the services need not know the bar.

struct LevelInPlay {
  int episode = 0;
  int level = 0;
};

using LevelInPlaySource = LevelInPlay (*)();
void SetLevelInPlaySource(LevelInPlaySource source);

// What the source gives; {0, 0}, where the level manager starts, while none is set.
LevelInPlay GetLevelInPlay();
