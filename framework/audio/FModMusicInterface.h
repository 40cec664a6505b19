#pragma once
// Music through the FMOD library: modules, and samples decoded whole from
// Ogg Vorbis files (optionally an intro joined to a repeated part). Decoded
// samples are kept as WAVE files in the per-user cache, keyed by the
// source's relative name and checked against the source's last-write time
// as the decoded-sound cache is. Track volumes reach the library on a 0 to
// 100 scale, scaled by the master volume.

#include <map>
#include <mutex>

#include "framework/audio/FModMusicTrackInfo.h"
#include "framework/audio/MusicInterface.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

class FModMusicInterface : public MusicInterface {
 public:
  explicit FModMusicInterface(HWND window);
  ~FModMusicInterface() override;

  bool LoadMusic(MusicTrackId id, const std::string& fileName) override;
  void PlayMusic(MusicTrackId id, int offset, bool noLoop) override;
  void StopMusic(MusicTrackId id) override;
  void PauseMusic(MusicTrackId id) override;
  void ResumeMusic(MusicTrackId id) override;
  void StopAllMusic() override;
  void FadeIn(MusicTrackId id, int offset, double speed, bool noLoop) override;
  void FadeOut(MusicTrackId id, bool stopWhenFaded, double speed) override;
  void FadeOutAll(bool stopWhenFaded, double speed) override;
  void SetSongVolume(MusicTrackId id, double volume) override;
  bool IsPlaying(MusicTrackId id) override;
  void SetVolume(double volume) override;
  void Update() override;

  // An intro and a repeat part joined into one sample whose loop starts at
  // the repeat; names are paths without the ".ogg".
  virtual bool LoadLoopedSample(MusicTrackId id, const std::string& introFileName, const std::string& repeatFileName,
                                bool loop);
  virtual bool LoadSample(MusicTrackId id, const std::string& fileName, bool loop);

  // The decoded sample of name + ".ogg", from the cache when its copy there
  // is current, else decoded and written to the cache; null when nothing
  // loads.
  FSOUND_SAMPLE* LoadCachedSample(const std::string& fileName);

 protected:
  // The per-user folder, ending with a backslash (tests give their own).
  virtual std::string GetAppDataFolder();

 private:
  FModMusicTrackInfo* Find(MusicTrackId id);
  void SendVolume(MusicTrackId id, const FModMusicTrackInfo& track);
  void Stop(MusicTrackId id, FModMusicTrackInfo& track);
  // Records a new track unless the id holds one already; a sample that is
  // not recorded is freed.
  void Insert(MusicTrackId id, const FModMusicTrackInfo& track);

  std::recursive_mutex mLock;
  std::map<MusicTrackId, FModMusicTrackInfo> mMusicMap;
  double mMasterVolume = 1.0;
  int mMaxMusicVolume = 100;
  int mMaxSampleVolume = 100;
};

}  // namespace Vireo
