/*
 * Writes a text log of the run and adds up seconds in three totals: loading, interface and
 * gameplay. A stamp marks where the current stretch of time began; when loading or an interface
 * stretch ends, the time since the stamp goes into its total and the stamp is renewed. Gameplay
 * differs: its seconds come through AddTime, which feeds whichever bucket is current. While the
 * file is not open, text is dropped but the totals still grow.
 */
#include "game/services/StatisticsLog.h"

#include <cmath>
#include <limits>

#include "framework/base/FileHelpers.h"
#include "framework/base/FormatString.h"
#include "framework/base/StringHelpers.h"
#include "framework/base/SystemHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/LevelInPlay.h"
#include "game/services/ProfileManager.h"
#include "game/services/TimeStamp.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/Time.h"

namespace {

// The per-level level times.
constexpr int kLevelTimeArray = 151;

// The fraction dropped, held to the int range (the value is outside input).
int WholePart(float value) {
  // The checks come before the cast because converting a float outside the int range is undefined.
  // NaN and the infinities give 0, 12.9 gives 12 and -12.9 gives -12.
  if (!std::isfinite(value)) return 0;
  // As a float this constant rounds to 2147483648, the first value too large for an int, hence >=
  // and not >.
  if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

std::uint64_t StatisticsLog::Clock::Now() {
  LARGE_INTEGER count{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  if (frequency.QuadPart <= 0) return 0;
  const auto ticks = static_cast<std::uint64_t>(count.QuadPart);
  const auto perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
  // The result is in units of 100 ns. Whole seconds and the rest are scaled apart, since ticks *
  // 10000000 could overflow 64 bits. With 3000000 ticks per second, 7500000 ticks give 20000000 +
  // 5000000 = 25000000, or 2.5 seconds.
  return ticks / perSecond * 10000000 + ticks % perSecond * 10000000 / perSecond;
}

std::wstring StatisticsLog::Clock::TimeStamp() { return GetTimeStampString(); }

StatisticsLog& GetStatisticsLog() {
  static StatisticsLog log;
  return log;
}

// A clock passed in is not owned and must outlive the log. The stamp is set here, so loading time
// counts from construction.
StatisticsLog::StatisticsLog(Clock* clock) : mClock(clock != nullptr ? clock : &mSystemClock) { stamp = mClock->Now(); }

StatisticsLog::~StatisticsLog() {
  if (mFile.is_open()) mFile.close();
}

std::string StatisticsLog::LogPath() { return Vireo::GetAppDataFolder() + "Log\\Statistics.txt"; }

float StatisticsLog::SecondsSinceStamp() const {
  const std::uint64_t now = mClock->Now();
  // Both values are unsigned, so without the comparison a clock that went backwards would wrap to
  // a huge span.
  return now > stamp ? static_cast<float>(static_cast<double>(now - stamp) * 1e-7) : 0.0f;
}

void StatisticsLog::Write(const std::string& text) {
  if (mFile.is_open()) mFile << text;
}

void StatisticsLog::Open() {
  Vireo::MakeDirectories(Vireo::GetAppDataFolder() + "Log");
  // Append mode keeps the text of earlier runs.
  mFile.open(win32::NativePath(LogPath()), std::ios::out | std::ios::app);
  if (!mFile.is_open()) return;
  Write("\n\n---> Game logging started " + Vireo::ToString(mClock->TimeStamp()) + "\n");
}

void StatisticsLog::WriteLine(const std::wstring& text) {
  if (mFile.is_open()) Write(Vireo::ToString(text) + "\n");
}

void StatisticsLog::LogResourcesLoaded() {
  WriteLine(L"Resources loaded.");
  bucket = kInterface;
  seconds[kLoading] += SecondsSinceStamp();
  stamp = mClock->Now();
}

void StatisticsLog::LogLevelStart() {
  const LevelInPlay levels = GetLevelInPlay();
  const PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
  WriteLine(Vireo::FormatWString(L"Level %d of episode %d started. Player: ", levels.level, levels.episode) +
            profile.name);
  // The array holds seven levels per episode, both numbered from 1: episode 2, level 3 gives 7 + 2
  // = 9.
  const int index = (levels.episode - 1) * 7 + (levels.level - 1);
  const float levelTime = GetParams().GetArrayElement<float>(kLevelTimeArray, index, 0.0f);
  WriteLine(Vireo::FormatWString(L"Total Money: %d      Level Time: %d", profile.money, WholePart(levelTime)));
  bucket = kGameplay;
  // The interface stretch is closed before the stamp moves; the other way round it would come out
  // as nearly nothing.
  seconds[kInterface] += SecondsSinceStamp();
  stamp = mClock->Now();
}

// Adds nothing to the gameplay total; the new stamp only starts the next interface stretch.
void StatisticsLog::LogLevelEnd(bool aborted) {
  WriteLine(aborted ? L"Level aborted!" : L"Level ended.");
  bucket = kInterface;
  stamp = mClock->Now();
}

void StatisticsLog::AddTime(float time) {
  // A value that is not finite would spoil the total for the whole run.
  if (std::isfinite(time)) seconds[bucket] += time;
}

void StatisticsLog::Close() {
  // Closing in the middle of a level logs it as aborted; otherwise the stretch still running is
  // added before the totals are printed.
  if (bucket == kGameplay)
    LogLevelEnd(true);
  else
    seconds[bucket] += SecondsSinceStamp();
  if (!mFile.is_open()) return;
  const std::string slashes(77, '/');
  Write(Vireo::ToString(Vireo::FormatWString(L"\n---: Seconds spent while loading:     %.05f", seconds[kLoading])));
  Write(Vireo::ToString(Vireo::FormatWString(L"\n---: Seconds spent in interface:      %.05f", seconds[kInterface])));
  Write(Vireo::ToString(Vireo::FormatWString(L"\n---: Seconds spent on gameplay:       %.05f", seconds[kGameplay])));
  Write("\n" + slashes + "\n" + slashes);
  mFile.close();
}
