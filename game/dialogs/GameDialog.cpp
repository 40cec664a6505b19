/*
 * Drives a dialog from opening to removal through its state and alpha. Open sizes the dialog and
 * adds it to the application; each UpdateF then takes one step of FadeStates, which moves mAlpha
 * and has the subclass's SetAlpha refresh the pictures, while Draw uses the same mAlpha for box
 * and texts. A subclass starts the fade out by setting the state, and Close follows one update
 * after that fade has ended.
 */
#include "game/dialogs/GameDialog.h"

#include <cmath>

#include "framework/app/VireoAppBase.h"
#include "framework/directx/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kFadeInSpeed = 63;    // float: alpha units per unit of t, fading in
constexpr int kFadeOutSpeed = 64;   // float: the same, fading out
constexpr int kTextColours = 893;   // int array: text colour, highlighted text colour
constexpr int kMessageBox = 12;     // rect: the message, in the dialog's coordinates
constexpr int kMessageColour = 29;  // rect used as a colour
// Caps a step so that neither the conversion to int nor the addition to mAlpha can overflow.
constexpr int kLargestStep = 65536;
}  // namespace

GameDialog::GameDialog(Vireo::Image* box, int id, const std::wstring& header, const std::wstring& lines)
    : Dialog(box, IMAGE_MAIN_BTN_NORMAL_SHORT, id, true, header, lines, L"", BUTTONS_NONE),
      mButtonCopy(std::make_unique<Vireo::DDImage>()) {
  SetHeaderFont(FONT_HEADER);
  SetLinesFont(FONT_TEXT);
  SetButtonFont(FONT_BUTTON);
  mContentInsets = Vireo::Insets{80, 40, 60, 20};
  mSpaceAfterHeader = 160;
  SetColor(0, TextColor(0));
  SetColor(1, TextColor(1));
}

// A button still held by a manager is taken out first, or the manager would keep a pointer to a
// deleted widget.
GameDialog::~GameDialog() {
  for (Vireo::ButtonWidget* b : mButtons) {
    if (b->mWidgetManager) b->mWidgetManager->RemoveWidget(b);
    delete b;
  }
}

// Call this before the dialog is added: AddedToManager is what passes the buttons to the manager.
// The returned pointer stays owned by the dialog.
Vireo::ButtonWidget* GameDialog::AddPushButton(int id, const std::wstring& label) {
  auto* b = new Vireo::ButtonWidget(id, this);
  b->mLabel = label;
  b->SetFont(FONT_BUTTON);
  b->mUpImage = IMAGE_MAIN_BTN_NORMAL_SHORT;
  b->mOverImage = IMAGE_MAIN_BTN_OVER_SHORT;
  b->mDownImage = IMAGE_MAIN_BTN_DOWN_SHORT;
  b->SetColor(0, TextColor(0));
  b->SetColor(1, TextColor(1));
  b->SetColor(2, TextColor(1));
  b->ShowHandCursor(true);
  mButtons.push_back(b);
  return b;
}

void GameDialog::AddedToManager(Vireo::WidgetManager* manager) {
  Dialog::AddedToManager(manager);
  for (Vireo::ButtonWidget* b : mButtons) manager->AddWidget(b);
}

void GameDialog::RemovedFromManager(Vireo::WidgetManager* manager) {
  Dialog::RemovedFromManager(manager);
  for (Vireo::ButtonWidget* b : mButtons) manager->RemoveWidget(b);
}

// The base call comes first because LayOut places the children from the dialog's new position.
void GameDialog::Resize(int x, int y, int width, int height) {
  Dialog::Resize(x, y, width, height);
  LayOut();
}

void GameDialog::SetButtonsDisabled(bool disabled) {
  for (Vireo::ButtonWidget* b : mButtons) b->SetDisabled(disabled);
}

void GameDialog::Update() {
  MarkDirty();
  Dialog::Update();
}

void GameDialog::UpdateF(float t) { FadeStates(t); }

// One state is handled per call, so a change made here takes effect on the next one. The hidden
// state does nothing.
void GameDialog::FadeStates(float t) {
  switch (mState) {
    case STATE_FADING_IN:
      if (FadeIn(t, 255)) SetState(STATE_SHOWN);
      break;
    case STATE_SHOWN: HoldAlpha(255); break;
    case STATE_FADING_OUT:
      if (FadeOut(t)) SetState(STATE_CLOSING);
      break;
    case STATE_CLOSING: Close(); break;
    default: break;
  }
}

// The pictures get the alpha from before the step. With a step of 100 they show 0, 100 and 200,
// mAlpha reaches 300, and the fourth call sets the arrival value and returns true.
bool GameDialog::FadeIn(float t, int arrival) {
  if (mAlpha < 255) {
    SetAlpha(mAlpha);
    mAlpha += FadeStep(GetParams().GetFloat(kFadeInSpeed), t);
    return false;
  }
  mAlpha = arrival;
  SetAlpha(arrival);
  return true;
}

