#pragma once
// A layer of flickering transformed particles (the money click): each draw
// takes each live particle's alpha times a flicker value picked from float
// array 499. It draws only the 3D way.
//
// The flicker is picked by the effects' own draw generator (the C runtime's
// formula on its own word), never by the runtime's generator: the number of
// frames drawn must not change what the game's logic draws next.

#include "game/effects/CLayerStandart.h"

class CLayerMoneyClick : public CLayerStandart {
 public:
  void Draw(Vireo::Graphics* g) override;
};
