/*
 * Every update marks the widget dirty and moves it to the front, Draw queues an overlay while the
 * mouse is inside, and DrawOverlay paints the image there from the manager's last mouse position.
 */
#include "game/app/CMyCursorWidget.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"

namespace {
constexpr int kNoWindowsCursor = 11;

// Null when there is no application or it is not a GameApp, so callers test the result.
GameApp* Game() { return dynamic_cast<GameApp*>(Vireo::gAppBase); }
}  // namespace

CMyCursorWidget::CMyCursorWidget() = default;

void CMyCursorWidget::SetImage(Vireo::Image* image) {
  mImage = image;
  // Halves round down: an image 33 wide gives 16.
  mHalfWidth = image ? image->GetWidth() / 2 : 0;
  mHalfHeight = image ? image->GetHeight() / 2 : 0;
}

void CMyCursorWidget::Update() {
  Widget::Update();
  MarkDirty();
  if (mWidgetManager) mWidgetManager->BringToFront(this);
  GameApp* app = Game();
  if (app && !app->IsSystemCursor() && mWidgetManager && mWidgetManager->mMouseInside &&
      app->GetCursor() != kNoWindowsCursor)
    app->SetCursor(kNoWindowsCursor);
}

void CMyCursorWidget::Draw(Vireo::Graphics*) {
  if (mWidgetManager && mWidgetManager->mMouseInside) QueueOverlay(0);
}

void CMyCursorWidget::DrawOverlay(Vireo::Graphics* g) {
  GameApp* app = Game();
  if (!mImage || !app || app->IsSystemCursor() || !mWidgetManager) return;
  g->DrawImage(mImage, mWidgetManager->mLastMouseX - mHalfWidth, mWidgetManager->mLastMouseY - mHalfHeight);
}
