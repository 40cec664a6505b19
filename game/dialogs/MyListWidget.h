#pragma once
// The profile list's list: its selected line follows the scroll bar's thumb
// and the thumb follows the selected line, so scrolling and selecting are
// one motion. Up and Down move the selection, the wheel moves the thumb, a
// double click presses its dialog's OK button, and the lines are drawn
// centred over a picture under the selected one.

#include "framework/widgets/ListWidget.h"

class MyListWidget : public Vireo::ListWidget {
 public:
  MyListWidget(int id, Vireo::Font* font, Vireo::ListListener* listener);
  ~MyListWidget() override = default;

  void Update() override;
  void Draw(Vireo::Graphics* g) override;
  void KeyDown(int key) override;
  void MouseMove(int x, int y) override;
  using Vireo::ListWidget::MouseDown;
  void MouseDown(int x, int y, int button, int clicks) override;
  void MouseWheel(int delta) override;
  // Selects the line and moves the thumb to match.
  void SetSelected(int index) override;

  // The rows of track that share out the lines: the bar's height less 25.
  // At 0 or below the bar drives no selection.
  int SelectionTrack() const;

 private:
  bool BarShown() const;
};
