#pragma once
// The timers of one game object, counted in update ticks of 10 ms: the owner's
// Update advances the list by one tick, and each timer that falls due calls its
// owner's OnTimer once with its id and is gone. Lengths come from parameters
// and random floats, so a length is held to a sane range before it becomes a
// count of ticks.

#include <vector>

class CBaseClass;

class CTimerList {
 public:
  CTimerList() = default;
  CTimerList(const CTimerList&) = delete;
  CTimerList& operator=(const CTimerList&) = delete;

  // A timer due seconds x 100 ticks from now (rounded to the nearest tick,
  // negative or not-a-number lengths as 0); with skip true nothing is added.
  void AddTimer(CBaseClass* owner, float seconds, int id, bool skip = false);
  // Cancels every timer with that id.
  void CancelTimer(int id);
  bool HasTimer(int id) const;
  // Ticks left of the last timer with that id (-1 when none).
  int GetRemainingTicks(int id) const;
  // The length in ticks of the last timer with that id (-1 when none).
  int GetDuration(int id) const;
  // Removes every timer and sets the tick counter to 0.
  void Clear();
  // One tick: the counter grows by one and the timers that fall due fire, in
  // the order they were added. A handler may add or cancel timers.
  void Tick();

  int GetTickCount() const { return mTick; }
  int GetTimerCount() const { return static_cast<int>(mTimers.size()); }

 private:
  struct Timer {
    CBaseClass* owner;
    int id;
    int due;       // the tick at which it fires
    int duration;  // its length in ticks
  };
  const Timer* FindLast(int id) const;

  std::vector<Timer> mTimers;
  int mTick = 0;
};
