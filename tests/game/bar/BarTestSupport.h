#pragma once
// Fixtures of the bar's tests: software images painted pixel by pixel, a
// font whose letters are all 10 pixels wide, and a fixture that lays
// parameters over an empty table and puts the managers back afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/Font.h"
#include "framework/graphics/MemoryImage.h"
#include "game/bar/LevelManager.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"

namespace alembra::test {

// An image of width x height in cels of a grid, every pixel from fill(x, y).
template <typename F>
std::unique_ptr<Vireo::MemoryImage> PaintedImage(int width, int height, F fill, int rows = 1, int cols = 1) {
  auto image = std::make_unique<Vireo::MemoryImage>();
  image->Create(width, height);
  std::uint32_t* bits = image->GetBits();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bits[y * width + x] = fill(x, y);
  image->BitsChanged();
  image->SetCelGrid(rows, cols);
  return image;
}

class FixedWidthFont : public Vireo::Font {
 public:
  FixedWidthFont() {
    mAscent = 12;
    mHeight = 16;
  }
  int StringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
  void DrawString(Vireo::Graphics*, int x, int y, const std::wstring& text, const Vireo::Color&,
                  const Vireo::Rect&) override {
    drawn += text;
    lastX = x;
  }
  Vireo::Font* Duplicate() override { return new FixedWidthFont(*this); }
  std::wstring drawn;  // every text drawn, in order
  int lastX = 0;
};

class BarTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    Fresh();
    FONT_TEXT = nullptr;
    FONT_HEADER = nullptr;
  }
  static void Fresh() {
    GetParams().GetTestHook().Reset();
    GetParams().Clear();
    GetLevelManager() = LevelManager();
    GetMG1Manager() = MG1Manager();
    GetMG2Manager() = MG2Manager();
    GetEffectManager().RemoveAll();
    GetEffectManager().SetFactory(nullptr);
    // The game's own generator as a program's start has it.
    GameRandomState() = 1;
  }
  static ParamTestHook& Hook() { return GetParams().GetTestHook(); }
};

}  // namespace alembra::test
