/*
 * Draws a simple screen and keeps its column of exit buttons in step with it. The buttons are
 * separate widgets owned by the screen, so they are added to and removed from the widget manager
 * along with it. A press arrives in ButtonDepress and goes on to the derived class's Exit.
 */
#include "game/app/StandInScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/ResourceId.h"

namespace {
constexpr int kButtonWidth = 300;
constexpr int kButtonHeight = 40;
constexpr int kButtonGap = 12;
constexpr int kFirstButtonY = 260;
}  // namespace

StandInScreen::StandInScreen(GameApp* app, std::wstring name, Vireo::Image** background)
    : mApp(app), mName(std::move(name)), mBackground(background) {}

// A button still on a manager is taken off before it is deleted, so the manager keeps no dangling
// pointer.
StandInScreen::~StandInScreen() {
  for (auto& exit : mExits) {
    if (exit.second->mWidgetManager) exit.second->mWidgetManager->RemoveWidget(exit.second);
    delete exit.second;
  }
}

void StandInScreen::AddExit(int id, const std::wstring& label) {
  auto* button = new Vireo::ButtonWidget(id, this);
  button->mLabel = label;
  button->SetFont(FONT_TEXT);
  // Each button sits 52 pixels below the last: the third gets y = 260 + 2 * 52 = 364.
  const int y = kFirstButtonY + static_cast<int>(mExits.size()) * (kButtonHeight + kButtonGap);
  button->Resize((1024 - kButtonWidth) / 2, y, kButtonWidth, kButtonHeight);
  mExits.emplace_back(id, button);
  // Before the screen is on a manager the button is only stored; AddedToManager adds it later.
  if (mWidgetManager) mWidgetManager->AddWidget(button);
}

void StandInScreen::TakeOff() {
  if (mWidgetManager) mWidgetManager->RemoveWidget(this);
  // Deletion is queued because this can run inside a press of one of the screen's own buttons,
  // which the destructor deletes.
  mApp->SafeDeleteWidget(this);
}

void StandInScreen::SetButtonsDisabled(bool disabled) {
  for (auto& exit : mExits) exit.second->SetDisabled(disabled);
}

Vireo::ButtonWidget* StandInScreen::ExitButton(int id) const {
  for (const auto& exit : mExits)
    if (exit.first == id) return exit.second;
  return nullptr;
}

void StandInScreen::AddedToManager(Vireo::WidgetManager* manager) {
  Widget::AddedToManager(manager);
  for (auto& exit : mExits) manager->AddWidget(exit.second);
}

void StandInScreen::RemovedFromManager(Vireo::WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  for (auto& exit : mExits) manager->RemoveWidget(exit.second);
}

void StandInScreen::Update() {
  Widget::Update();
  MarkDirty();
}

void StandInScreen::Draw(Vireo::Graphics* g) {
  if (mBackground && *mBackground) {
    g->DrawImage(*mBackground, 0, 0);
  } else {
    g->SetColor(Vireo::Color(40, 40, 60));
    g->FillRect(0, 0, mWidth, mHeight);
  }
  if (FONT_HEADER) {
    g->SetFont(FONT_HEADER);
    g->SetColor(Vireo::Color(255, 255, 255));
    g->WriteString(mName, 512, 200, -1, 0);
  }
}

void StandInScreen::ButtonDepress(int id) { Exit(id); }
