#pragma once
// One player's saved game: name, place in the episodes, money, the upgrades
// owned, the trader's offer, a block of values for each of the 36 levels,
// the two mini-games' progress and the story flags. The defaults come from
// the parameter table; profiles are passed and stored by value.

#include <cstdint>
#include <string>

// The block of one level (overall index (episode - 1) x 7 + (level - 1)).
struct LevelRecord {
  int levelMoney = 0;
  int reserved = 0;  // not read by the game; kept and stored
  bool traderVisits = false;
  bool firstStart = true;
  bool openingFlag = false;
  int traderSlots[3] = {-1, -1, -1};
  int glassValue[4] = {};
  int amuletValue[4] = {};
  int decorValue[4] = {};
  int spiceValue[5] = {};

  bool operator==(const LevelRecord&) const = default;
};

class PlayerProfile {
 public:
  static constexpr int kNumLevels = 36;

  std::wstring name;  // UTF-16 code units
  int level = 1;
  int episode = 1;
  int money = 0;
  int traderLevel = -1;
  bool introSeen = false;
  bool gameFinished = false;
  bool mg1Done[5] = {};
  bool mg2Done[5] = {};
  bool glassOwned[4] = {};
  bool burnerOwned[4] = {};
  bool amuletOwned[4] = {};
  bool decorOwned[4] = {};
  int spiceLevel[5] = {-1, -1, -1, -1, -1};
  LevelRecord levels[kNumLevels];
  int traderGoods[3] = {-1, -1, -1};
  bool mg1Found[95] = {};
  bool offerFlags[28] = {};
  int spiceAge[5] = {0, 0, -1, -1, -1};
  bool finishedNotice = false;

  // An empty name and the defaults (the parameter table must be loaded).
  PlayerProfile();
  // Every field but the name: the upgrades owned from the parameter table's
  // arrays 45, 43, 42, 44 (glass types, burners, amulets, decorations) and
  // 75 (spice levels), the trader's visits from array 922.
  void SetDefaults();

  bool operator==(const PlayerProfile&) const = default;
};
