#pragma once
// The start-up globals of the game: the music track table (track id to file,
// relative paths with forward slashes, passed to the music interface as they
// stand) and the letters typed so far toward the developer codes of the map
// screen and the play field. All exist before the entry function runs.

#include <string>

inline constexpr int kNumMusicTracks = 8;
extern const char* const MusicTrackFiles[kNumMusicTracks];

// Emptied on any letter that does not continue the code.
extern std::string gMapScreenTypedCode;
extern std::string gBoardTypedCode;
