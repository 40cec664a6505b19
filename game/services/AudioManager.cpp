/*
 * Plays sounds from a list of entries and steers the music volume. PlaySound fills an entry's
 * instance, and Update or StopAllSounds releases it and drops copies that have none left. A
 * started sound can also leave a cap in musicCaps, which UpdateMusicVolume counts down and turns
 * into the volume to move towards. Init supplies the application and music interface; without them
 * the calls do their bookkeeping but produce no sound.
 */
#include "game/services/AudioManager.h"

#include "framework/audio/MusicInterface.h"
#include "framework/audio/SoundInstance.h"
#include "framework/audio/SoundManager.h"
#include "game/services/GameAppFace.h"

AudioManager& GetAudioManager() {
  static AudioManager manager;
  return manager;
}

void AudioManager::Init(GameAppFace* gameApp, Vireo::MusicInterface* music) {
  app = gameApp;
  musicInterface = music;
  currentTrack = 0;
  musicStopped = false;
}

void AudioManager::PlaySound(int soundId, bool loop) {
  if (playObserver) playObserver(soundId, loop);
  std::size_t index = 0;
  while (index < entries.size() && (entries[index].soundId != soundId || entries[index].isCopy)) ++index;
  if (index == entries.size()) return;
  // An instance counts as in use until Update releases it, even if it has already finished
  // playing.
  if (entries[index].instance != nullptr) {
    SoundEntry copy = entries[index];
    copy.isCopy = true;
    entries.push_back(copy);
    index = entries.size() - 1;
  }
  // The reference is taken after push_back, since growing the vector can move its elements.
  SoundEntry& entry = entries[index];
  Vireo::SoundManager* sounds = app != nullptr ? app->mSoundManager : nullptr;
  // The ids are signed here and unsigned in the sound layer: a negative id
  // becomes one it refuses.
  entry.instance = sounds != nullptr ? sounds->GetSoundInstance(static_cast<unsigned>(soundId)) : nullptr;
  if (entry.instance == nullptr) return;
  // Pan runs from -1 to 1 in the entry and is scaled for the sound layer: 0.5 becomes 5000.
  entry.instance->SetBasePan(static_cast<int>(entry.pan * 10000.0f));
  entry.instance->SetBaseVolume(entry.volume);
  entry.instance->SetVolume(entry.volume);
  entry.instance->Play(loop, false);
  if (entry.musicCapSeconds > 0.001f) musicCaps.push_back(MusicVolumeCap{entry.musicCapSeconds, entry.musicCapVolume});
}

bool AudioManager::IsSoundPlaying(int soundId) {
  for (SoundEntry& entry : entries)
    if (entry.soundId == soundId && entry.instance != nullptr && entry.instance->IsPlaying()) return true;
  return false;
}

void AudioManager::Update() {
  for (SoundEntry& entry : entries) {
    if (entry.instance != nullptr && !entry.instance->IsPlaying()) {
      entry.instance->Release();
      entry.instance = nullptr;
    }
  }
  RemoveFinishedCopies();
}

void AudioManager::StopAllSounds() {
  for (SoundEntry& entry : entries) {
    if (entry.instance == nullptr) continue;
    entry.instance->Stop();
    entry.instance->Release();
    entry.instance = nullptr;
  }
  RemoveFinishedCopies();
}

void AudioManager::RemoveFinishedCopies() {
  // One pass does what scanning again from the start after each removal
  // does: configured entries stay, the order of the rest is kept.
  std::erase_if(entries, [](const SoundEntry& e) { return e.isCopy && e.instance == nullptr; });
}

void AudioManager::PlayMusic(int track, double fadeSpeed) {
  if (musicInterface != nullptr) musicInterface->FadeIn(track, 0, fadeSpeed, false);
  currentTrack = track;
  musicStopped = false;
}

void AudioManager::FadeOutMusic() {
  if (musicInterface != nullptr) musicInterface->FadeOutAll(true, 0.03);
  // Keeps UpdateMusicVolume from setting the song volume during the fade; PlayMusic clears it.
  musicStopped = true;
}

void AudioManager::UpdateMusicVolume(float seconds) {
  float target = 1.0f;
  for (std::size_t i = 0; i < musicCaps.size();) {
    // The lowest cap wins, and each is applied before its time is counted down, so even one that
    // ends in this call still counts once.
    if (target > musicCaps[i].volume) target = musicCaps[i].volume;
    musicCaps[i].secondsLeft -= seconds;
    if (musicCaps[i].secondsLeft <= 0.0f)
      musicCaps.erase(musicCaps.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  // Caps have already been counted down by now, so they run out while the music is stopped too.
  if (musicStopped) return;
  float volume = target;
  const float distance = target > musicVolume ? target - musicVolume : musicVolume - target;
  // From volume 1.0 towards 0.3 with 0.1 seconds passed, the result is 0.9; a gap no larger than
  // the time passed is closed exactly.
  if (distance > seconds) volume = target > musicVolume ? musicVolume + seconds : musicVolume - seconds;
  if (musicInterface != nullptr) musicInterface->SetSongVolume(currentTrack, volume);
  musicVolume = volume;
}
