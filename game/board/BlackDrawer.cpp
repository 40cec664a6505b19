/*
 * Paints a black or white veil over the whole screen, then gives up its size until Open sets it
 * again. With mRedrawGame it also repaints the scene itself and dims it in black, and the pause
 * line goes on last so that the veil does not cover it.
 */
#include "game/board/BlackDrawer.h"

#include "framework/graphics/Graphics.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Fade 1 gives alpha 0, fade 0 gives 255, and 0.25 gives 191 after truncation.
int VeilAlpha(float fade) { return static_cast<int>((1.0 - fade) * 255.0); }
}  // namespace

BlackDrawer::BlackDrawer() = default;

BlackDrawer::~BlackDrawer() = default;

void BlackDrawer::Open(float fade) {
  mFade = fade;
  mWidth = kScreenWidth;
  mHeight = kScreenHeight;
  MarkDirty();
}

void BlackDrawer::Draw(Vireo::Graphics* g) {
  if (mFade < 1.0f) {
    const int c = mBlack ? 0 : 255;
    g->SetColor(Vireo::Color(c, c, c, VeilAlpha(mFade)));
    g->FillRect(0, 0, kScreenWidth, kScreenHeight);
  }
  mWidth = 0;
  mHeight = 0;
  if (mRedrawGame) {
    GetLevelManager().Draw(g);
    GetMG1Manager().Draw(g);
    GetMG2Manager().Draw(g);
    GetEffectManager().DrawLayer(g, 14, -1);
    auto* app = GetGameApp();
    // The repainted scene covers the buttons below this widget, so they are drawn again before the
    // dimming.
    if (app && app->mBoard) app->mBoard->DrawButtons(g);
    g->SetColor(Vireo::Color(0, 0, 0, VeilAlpha(mFade)));
    g->FillRect(0, 0, kScreenWidth, kScreenHeight);
  }
  if (mPauseText) {
    // Cleared even when an open dialog keeps the line from being written.
    mPauseText = false;
    g->SetFont(FONT_HEADER);
    const Vireo::Rect& c = GetParams().GetRect(33);
    g->SetColor(Vireo::Color(c.x, c.y, c.width, c.height));
    if (Vireo::gAppBase && Vireo::gAppBase->GetDialogCount() == 0) {
      const int x = GetLevelManager().active ? 512 - 15 : 512 + 27;
      g->WriteString(GetParams().GetString(37), x, 384 - 15, -1, 0);
    }
  }
}
