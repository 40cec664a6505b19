/*
 * Holds one replaceable function pointer and asks it on every query.
 */
#include "game/services/LevelInPlay.h"

namespace {
LevelInPlaySource gSource = nullptr;
}

void SetLevelInPlaySource(LevelInPlaySource source) { gSource = source; }

LevelInPlay GetLevelInPlay() { return gSource ? gSource() : LevelInPlay{}; }
