#include "game/minigames/CMG1Background.h"

#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

bool CMG1Background::LoadImages() {
  Setup();
  return true;
}

void CMG1Background::Setup() {
  SetImage(IMAGE_MG1_BACKGROUND);
  // The halves in floating point: an odd size puts the centre on a half pixel.
  const GameParams& params = GetParams();
  SetPosition(static_cast<float>(params.GetInt(64) * 0.5), static_cast<float>(params.GetInt(63) * 0.5));
  mPixelHitTest = false;
}
