#pragma once
// The music back end's interface. This base is also the null back end, used
// when the program runs without sound: every operation does nothing, loading
// and the playing query answer false.

#include <string>

namespace Vireo {

using MusicTrackId = int;

class MusicInterface {
 public:
  MusicInterface() = default;
  virtual ~MusicInterface() = default;

  virtual bool LoadMusic(MusicTrackId id, const std::string& fileName) { return false; }
  virtual void PlayMusic(MusicTrackId id, int offset, bool noLoop) {}
  virtual void StopMusic(MusicTrackId id) {}
  virtual void PauseMusic(MusicTrackId id) {}
  virtual void ResumeMusic(MusicTrackId id) {}
  virtual void StopAllMusic() {}
  virtual void UnloadMusic(MusicTrackId id) {}
  virtual void UnloadAllMusic() {}
  virtual void PauseAllMusic() {}
  virtual void ResumeAllMusic() {}
  virtual void FadeIn(MusicTrackId id, int offset, double speed, bool noLoop) {}
  virtual void FadeOut(MusicTrackId id, bool stopWhenFaded, double speed) {}
  virtual void FadeOutAll(bool stopWhenFaded, double speed) {}
  virtual void SetSongVolume(MusicTrackId id, double volume) {}
  virtual void SetSongMaxVolume(MusicTrackId id, double maxVolume) {}
  virtual bool IsPlaying(MusicTrackId id) { return false; }
  virtual void SetVolume(double volume) {}
  virtual void SetMusicAmplify(MusicTrackId id, double amplify) {}
  virtual void Update() {}
};

}  // namespace Vireo
