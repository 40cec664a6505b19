/*
 * Builds a profile's starting state. The constructor calls SetDefaults, which reads upgrades,
 * spice levels and trader visits from the parameter table's arrays and sets the remaining fields
 * to constants. It assigns the fields afresh instead of relying on their initializers, so a used
 * profile can be reset with it too.
 */
#include "game/services/PlayerProfile.h"

#include "game/services/GameParams.h"

namespace {

constexpr int kGlassArray = 45;
constexpr int kBurnerArray = 43;
constexpr int kAmuletArray = 42;
constexpr int kDecorArray = 44;
constexpr int kSpiceLevelArray = 75;
constexpr int kTraderVisitsArray = 922;

// An array that holds fewer elements than the field (or none, after a failed
// parameter load) leaves the rest not owned.
template <int N>
void CopyOwned(bool (&field)[N], int array) {
  for (int i = 0; i < N; ++i) field[i] = GetParams().GetArrayElement<bool>(array, i, false);
}

}  // namespace

PlayerProfile::PlayerProfile() { SetDefaults(); }

void PlayerProfile::SetDefaults() {
  for (bool& done : mg1Done) done = false;
  for (bool& done : mg2Done) done = false;
  CopyOwned(glassOwned, kGlassArray);
  CopyOwned(burnerOwned, kBurnerArray);
  CopyOwned(amuletOwned, kAmuletArray);
  CopyOwned(decorOwned, kDecorArray);
  // A missing element gives -1, the same value the field's initializer uses.
  for (int i = 0; i < 5; ++i) spiceLevel[i] = GetParams().GetArrayElement<std::int32_t>(kSpiceLevelArray, i, -1);
  for (int k = 0; k < kNumLevels; ++k) {
    // A fresh record replaces the whole block, so nothing of earlier play stays in it.
    LevelRecord record;
    record.traderVisits = GetParams().GetArrayElement<bool>(kTraderVisitsArray, k, false);
    levels[k] = record;
  }
  // Must follow the loop, which would otherwise overwrite it.
  levels[0].openingFlag = true;
  money = 0;
  for (int& goods : traderGoods) goods = -1;
  for (bool& found : mg1Found) found = false;
  introSeen = false;
  gameFinished = false;
  level = 1;
  episode = 1;
  traderLevel = -1;
  for (bool& flag : offerFlags) flag = true;
  offerFlags[5] = offerFlags[9] = offerFlags[13] = offerFlags[19] = false;
  const int age[5] = {0, 0, -1, -1, -1};
  for (int i = 0; i < 5; ++i) spiceAge[i] = age[i];
  finishedNotice = false;
}
