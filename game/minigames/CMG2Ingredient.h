#pragma once
// A still object of the mini-game 2 scene: one of the 95 objects of the
// mini-game 1 kitchen, with the same picture, place, mask and shadow, standing
// where it stands there. It takes no mouse input and never moves.

#include <memory>

#include "game/objects/CBaseClass.h"

class CMG2Ingredient : public CBaseClass {
 public:
  static constexpr int kSlots = 95;

  int mSlot;  // 0 to 94
  std::unique_ptr<Vireo::Image> mMaskedPicture;
  std::unique_ptr<Vireo::Image> mMaskedShadow;
  std::unique_ptr<CBaseClass> mShadow;  // null for slots without a shadow

  explicit CMG2Ingredient(int slot) : mSlot(slot) {}
  ~CMG2Ingredient() override;

  bool LoadImages() override;
  // Takes the pictures again (after a reload) and cuts them by their masks.
  void SetupImages();
  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
};
