#pragma once
// The flag bits that the tree walks carry down, the per-node modifiers that
// change them, and the insets that shrink a widget's mouse area.

namespace Vireo {

enum {
  WIDGET_UPDATES = 1,
  WIDGET_MARKS_DIRTY = 2,
  WIDGET_DRAWS = 4,
  WIDGET_CLIPS = 8,
  WIDGET_TAKES_MOUSE = 16,
  WIDGET_TAKES_FOCUS = 32,
};

struct FlagChange {
  int addFlags = 0;
  int removeFlags = 0;

  constexpr int Apply(int flags) const { return (flags | addFlags) & ~removeFlags; }
};

// The flags in force are overFlags once the walk has passed the base modal
// widget (or when there is none), underFlags below it.
struct WalkFlags {
  int overFlags = 0;
  int underFlags = 0;
  bool isOver = false;

  int InForce() const { return isOver ? overFlags : underFlags; }
};

struct Insets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

}  // namespace Vireo
