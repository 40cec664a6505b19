#include "game/objects/CTimerList.h"

#include <cmath>

#include "game/objects/CBaseClass.h"

namespace {
// A timer lasts at most about 20 days of play: the due tick stays far from
// the int range however long the game runs.
constexpr float kMaxTicks = 2.0e8f;

int TicksOf(float seconds) {
  const float ticks = seconds * 100.0f;
  if (!(ticks > 0.0f)) return 0;  // negative, zero or not a number
  if (ticks >= kMaxTicks) return static_cast<int>(kMaxTicks);
  return static_cast<int>(std::lround(ticks));
}
}  // namespace

void CTimerList::AddTimer(CBaseClass* owner, float seconds, int id, bool skip) {
  if (skip) return;
  const int ticks = TicksOf(seconds);
  mTimers.push_back(Timer{owner, id, mTick + ticks, ticks});
}

void CTimerList::CancelTimer(int id) {
  std::erase_if(mTimers, [id](const Timer& t) { return t.id == id; });
}

bool CTimerList::HasTimer(int id) const { return FindLast(id) != nullptr; }

int CTimerList::GetRemainingTicks(int id) const {
  const Timer* t = FindLast(id);
  return t ? t->due - mTick : -1;
}

int CTimerList::GetDuration(int id) const {
  const Timer* t = FindLast(id);
  return t ? t->duration : -1;
}

void CTimerList::Clear() {
  mTimers.clear();
  mTick = 0;
}

void CTimerList::Tick() {
  ++mTick;
  // The due timers leave the list before any handler runs, so a handler that
  // adds, cancels or clears timers sees a list without them.
  std::vector<Timer> due;
  std::erase_if(mTimers, [&](const Timer& t) {
    if (t.due > mTick) return false;
    due.push_back(t);
    return true;
  });
  for (const Timer& t : due)
    if (t.owner) t.owner->OnTimer(t.id);
}

const CTimerList::Timer* CTimerList::FindLast(int id) const {
  for (auto it = mTimers.rbegin(); it != mTimers.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}
