#include "game/effects/EffectArgs.h"

#include "game/effects/EffectType.h"

namespace {
using K = EffectArgKind;

const std::vector<EffectArgKind> kRows[EFFECT_TYPE_COUNT] = {
    {K::Int, K::Int},               // 0 money gain: two amounts
    {K::Int},                       // 1 money loss: amount
    {K::Object, K::Bool, K::Bool},  // 2 puff: drink, with cloud, variant
    {},
    {},        // 3, 4
    {K::Int},  // 5 bubbles: count
    {K::Object},
    {K::Object},  // 6, 7: drink
    {K::Int},     // 8 animal
    {K::Object},  // 9 hidden object
    {},
    {},                           // 10, 11
    {K::Int, K::Int, K::Object},  // 12 colour key, width, target
    {K::Int, K::Int},             // 13 colour key, width
    {},
    {},           // 14, 15
    {K::Object},  // 16 target
    {},
    {},
    {},                                 // 17, 18, 19
    {K::Int},                           // 20 powder
    {K::Double, K::Double},             // 21 spreads
    {K::Int, K::Object},                // 22 colour, target
    {K::Int, K::Object},                // 23 colour, drink
    {},                                 // 24
    {K::Int, K::Object},                // 25 variant, object
    {K::Points, K::Points, K::Object},  // 26 two lists, piece
    {K::Points, K::Points},             // 27 two lists
    {},
    {},                      // 28, 29
    {K::Object},             // 30 drink
    {K::Points, K::Colors},  // 31 positions, colours
    {},                      // 32
    {K::Object},             // 33 target
    {K::Int},                // 34 variant
    {K::Object},             // 35 target
    {},                      // 36
    {K::Object},             // 37 drink
    {},
    {},
    {},           // 38, 39, 40
    {K::Int},     // 41 rocket slot
    {},           // 42
    {K::Object},  // 43 target
};

const std::vector<EffectArgKind> kNoRow;
}  // namespace

const std::vector<EffectArgKind>& EffectRow(int type) {
  return type >= 0 && type < EFFECT_TYPE_COUNT ? kRows[type] : kNoRow;
}

bool EffectRowMatches(int type, const EffectArgs& args) {
  if (type < 0 || type >= EFFECT_TYPE_COUNT) return false;
  const std::vector<EffectArgKind>& row = kRows[type];
  if (row.size() != args.Size()) return false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] != args.KindAt(i)) return false;
  }
  return true;
}
