#pragma once
// The dialogs against an application that is not started: its widget
// manager, a recording music interface, every played sound and screen mode
// switch written down, the dialog pictures made at the sample's sizes, and
// the parameters the dialogs read.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/directx/DDImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/bar/LevelManager.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"
#include "game/services/AudioManager.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {

class DialogApp : public GameApp {
 public:
  DialogApp() {
    mMusic = new RecordingMusic(this);
    mMusicInterface = mMusic;
    GetAudioManager().Init(this, mMusicInterface);
    mOnlyAllowOneCopyToRun = false;
  }
  ~DialogApp() override { ProcessSafeDeleteList(); }
  void Popup(const std::string& text) override {}
  void SwitchScreenMode(bool windowed, bool is3D, bool force) override {
    mSwitches.push_back(std::string(windowed ? "windowed" : "full screen") + (force ? " forced" : ""));
  }
  RecordingMusic* mMusic;
  std::vector<std::string> mSwitches;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<DialogApp>();
    GetAudioManager().playObserver = [this](int id, bool loop) { sounds_.push_back(id); };
    GetParams().GetTestHook().SetFloat(63, 15.0f);
    GetParams().GetTestHook().SetFloat(64, 15.0f);
    GetParams().GetTestHook().SetArray(893, std::vector<std::int32_t>{250, 235, 200, 200, 255, 255, 150, 255});
    GetParams().GetTestHook().SetArray(90, std::vector<std::int32_t>{110, 190, 280, 190});
    GetParams().GetTestHook().SetArray(31, std::vector<std::int32_t>{195, 116, 195, 176, 195, 236, 195, 296});
    GetParams().GetTestHook().SetString(34, L"Quit?");
    GetParams().GetTestHook().SetPoint(54, {150, 140});
    GetParams().GetTestHook().SetPoint(56, {150, 205});
    GetParams().GetTestHook().SetPoint(52, {150, 248});
    GetParams().GetTestHook().SetPoint(51, {150, 292});
    GetParams().GetTestHook().SetPoint(55, {195, 352});
    Picture(IMAGE_DIALOG_BOX, 520, 440);
    Picture(IMAGE_DIALOG_BOX_RESTART, 520, 300);
    Picture(IMAGE_MAIN_BTN_NORMAL_SHORT, 150, 44);
    Picture(IMAGE_MAIN_BTN_OVER_SHORT, 150, 44);
    Picture(IMAGE_MAIN_BTN_DOWN_SHORT, 150, 44);
    Picture(IMAGE_SLIDER_TRACK, 240, 24);
    Picture(IMAGE_SLIDER_THUMB, 20, 24);
    Picture(IMAGE_CHECKBOX, 64, 32);
    SOUND_UI_CLICK = kClick;
  }
  void TearDown() override {
    // The dialogs go first; the pictures then, while their display stands.
    while (!app_->mDialogList.empty()) app_->KillDialog(app_->mDialogList.front());
    app_->ProcessSafeDeleteList();
    for (Vireo::Image** p : pictureVariables_) *p = nullptr;
    pictures_.clear();
    app_.reset();
    GetAudioManager().playObserver = nullptr;
    GetParams().GetTestHook().Reset();
    SOUND_UI_CLICK = 0;
    GetLevelManager().ClearLevel();
    GetLevelManager().goalResult = 0;
    GetMG1Manager() = MG1Manager();
    GetMG2Manager() = MG2Manager();
  }
  // An opaque white picture of that size in the resource variable.
  void Picture(Vireo::Image*& variable, int w, int h) {
    auto image = std::make_unique<Vireo::DDImage>();
    image->Create(w, h);
    for (std::uint32_t& p : std::span(image->GetBits(), static_cast<std::size_t>(w) * h)) p = 0xFFFFFFFFu;
    image->BitsChanged();
    variable = image.get();
    pictureVariables_.push_back(&variable);
    pictures_.push_back(std::move(image));
  }
  // The press of a dialog's push button, as a click at its centre.
  void Click(Vireo::Widget* w) {
    const int x = w->mX + w->mWidth / 2, y = w->mY + w->mHeight / 2;
    Vireo::WidgetManager* m = app_->mWidgetManager;
    m->MouseMove(x, y);
    m->MouseDown(x, y, 1);
    m->MouseUp(x, y, 1);
  }
  // One update and one fractional update of t, as the frame runs them.
  void Step(float t = 1.0f) {
    app_->mWidgetManager->UpdateFrame();
    app_->mWidgetManager->UpdateFrameF(t);
    app_->ProcessSafeDeleteList();
  }
  int Clicks() const {
    int n = 0;
    for (int id : sounds_) n += id == kClick;
    return n;
  }

  static constexpr int kClick = 41;
  std::unique_ptr<DialogApp> app_;
  std::vector<int> sounds_;
  std::vector<std::unique_ptr<Vireo::DDImage>> pictures_;
  std::vector<Vireo::Image**> pictureVariables_;
};

}  // namespace alembra::test
