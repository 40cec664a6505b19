// Mini-game 1 on damaged parameters: every value its manager, bottle,
// backdrop, cloud and objects read drawn from 0, -1, 10^9, NaN or the
// sample's, arrays emptied or cut short and pictures left unbound at random,
// a profile with every found flag set, 1,000 updates with clicks: no crash,
// hang or read outside an array (the sanitizer builds run it too).

#include <gtest/gtest.h>

#include <random>

#include "framework/graphics/Graphics.h"
#include "tests/game/minigames/MG1TestSupport.h"
#include "tests/game/support/ParamChaos.h"

namespace alembra::test {
namespace {

class MG1Chaos : public MG1Test {};

TEST_F(MG1Chaos, TwoHundredDamagedGamesRunAThousandUpdatesWithClicks) {
  ParamChaos chaos(mParams);
  chaos
      .Ints({17,  40,  41,  63,  64,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103,
             104, 105, 107, 108, 109, 110, 111, 113, 114, 115, 116, 117, 121, 155, 156})
      .Floats({0,   21,  99,  100, 101, 102, 103, 104, 105, 106, 108, 109, 110, 111, 115, 116, 117, 119, 120,
               121, 123, 124, 125, 126, 129, 130, 131, 132, 134, 135, 136, 185, 186, 187, 188, 189, 236})
      .Doubles({1})
      .Strings({8, 9, 10})
      .Points({50, 77, 78, 79, 81, 82, 83, 84, 85, 86, 89})
      .FPoints({34, 35, 36, 37, 38, 39})
      .Rects({16, 20, 43})
      .Arrays(PARAM_INT, {292, 299, 300, 301, 302, 306, 307, 308, 309, 310, 311, 312, 320, 322, 477, 892, 893})
      .Arrays(PARAM_POINT, {290, 291, 304, 305})
      .Arrays(PARAM_FPOINT, {297, 303, 498})
      .Arrays(PARAM_FLOAT, {298, 323})
      .Arrays(PARAM_DOUBLE, {428, 429})
      .Arrays(PARAM_BOOLEAN, {321})
      .Arrays(PARAM_STRING, {687, 688, 689, 690, 691, 692, 693})
      .Resources({IMAGE_MG1_BACKGROUND_ID, IMAGE_MG1_OBJ001_ID, IMAGE_MG1_OBJ002_ID, IMAGE_MG1_OBJ003_ID,
                  IMAGE_MG1_OBJ050_ID, IMAGE_MG1_OBJ096_ID, IMAGE_MG1_MASK_01_ID, IMAGE_MG1_FLAME_ID,
                  IMAGE_MG1_BOILING_EFF_ID, IMAGE_MG1_FLAME_OVER_BIG_ID, IMAGE_BOTTLE01_ID, IMAGE_BOTTLE04_ID,
                  IMAGE_BOTTLE05_ID, IMAGE_DAYOFPOWER_POTION_ID, IMAGE_EFFECT_STAR_BOTTLE_ID, IMAGE_EFFECT_FACE_ID,
                  IMAGE_MAIN_BTN_NORMAL_SHORT_HINT_ID, IMAGE_MG2_DARK_DOOR_ID, FONT_HO_ID},
                 0.3);
  PlayerProfile everyFound;
  for (bool& f : everyFound.mg1Found) f = true;
  SaveProfile(everyFound);
  Vireo::MemoryImage screen;
  screen.Create(1024, 768);
  int ended = 0;
  // All 200 seeds every day: a seed is a game's updates without drawing it
  // to a window, a small part of a second.
  const std::uint32_t seeds = 200;
  for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
    const std::string drawn = chaos.Draw(seed, Hook());
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ": " << drawn);
    LoadSample();
    PaintPictures();
    FONT_TEXT = &mFont;
    FONT_HO = &mFont;
    Hook().ClearUnboundResources();
    crt::srand(seed);
    std::mt19937 input(seed);
    const int number = 1 + static_cast<int>(seed % 7);
    Board* board = Play(number);
    MG1Manager& m = GetMG1Manager();
    for (int i = 0; i < 1000; ++i) {
      Tick(m);
      if (input() % 20 == 0) {
        const int x = static_cast<int>(input() % 1024), y = static_cast<int>(input() % 768);
        m.MouseMove(x, y);
        m.MouseDown(x, y, 1);
        m.MouseUp(x, y);
      }
      if (i % 5 == 0) ClickARequestedObject(m);
      if (i % 3 == 0) m.UseHint();
      if (i % 50 == 0) {
        Vireo::Graphics g(&screen);
        m.Draw(&g);
      }
    }
    ended += !m.mActive;
    board->Close();
    mApp->mBoard = nullptr;
    mApp->ProcessSafeDeleteList();
    m.Clear();
    GetMG1Manager() = MG1Manager();
  }
  RecordProperty("ended", ended);
}

}  // namespace
}  // namespace alembra::test
