#pragma once
// The appended record of each run in "Log\Statistics.txt" under the
// application-data folder: when the run started, when the resources were
// loaded, the levels started and how they ended, the lines the level logic
// writes, and at the end the seconds spent loading, in the interface and in
// play. Durations are measured on a monotonic clock, which never jumps when
// the wall clock or the time zone changes; only the date stamp is local
// time. Tests give the log a clock of their own.

#include <cstdint>
#include <fstream>
#include <string>

class StatisticsLog {
 public:
  // Where the log takes its time from.
  class Clock {
   public:
    virtual ~Clock() = default;
    // A monotonic count of 100-nanosecond units.
    virtual std::uint64_t Now();
    // The date stamp of the opening line (GetTimeStampString).
    virtual std::wstring TimeStamp();
  };

  // Activities whose time is counted.
  enum Bucket { kLoading = 0, kInterface = 1, kGameplay = 2 };

  // The clock is not owned; null takes the system's.
  explicit StatisticsLog(Clock* clock = nullptr);
  ~StatisticsLog();
  StatisticsLog(const StatisticsLog&) = delete;
  StatisticsLog& operator=(const StatisticsLog&) = delete;

  void Open();
  void WriteLine(const std::wstring& text);
  void LogResourcesLoaded();
  void LogLevelStart();
  void LogLevelEnd(bool aborted);
  void AddTime(float seconds);
  void Close();

  float Seconds(int bucket) const { return seconds[bucket]; }
  int CurrentBucket() const { return bucket; }
  static std::string LogPath();

 private:
  float SecondsSinceStamp() const;
  void Write(const std::string& text);

  Clock mSystemClock;
  Clock* mClock;
  std::ofstream mFile;
  float seconds[3] = {0.0f, 0.0f, 0.0f};
  int bucket = kLoading;
  std::uint64_t stamp = 0;
};

// The one statistics log, made on first use.
StatisticsLog& GetStatisticsLog();
