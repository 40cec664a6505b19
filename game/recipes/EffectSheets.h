#pragma once
// Internal to game/effects: the layer sheets and the table of effect types.
//
// A sheet row says, for one layer t.n (layer n, in the order its recipe adds
// it, of effect type t), which parameter of the table fills which field of
// the layer's description, which fields are constants of the recipe, and
// which the recipe computes. The type table gives each type's effect object,
// its offset, whether it loops and draws shifted, and where the description
// is reset. The recipes read both; nothing else about a layer is written out.

#include <span>

#include "game/effects/EffectType.h"

class EmitterDesc;
class CLayerStandart;

namespace recipe {

// One cell: a parameter index (P), a constant pair (C), the effect's point
// (X), an fpoint parameter itself (F), a point parameter (M), left at its
// default (D) or computed by the recipe (S).
struct SheetCell {
  char kind = 'D';
  double a = 0;
  double b = 0;
};
constexpr SheetCell D{'D'};
constexpr SheetCell S{'S'};
constexpr SheetCell X{'X'};
constexpr SheetCell P(int index) { return {'P', static_cast<double>(index), 0}; }
constexpr SheetCell F(int index) { return {'F', static_cast<double>(index), 0}; }
constexpr SheetCell M(int index) { return {'M', static_cast<double>(index), 0}; }
constexpr SheetCell C(double a) { return {'=', a, a}; }
constexpr SheetCell C(double a, double b) { return {'=', a, b}; }

enum LayerClass { kPlain, kSin, kMoneyClick, kBubble, kFireworks, kFireworks1 };
constexpr int kNoPicture = -1;
constexpr int kComputed = -2;

struct SheetRow {
  int type;
  int layer;
  int picture;  // resource id, kNoPicture or kComputed
  LayerClass layerClass;
  // Draw layer, draw mode, colour mode, position, max alpha, max particles,
  // emit rate, additive.
  SheetCell a[8];
  // Draw offset, origin, scale, frame pause, start delay, respawn delay,
  // lifetime pad.
  SheetCell other[7];
  bool circular;  // the wobbling layer's y wave follows its x wave
  int waveMaxX;   // frect parameters of the wobbling layer's wave maxima
  int waveMaxY;
  bool text;  // a text layer: the recipe writes its text and font
  // Spread, gravity, speed, spin, angle, fade-in, fade-out, life, colour
  // range (rect array), scale times, scales x, scales y (float arrays),
  // drift range (fpoint array), x wave, y wave (frect parameters).
  SheetCell b[15];
};

enum SheetA { kDrawLayer, kDrawMode, kColorMode, kPosition, kMaxAlpha, kMaxParticles, kEmitRate, kAdditive };
enum SheetOther { kDrawOffset, kOrigin, kScale, kFramePause, kStartDelay, kRespawnDelay, kLifetimePad };
enum SheetB {
  kSpread,
  kGravity,
  kSpeed,
  kSpin,
  kAngle,
  kFadeIn,
  kFadeOut,
  kLife,
  kColorRange,
  kScaleTimes,
  kScalesX,
  kScalesY,
  kDrift,
  kXWave,
  kYWave
};

// The rows of a type, in the order its layers are added (empty for a type
// outside 0 to 43).
std::span<const SheetRow> SheetRows(int type);
// Row t.n; null when there is none.
const SheetRow* FindSheet(int type, int layer);
// Sets every field the row names (a parameter or a constant) for an effect
// at (x, y); computed and default cells are left as they are.
void ApplySheet(EmitterDesc& desc, const SheetRow& row, double x, double y);
// A new layer of the row's class for the classes made without further
// values (plain rows give null: the effect makes a plain layer); the
// wobbling layer is made with its wave maxima.
CLayerStandart* MakeSheetLayer(const SheetRow& row);

// The effect object a type makes.
enum EffectClass { kEffect, kStepBy, kPuff, kIngredientStepBy, kSamovarStepBy };

struct EffectTypeInfo {
  EffectClass effectClass;
  int offset;  // fpoint parameter of the following offset, else -1
  bool loops;
  bool drawOffset;     // switched to draw-offset mode after its layers
  unsigned resetMask;  // bit n: the description is reset before layer n (from 1)
};
// The row of a type 0 to 43.
const EffectTypeInfo& TypeInfo(int type);

}  // namespace recipe
