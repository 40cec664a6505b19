/*
 * Defines the music file table, where an entry's position is its track id, and two strings that
 * start empty.
 */
#include "game/services/MusicTrackFiles.h"

const char* const MusicTrackFiles[kNumMusicTracks] = {
    "music/Menu.ogg",      "music/Storyline.ogg", "music/Episode01.ogg", "music/Episode02.ogg",
    "music/Episode03.ogg", "music/Episode04.ogg", "music/Episode05.ogg", "music/Brewery.ogg",
};

std::string gMapScreenTypedCode;
std::string gBoardTypedCode;
