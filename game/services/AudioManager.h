#pragma once
// The game's sound front end: every sound effect is played by sound id with
// its settings from "Sounds\Vol.cfg" (a sound without a line there is never
// heard), through a copy of its entry when its previous play still runs; and
// the music: the track last started, its fades, and the volume it follows
// while sounds hold it down with caps. The volume moves at most one unit per
// second of play, so the music slides rather than jumps.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "game/services/MusicVolumeCap.h"
#include "game/services/SoundEntry.h"

class GameAppFace;

namespace Vireo {
class MusicInterface;
}

class AudioManager {
 public:
  AudioManager() = default;
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // Keeps both (not owned); the music starts on track 0, not stopped.
  void Init(GameAppFace* app, Vireo::MusicInterface* music);

  // Reads "Sounds\Vol.cfg" and appends its entries; true when it was read.
  bool LoadVolumeConfig();
  // The same over the file's bytes (the fuzz target's entry).
  void ParseVolumeConfig(const char* text, std::size_t size);

  void PlaySound(int soundId, bool loop);
  // Tests hear every PlaySound call here first (empty: none).
  std::function<void(int soundId, bool loop)> playObserver;
  bool IsSoundPlaying(int soundId);
  // Releases finished instances; once per update.
  void Update();
  void StopAllSounds();
  void RemoveFinishedCopies();

  void PlayMusic(int track, double fadeSpeed);
  void FadeOutMusic();
  // Counts the caps down by the seconds of play and moves the music volume
  // towards its target by at most that much.
  void UpdateMusicVolume(float seconds);

  const std::vector<SoundEntry>& Entries() const { return entries; }
  const std::vector<MusicVolumeCap>& MusicCaps() const { return musicCaps; }
  float MusicVolume() const { return musicVolume; }
  int CurrentTrack() const { return currentTrack; }
  bool MusicStopped() const { return musicStopped; }

 private:
  GameAppFace* app = nullptr;
  Vireo::MusicInterface* musicInterface = nullptr;
  std::vector<SoundEntry> entries;
  std::vector<MusicVolumeCap> musicCaps;
  float musicVolume = 0.0f;
  int currentTrack = 0;
  bool musicStopped = false;
};

// The one sound front end, made on first use.
AudioManager& GetAudioManager();
