// Mini-game 1's objects: which slots get one, which of them are the targets,
// the requests one kind at a time through the dialog cloud, and the count of
// the finds. Slot lists of the parameter table name slots 1 to 95; entries
// outside are ignored.

#include <algorithm>
#include <string>

#include "framework/base/FormatString.h"
#include "game/minigames/CMG1DialogCloud.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/minigames/CTextCloud.h"
#include "game/minigames/MG1Manager.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/PlayerProfile.h"

namespace {
constexpr int kFixedListNumber = 110;  // int: the number whose first objects come from int array 299
constexpr int kNeverDrawn = 292;       // int array, 1-based; also the final game's source slots
constexpr int kPlacedFirst = 299;      // int array, 1-based
constexpr int kDecoyPairs = 304;       // point array, 0-based pairs
constexpr int kNoCandidate = 306;      // int array, 1-based
constexpr int kPlaced = 307;           // int array per number
constexpr int kTargets = 308;          // int array per number
constexpr int kKindArray = 322;        // int array per slot
constexpr int kNames = 692;            // wide-string array per slot

// A negative size counts as 0, so a loop over such a list makes no pass.
int ArraySize(int array) { return std::max(0, GetParams().GetArraySize(array)); }

// Slot e - 1 of a 1-based list entry e, or -1 outside the ordinary slots.
int FromOneBased(int e) { return e >= 1 && e <= MG1Manager::kSlots ? e - 1 : -1; }
}  // namespace

// Rebuilds the kind table from scratch with one entry per slot. It has to be filled before kinds
// are compared: GetObjectId answers 0 for a slot the table does not hold, so with an empty table
// all slots would seem to be of one kind.
void MG1Manager::LoadObjectIds() {
  mKinds.clear();
  for (int i = 0; i < SlotCount(); ++i) mKinds.push_back(GetParams().GetArrayElement<int>(kKindArray, i));
}

int MG1Manager::GetObjectId(int slot) const {
  return slot >= 0 && static_cast<std::size_t>(slot) < mKinds.size() ? mKinds[static_cast<std::size_t>(slot)] : 0;
}

// Steps through the placed slots of one kind. The caller starts the cursor at -1 and calls again
// with the same cursor until the answer is -1: a kind in slots 4 and 9 gives 4, 9, -1. The end
// also puts the cursor back to -1, so one more call would begin again at 4.
int MG1Manager::FindNextSlotWithId(int kind, int* cursor) const {
  if (*cursor < -1) *cursor = -1;
  const int last = std::min<int>(SlotCount(), static_cast<int>(mPresence.size()));
  for (int s = *cursor + 1; s < last; ++s) {
    if (mPresence[static_cast<std::size_t>(s)] >= 1 && GetObjectId(s) == kind) {
      *cursor = s;
      return s;
    }
  }
  *cursor = -1;
  return -1;
}

