#pragma once
// The options dialog (dialog 7): the music and sound volume sliders, the
// system cursor box, the windowed box and OK. Volumes and the cursor take
// effect at once; the window mode only on OK, and only when the box differs
// from the mode the dialog opened with.

#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/SliderListener.h"
#include "game/dialogs/GameDialog.h"

namespace Vireo {
class Checkbox;
class Slider;
}  // namespace Vireo

class DemoDialog : public GameDialog, public Vireo::SliderListener, public Vireo::CheckboxListener {
 public:
  static constexpr int kDialogId = 7;
  enum WidgetId { MUSIC_SLIDER_ID = 0, SFX_SLIDER_ID = 1, OK_BUTTON_ID = 3, WINDOWED_BOX_ID = 4, CURSOR_BOX_ID = 5 };

  bool mWindowedAtOpen = false;
  Vireo::Slider* mMusicSlider;         // owned
  Vireo::Slider* mSfxSlider;           // owned
  Vireo::ButtonWidget* mOkButton;      // owned through the frame
  Vireo::Checkbox* mCursorCheckbox;    // owned
  Vireo::Checkbox* mWindowedCheckbox;  // owned

  DemoDialog(const std::wstring& header, const std::wstring& lines);
  ~DemoDialog() override;

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void UpdateF(float t) override;
  void SetAlpha(int a) override;
  void SliderValueChanged(int id, double value) override;
  void CheckboxChecked(int id, bool checked) override;
  void ButtonDepress(int id) override;

  // The application runs in a window it can leave (not the full-screen
  // window, not forced to full screen); the windowed box shows this at open.
  static bool PlainWindowed();

 protected:
  void LayOut() override;
  void DrawTexts(Vireo::Graphics* g) override;

 private:
  std::unique_ptr<Vireo::DDImage> mThumbCopy;
  std::unique_ptr<Vireo::DDImage> mCheckboxCopy;
};
