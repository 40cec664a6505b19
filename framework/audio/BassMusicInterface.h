#pragma once
// Music through the BASS library: modules loaded from memory and streams
// decoded from memory, the files read through the archive layer. Track
// volumes reach the channels on a 0 to 100 scale; the master volume goes to
// the library's global music and stream volumes.
//
// The track map is shared with the loading thread, which loads tracks while
// the main thread updates the others: every access holds the map's lock,
// and the file is read and decoded before the lock is taken.

#include <map>
#include <mutex>

#include "framework/audio/MusicInterface.h"
#include "framework/audio/MusicTrackInfo.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

class BassMusicInterface : public MusicInterface {
 public:
  explicit BassMusicInterface(HWND window);
  ~BassMusicInterface() override;

  bool LoadMusic(MusicTrackId id, const std::string& fileName) override;
  void PlayMusic(MusicTrackId id, int offset, bool noLoop) override;
  void StopMusic(MusicTrackId id) override;
  void PauseMusic(MusicTrackId id) override;
  void ResumeMusic(MusicTrackId id) override;
  void StopAllMusic() override;
  void UnloadMusic(MusicTrackId id) override;
  void UnloadAllMusic() override;
  void PauseAllMusic() override;
  void ResumeAllMusic() override;
  void FadeIn(MusicTrackId id, int offset, double speed, bool noLoop) override;
  void FadeOut(MusicTrackId id, bool stopWhenFaded, double speed) override;
  void FadeOutAll(bool stopWhenFaded, double speed) override;
  void SetSongVolume(MusicTrackId id, double volume) override;
  void SetSongMaxVolume(MusicTrackId id, double maxVolume) override;
  bool IsPlaying(MusicTrackId id) override;
  void SetVolume(double volume) override;
  void SetMusicAmplify(MusicTrackId id, double amplify) override;
  void Update() override;

 private:
  MusicTrackInfo* Find(MusicTrackId id);
  void SendVolume(const MusicTrackInfo& track);
  void StartChannel(MusicTrackInfo& track, int offset, bool noLoop, bool fadeIn);
  void FreeChannel(MusicTrackInfo& track);

  std::recursive_mutex mLock;
  std::map<MusicTrackId, MusicTrackInfo> mMusicMap;
  int mMaxMusicVolume = 40;
  DWORD mMusicLoadFlags = 0;
};

}  // namespace Vireo