// Works with two weight lists over the ordinary slots: w for candidates, from which ChooseTargets
// starts, and v for decoys. A weight of 0 bars a slot from that role. mSlotObjects is not emptied
// here, so an object left in a slot would keep a candidate from being placed there.
void MG1Manager::PlaceObjects(const PlayerProfile* profile) {
  const GameParams& p = GetParams();
  mPresence.assign(kSlots, 0);
  mCandidates.assign(kSlots, 0);
  const auto found = [profile](int s) { return profile && profile->mg1Found[s]; };
  std::vector<int> w(kSlots), v(kSlots, 10);
  // A collected object is barred as a candidate but keeps its decoy weight for now, so it can
  // still appear among the decoys.
  for (int i = 0; i < kSlots; ++i) w[static_cast<std::size_t>(i)] = found(i) ? 0 : 10;
  w[2] = v[2] = 0;  // slot 2 is never used
  // Clears w alone: these slots can still be drawn as decoys.
  for (int i = 0; i < ArraySize(kNoCandidate); ++i)
    if (const int s = FromOneBased(p.GetArrayElement<int>(kNoCandidate, i)); s >= 0) w[static_cast<std::size_t>(s)] = 0;
  // An object already collected is no decoy beside a candidate of its kind.
  for (int s = 0; s < kSlots; ++s) {
    // This pass runs before the next two lists are zeroed, so one of their slots that still has
    // its weight bars the collected objects of its kind as well.
    if (w[static_cast<std::size_t>(s)] == 0) continue;
    for (int t = 0; t < kSlots; ++t)
      if (GetObjectId(t) == GetObjectId(s) && found(t)) v[static_cast<std::size_t>(t)] = 0;
  }
  // Takes the weight of both roles from these slots. Those of kPlacedFirst come in through the
  // list branch of the placing loop instead.
  for (const int array : {kNeverDrawn, kPlacedFirst})
    for (int i = 0; i < ArraySize(array); ++i)
      if (const int s = FromOneBased(p.GetArrayElement<int>(array, i)); s >= 0)
        w[static_cast<std::size_t>(s)] = v[static_cast<std::size_t>(s)] = 0;
  // The tutorial prefers kinds with several objects.
  if (mNumber == 1) {
    for (int s = 0; s < kSlots; ++s) {
      if (w[static_cast<std::size_t>(s)] == 0) continue;
      // The first weighted slot of a kind keeps 10 and the later ones get 100: a kind in slots 4,
      // 7 and 9 ends with 10, 100 and 100. Barred slots do not count, so a kind with one weighted
      // slot gets no bonus.
      for (int t = 0; t < s; ++t)
        if (GetObjectId(t) == GetObjectId(s) && w[static_cast<std::size_t>(t)] != 0) {
          w[static_cast<std::size_t>(s)] = 100;
          break;
        }
    }
  }
  const auto make = [this](int s) {
    auto& o = mSlotObjects[static_cast<std::size_t>(s)];
    o = std::make_unique<CMG1Ingredient>(s);
    o->LoadImages();
  };
  // Clears the decoy weight but leaves w as it is; the candidate draw passes over occupied slots
  // by looking at mSlotObjects.
  const auto makeCandidate = [&](int s) {
    make(s);
    v[static_cast<std::size_t>(s)] = 0;
    mPresence[static_cast<std::size_t>(s)] = 10;
    mCandidates[static_cast<std::size_t>(s)] = 10;
  };
  const int placed = std::clamp(p.GetArrayElement<int>(kPlaced, mNumber - 1), 0, kSlots);
  const int targets = p.GetArrayElement<int>(kTargets, mNumber - 1);
  const bool fixedList = mNumber == p.GetInt(kFixedListNumber);
  // With 20 placed and 5 targets, rounds 0 to 5 draw candidates and rounds 6 to 19 decoys. Where
  // the list comes first, m simply runs on after it, so a list of 8 entries is then followed by
  // decoys alone.
  for (int m = 0; m < placed; ++m) {
    if (fixedList && m < ArraySize(kPlacedFirst)) {
      const int s = FromOneBased(p.GetArrayElement<int>(kPlacedFirst, m));
      if (s >= 0 && !mSlotObjects[static_cast<std::size_t>(s)]) makeCandidate(s);
    } else if (m <= targets) {
      const int first = std::clamp(RandomWeightedIndex(w), 0, kSlots - 1);
      // The drawn slot may be occupied, so the scan goes forward from it and wraps round: from 93,
      // with 93 and 94 taken, it looks at 0 next. If no slot qualifies, the round places nothing.
      for (int k = 0; k < kSlots; ++k) {
        const int s = (first + k) % kSlots;
        if (!mSlotObjects[static_cast<std::size_t>(s)] && w[static_cast<std::size_t>(s)] != 0) {
          makeCandidate(s);
          break;
        }
      }
    } else {
      const int s = std::clamp(RandomWeightedIndex(v), 0, kSlots - 1);
      // Drawing one slot of a pair clears the decoy weight of the other: with the pair (3, 7), a
      // draw of 3 sets v[7] to 0, and a draw of 7 sets v[3] to 0.
      for (int i = 0; i < ArraySize(kDecoyPairs); ++i) {
        const Vireo::Point pair = p.GetArrayElement<Vireo::Point>(kDecoyPairs, i);
        const bool inside = pair.x >= 0 && pair.x < kSlots && pair.y >= 0 && pair.y < kSlots;
        if (!inside) continue;
        if (pair.x == s)
          v[static_cast<std::size_t>(pair.y)] = 0;
        else if (pair.y == s)
          v[static_cast<std::size_t>(pair.x)] = 0;
      }
      v[static_cast<std::size_t>(s)] = 0;
      mPresence[static_cast<std::size_t>(s)] = 10;
      if (!mSlotObjects[static_cast<std::size_t>(s)]) make(s);
    }
  }
  if (IsFinal()) {
    // List entry i, less 1, is the source slot of the extra slot kSlots + i. The two push_back
    // calls rely on both lists holding exactly kSlots entries so far, which keeps index and slot
    // number equal.
    for (int i = 0; i < kFinalSlots - kSlots; ++i) {
      const int slot = kSlots + i;
      auto& o = mSlotObjects[static_cast<std::size_t>(slot)];
      o = std::make_unique<CMG1Ingredient>(slot, p.GetArrayElement<int>(kNeverDrawn, i) - 1);
      o->LoadImages();
      mPresence.push_back(10);
      mCandidates.push_back(0);
    }
  }
}

