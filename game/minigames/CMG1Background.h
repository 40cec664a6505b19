#pragma once
// The full-screen backdrop of both mini-games: the kitchen picture centred on
// the logical screen. The managers create it when their mini-game starts,
// draw it first in every frame and delete it when the mini-game ends; a
// rebuild of the scene (after a parameter or picture reload) calls Setup
// again, which picks up the new picture and screen size.

#include "game/objects/CBaseClass.h"

class CMG1Background : public CBaseClass {
 public:
  CMG1Background() = default;
  ~CMG1Background() override = default;  // the picture is shared, never deleted

  bool LoadImages() override;
  // Takes the bound backdrop picture (null: nothing is drawn) and centres it
  // on int parameter 64 x int parameter 63; hover tests use the box only.
  void Setup();
  // Appended after the base's operations; nothing calls it.
  virtual void Unused() {}
};
