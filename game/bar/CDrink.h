#pragma once
// A drink of the bar: its slot among the level's drink slots (numbered from
// 0; the level makes int parameter 21 of them) is fixed at construction, and
// its puff effect (type 2) takes that number as its owner id, so the bar
// level draws the puff with the seat of the same number.

#include "game/bar/CDrinkShape.h"

class CDrink : public CDrinkShape {
 public:
  static constexpr int EFFECT_PUFF = 2;

  explicit CDrink(int slot) : mSlot(slot) {}

  int GetSlot() const { return mSlot; }
  // The puff following the drink (with a cloud, and its variant); its id.
  int AddPuff(bool withCloud, bool variant);

 private:
  const int mSlot;
};