// Needs the lists PlaceObjects fills. It walks the candidates in slot order and makes the present
// objects of their kind targets, decoys included, until the number is reached. With 5 targets, a
// first kind of three objects gives 3, a second kind of three gives 2, and its last object is
// hidden.
void MG1Manager::ChooseTargets() {
  for (int i = 0; i < SlotCount(); ++i)
    if (CMG1Ingredient* o = SlotObject(i)) o->mFound = o->mIsTarget = o->mRequested = false;
  if (IsFinal()) {
    // The final game's targets are its extra slots. They are not entered in mTargets.
    for (int i = kSlots; i < kFinalSlots; ++i)
      if (CMG1Ingredient* o = SlotObject(i)) o->mIsTarget = true;
    return;
  }
  int need = GetParams().GetArrayElement<int>(kTargets, mNumber - 1);
  std::vector<int> candidates = mCandidates;
  for (std::size_t k = 0; k < candidates.size() && need > 0; ++k) {
    if (candidates[k] == 0) continue;
    candidates[k] = 0;
    CMG1Ingredient* o = SlotObject(static_cast<int>(k));
    // An object that is a target already had its whole kind handled through an earlier candidate.
    if (!o || o->mIsTarget) continue;
    int cursor = -1;
    for (int t = FindNextSlotWithId(GetObjectId(static_cast<int>(k)), &cursor); t != -1;
         t = FindNextSlotWithId(GetObjectId(static_cast<int>(k)), &cursor)) {
      CMG1Ingredient* same = SlotObject(t);
      if (!same) continue;
      if (need > 0) {
        same->mIsTarget = true;
        mTargets.push_back(t);
        --need;
      } else {
        // No surplus object of a requested kind stays in the scene.
        same->mFound = true;
        same->HideWithShadow();
      }
    }
  }
}

// Moves the slot to the front of mOrder: 3, 7, 9 becomes 9, 3, 7 when 9 is found. A slot that is
// not in the list changes nothing, and the count stops at SlotCount() - 1.
void MG1Manager::MarkObjectFound(int slot) {
  const auto at = std::find(mOrder.begin(), mOrder.end(), slot);
  if (slot == -1 || at == mOrder.end()) return;
  mOrder.erase(at);
  mOrder.insert(mOrder.begin(), slot);
  if (++mFoundCount >= SlotCount()) mFoundCount = SlotCount() - 1;
}

void MG1Manager::RequestNextObject() {
  if (!mDialogCloud || mDialogCloud->LineCount() < 5) return;
  mDialogCloud->GetLine(CMG1DialogCloud::LINE_COUNT).mShown = true;
  for (int i = 0; i < SlotCount(); ++i)
    if (CMG1Ingredient* o = SlotObject(i)) o->mRequested = false;
  // Relies on mUnfoundKinds, which UpdateSearch counts just before it calls. The old requests are
  // cleared by now, so with no kind left nothing stays requested.
  mRequests = mUnfoundKinds >= 1 ? 1 : mUnfoundKinds;
  if (mRequests < 1) return;
  const auto open = [this](int s) {
    const CMG1Ingredient* o = SlotObject(s);
    return o && o->mIsTarget && !o->mFound;
  };
  int s = -1;
  if (IsFinal()) {
    for (int i = kSlots; i < kFinalSlots && s == -1; ++i)
      if (open(i)) s = i;
  } else {
    // Called only while an unfound target stands in a present slot, so the
    // drawing ends; a bounded number of draws, then the first in slot order,
    // keeps a damaged weight list from holding it for ever.
    for (int tries = 0; tries < 100000 && s == -1; ++tries) {
      const int pick = RandomWeightedIndex(mPresence);
      if (open(pick)) s = pick;
    }
    for (int i = 0; i < SlotCount() && s == -1; ++i)
      if (open(i)) s = i;
  }
  if (s == -1) return;
  int cursor = -1;
  const int kind = GetObjectId(s);
  // The request covers the present slots of the kind, found or not; UpdateSearch sorts out which
  // are still open.
  for (int t = FindNextSlotWithId(kind, &cursor); t != -1; t = FindNextSlotWithId(kind, &cursor))
    if (CMG1Ingredient* o = SlotObject(t)) o->mRequested = true;
}

