#pragma once
// Short synthesised sounds for the sample installation, as 16-bit PCM WAV
// files: a sound effect of its own for every sound id (pitch and length
// follow the id), the story voices as murmurs, and the music tracks as little tunes that the Ogg encoder
// turns into the tracks' files. Only integer arithmetic and a fixed sine
// table are used, so every build gives the same bytes.

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> MakeEffectWav(int number);
std::vector<std::uint8_t> MakeMusicWav(int track);
// The stand-in for story voice number (from 1), for the Ogg encoder.
std::vector<std::uint8_t> MakeVoiceWav(int number);