bool GameDialog::FadeOut(float t) {
  if (mAlpha > 0) {
    SetAlpha(mAlpha);
    mAlpha -= FadeStep(GetParams().GetFloat(kFadeOutSpeed), t);
    return false;
  }
  mAlpha = 0;
  SetAlpha(0);
  return true;
}

// Skips SetAlpha when nothing changed, which spares rebuilding the picture copies on every update.
bool GameDialog::HoldAlpha(int alpha) {
  if (mAlpha == alpha) return false;
  mAlpha = alpha;
  SetAlpha(alpha);
  return true;
}

void GameDialog::Close() {
  if (Vireo::gAppBase) Vireo::gAppBase->KillDialog(this);
}

// A product of 7.5 moves 7 units, while 0.4, zero or a negative product moves 1.
int GameDialog::FadeStep(float speed, float t) {
  const double step = std::trunc(static_cast<double>(speed) * static_cast<double>(t));
  if (!(step >= 1.0)) return 1;  // also NaN
  return step >= kLargestStep ? kLargestStep : static_cast<int>(step);
}

Vireo::Color GameDialog::TextColor(int which, int a) {
  const GameParams& params = GetParams();
  // Each colour takes four elements, so colour 1 is read from elements 4 to 7.
  auto part = [&](int i) { return ClampAlpha(params.GetArrayElement<int>(kTextColours, which * 4 + i)); };
  return Vireo::Color(part(0), part(1), part(2), a >= 0 ? ClampAlpha(a) : part(3));
}

void GameDialog::FadeCopy(Vireo::DDImage* copy, Vireo::Image* source, int a) {
  if (!copy || !source) return;
  copy->Create(source->GetWidth(), source->GetHeight());
  std::unique_ptr<Vireo::Graphics> g(copy->GetGraphics());
  // Without colourizing, the alpha set next would not affect the picture; white keeps its own
  // colours.
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(255, 255, 255, ClampAlpha(a)));
  g->DrawImage(source, 0, 0);
}

void GameDialog::FadeButton(Vireo::ButtonWidget* button, Vireo::DDImage* copy, int a) {
  if (copy->GetWidth() > 0) button->mUpImage = copy;  // not before a picture was copied
  button->SetColor(0, TextColor(0, a));
}

GameAppFace* GameDialog::Game() { return GetGameApp(); }

Board* GameDialog::GameBoard() {
  GameAppFace* app = Game();
  return app ? app->mBoard : nullptr;
}

void GameDialog::PlayClick() { GetAudioManager().PlaySound(SOUND_UI_CLICK, false); }

void GameDialog::Draw(Vireo::Graphics* g) {
  g->SetColorizeImages(true);
  // A fade step can overshoot, for example to 300 or -45, and the texts use mAlpha directly as a
  // colour part.
  mAlpha = ClampAlpha(mAlpha);
  g->SetColor(Vireo::Color(255, 255, 255, mAlpha));
  if (ShowsBox()) {
    Dialog::Draw(g);
    DrawTexts(g);
  }
  g->SetColorizeImages(false);
}

void GameDialog::DrawMessage(Vireo::Graphics* g, const std::wstring& text, int d1, int d2) {
  const GameParams& params = GetParams();
  const Vireo::Rect& colour = params.GetRect(kMessageColour);
  // Taken by value because y is moved below and the parameter must stay unchanged for the next
  // draw.
  Vireo::Rect box = params.GetRect(kMessageBox);
  g->SetFont(FONT_TEXT);
  g->SetColor(Vireo::Color(ClampAlpha(colour.x), ClampAlpha(colour.y), ClampAlpha(colour.width), mAlpha));
  const int h = g->GetWordWrappedHeight(box.width, text);
  const int line = FONT_TEXT ? FONT_TEXT->GetHeight() : 0;
  // With 20-pixel lines, a height of 20 moves the text by d1, 40 leaves it in place and 60 moves
  // it by d2.
  box.y += MessageOffset(h, line, d1, d2);
  g->WriteWordWrapped(box, text, -1, 0);
}

// Takes over the dialog: without an application it is deleted here, so callers should not use the
// pointer afterwards.
void GameDialog::Open(GameDialog* dialog, Vireo::Image* box) {
  const int w = box ? box->GetWidth() : 0, h = box ? box->GetHeight() : 0;
  // A 600 x 400 box lands at (212, 184). Resizing before adding means LayOut has placed the
  // children by the time the manager gets them.
  dialog->Resize((1024 - w) / 2, (768 - h) / 2, w, h);
  if (Vireo::gAppBase)
    Vireo::gAppBase->AddDialog(dialog->mId, dialog);
  else
    delete dialog;
}