// Recounts everything from the object flags on each call. mMarks serves twice: first to count a
// kind once, then to give a requested kind one line.
void MG1Manager::UpdateSearch() {
  if (!mDialogCloud || mDialogCloud->LineCount() < 5) return;
  const int slots = std::min<int>(SlotCount(), static_cast<int>(mPresence.size()));
  const auto present = [this](int s) { return mPresence[static_cast<std::size_t>(s)] > 0 && SlotObject(s); };
  const auto markKind = [&](int kind) {
    for (int t = 0; t < slots; ++t)
      if (present(t) && GetObjectId(t) == kind) mMarks[static_cast<std::size_t>(t)] = true;
  };
  mUnfoundKinds = mRequestedUnfound = mUnfoundTargets = 0;
  mMarks.fill(false);
  for (int s = 0; s < slots; ++s) {
    if (!present(s)) continue;
    const CMG1Ingredient* o = SlotObject(s);
    if (o->mIsTarget && !o->mFound) {
      ++mUnfoundTargets;
      if (mShownUnfound == 0) mShownUnfound = mUnfoundTargets;
    }
    if (o->mRequested && !o->mFound) ++mRequestedUnfound;
    // Unfound targets of kinds 5, 5 and 8 give three targets but two kinds, because the first 5
    // marks the second.
    if (o->mIsTarget && !o->mFound && !mMarks[static_cast<std::size_t>(s)]) {
      ++mUnfoundKinds;
      markKind(GetObjectId(s));
    }
  }
  // The next kind waits until the requested objects are found and no find is pending; the first
  // request needs neither mReady nor that wait. The counts above must be complete here, as
  // RequestNextObject reads them.
  if (mRequestedUnfound <= 0 && mUnfoundTargets > 0 && ((mReady && !mPendingFind) || mFirstRequest)) {
    RequestNextObject();
    if (mFirstRequest) {
      mReady = true;
      mFirstRequest = false;
    }
  }
  mDialogCloud->SetLineText(CMG1DialogCloud::LINE_COUNT, std::to_wstring(mRequestedUnfound));
  for (int line = 0; line < 3; ++line) mDialogCloud->GetLine(line).mShown = false;
  mMarks.fill(false);
  const GameParams& p = GetParams();
  int k = 0;
  for (int s = 0; s < slots && k < 3; ++s) {
    if (!present(s) || !SlotObject(s)->mRequested || mMarks[static_cast<std::size_t>(s)]) continue;
    // An extra slot of the final game takes its name and kind from its source slot.
    const int nameSlot = s >= kSlots ? p.GetArrayElement<int>(kNeverDrawn, s - kSlots) - 1 : s;
    const int kind = GetObjectId(nameSlot);
    int open = 0;
    for (int t = 0; t < slots; ++t) {
      if (!present(t) || GetObjectId(t) != kind) continue;
      mMarks[static_cast<std::size_t>(t)] = true;
      if (!SlotObject(t)->mFound) ++open;
    }
    std::wstring name = p.GetArrayElement<std::wstring>(kNames, nameSlot);
    if (name.empty()) {
      // The last non-empty name of the kind, in slot order.
      for (int t = 0; t < static_cast<int>(mKinds.size()); ++t) {
        std::wstring other = p.GetArrayElement<std::wstring>(kNames, t);
        if (GetObjectId(t) == kind && !other.empty()) name = std::move(other);
      }
    }
    // Three open objects give the name followed by (3); a single one, or none, gives the bare
    // name.
    mDialogCloud->SetLineText(k, open > 1 ? name + Vireo::FormatWString(L" (%d)", open) : name);
    mDialogCloud->SetLineText(CMG1DialogCloud::LINE_KIND, std::to_wstring(kind));
    CloudLine& line = mDialogCloud->GetLine(k);
    if (mReady || mPendingFind) line.mShown = true;
    if (mPendingFind)
      for (CloudGlyph& g : line.mGlyphs) g.mState = CloudGlyph::UPDATING;
    ++k;
  }
  // A pending find holds the end back, even when no target is left.
  if (mUnfoundTargets <= 0 && !mPendingFind) {
    for (int line = 0; line < 4; ++line) mDialogCloud->GetLine(line).mShown = false;
    QueueState(2, 0.0f);
    if (mTextCloud) mTextCloud->ShowScriptedText(0);
  }
}
