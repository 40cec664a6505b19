/*
 * Shows one object of the kitchen scene as a fixed picture with an optional shadow. LoadImages
 * decides whether there is a shadow, then SetupImages fetches, cuts and places both pictures from
 * the parameter tables. The update and draw calls are passed on to the shadow, which this object
 * owns, before the base class handles the object itself.
 */
#include "game/minigames/CMG2Ingredient.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/base/FormatString.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {

Vireo::Image* ImageNamed(const std::string& name) {
  return static_cast<Vireo::Image*>(GetResourceById(GetIdByStringId(name.c_str())));
}

bool Lists(int array, int value) {
  const GameParams& p = GetParams();
  const int n = p.GetArraySize(array);
  for (int i = 0; i < n; ++i)
    if (p.GetArrayElement<std::int32_t>(array, i, -1) == value) return true;
  return false;
}

// No more masks are looked up than there are mask pictures.
constexpr int kMostMasks = 99;

}  // namespace

CMG2Ingredient::~CMG2Ingredient() = default;

bool CMG2Ingredient::LoadImages() {
  // Must come before SetupImages, which cuts and places a shadow only if the object for it exists.
  if (GetParams().GetArrayElement<bool>(321, mSlot, false)) mShadow = std::make_unique<CBaseClass>();
  SetupImages();
  return true;
}

void CMG2Ingredient::SetupImages() {
  mMaskedPicture.reset();
  mMaskedShadow.reset();
  const GameParams& p = GetParams();
  Vireo::Image* picture =
      mSlot >= 0 && mSlot < kSlots ? static_cast<Vireo::Image*>(GetResourceById(IMAGE_MG1_OBJ001_ID + mSlot)) : nullptr;
  Vireo::Image* shadowPicture = ImageNamed(Vireo::FormatString("IMAGE_MG1_OBJ%.3dS", mSlot + 1));
  const Vireo::Point at = p.GetArrayElement<Vireo::Point>(305, mSlot, Vireo::Point(0, 0));
  const int masks = std::min(p.GetInt(105), kMostMasks);
  for (int m = 0; m < masks; ++m) {
    // The lists count slots from 1. If a listed mask has no picture, the cut copy becomes null and
    // the plain picture is shown.
    if (!Lists(309 + m, mSlot + 1)) continue;
    Vireo::Image* mask = ImageNamed(Vireo::FormatString("IMAGE_MG1_MASK_%.2d", m + 1));
    const Vireo::Point maskAt = p.GetArrayElement<Vireo::Point>(291, m, Vireo::Point(0, 0));
    // A later mask replaces what an earlier one cut.
    mMaskedPicture.reset(picture && mask ? CreateMaskedImage(picture, mask, at, maskAt) : nullptr);
    if (mShadow)
      mMaskedShadow.reset(shadowPicture && mask ? CreateMaskedImage(shadowPicture, mask, at, maskAt) : nullptr);
  }
  Vireo::Image* shown = mMaskedPicture ? mMaskedPicture.get() : picture;
  SetImage(shown);
  const int w = shown ? shown->GetWidth() : 0, h = shown ? shown->GetHeight() : 0;
  // The table holds the top-left corner, but the position is the centre: a 40 by 30 picture at
  // (100, 200) is centred on (120, 215).
  SetPosition(static_cast<float>(at.x + w / 2), static_cast<float>(at.y + h / 2));
  SetState(1);
  if (mShadow) {
    mShadow->SetImage(mMaskedShadow ? mMaskedShadow.get() : shadowPicture);
    // The shadow shares the object's centre, so it must be placed after SetPosition above.
    mShadow->SetPosition(mX, mY);
    mShadow->Show();
  }
}

void CMG2Ingredient::Update() {
  if (mShadow) mShadow->Update();
  CBaseClass::Update();
}

void CMG2Ingredient::UpdateF(float dt) {
  if (mShadow) mShadow->UpdateF(dt);
  CBaseClass::UpdateF(dt);
}

void CMG2Ingredient::Draw(Vireo::Graphics* g) {
  // State 0 hides the shadow as well; SetupImages sets state 1. The shadow is drawn first so that
  // the object covers it.
  if (mState == 0) return;
  if (mShadow) mShadow->Draw(g);
  CBaseClass::Draw(g);
}
