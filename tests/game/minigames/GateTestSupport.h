#pragma once
// A small gate for the tests of mini-game 2: three 20 x 20 pieces of picture
// 1 (pieces 2 and 3 interchangeable, piece 1 with a star), their places side
// by side in the gate and their start places one below the other, a door
// picture, distinct sound ids, and the lengths of the pieces' timers; the
// default tables (pictures other than 1 to 4) hold the same gate elsewhere.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/minigames/CMG2Slice.h"
#include "game/services/AudioManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/InputState.h"
#include "tests/game/board/BoardTestSupport.h"

namespace alembra::test {

class GateTest : public BoardTest {
 protected:
  static constexpr int kPieceSize = 20;

  void SetUp() override {
    BoardTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      // The top-left pixel is clear: pieces are pressed on opaque pixels.
      mPieces.push_back(PaintedImage(kPieceSize, kPieceSize,
                                     [i](int x, int y) { return x + y == 0 ? 0u : 0xFF000000u | (0x40u << (8 * i)); }));
    }
    IMAGE_GATES01_PART_01 = mPieces[0].get();
    IMAGE_GATES01_PART_02 = mPieces[1].get();
    IMAGE_GATES01_PART_03 = mPieces[2].get();
    mDoor = PaintedImage(60, 20, [](int x, int) { return x < 30 ? 0xFF202020u : 0x00000000u; });
    IMAGE_MG2_THE_DOOR_01 = mDoor.get();
    mStar = PaintedImage(
        8, 16, [](int, int) { return 0xFFFFFFFFu; }, 2, 1);
    IMAGE_MG2_STAR = mStar.get();
    SOUND_UI_CLICK = 1;
    SOUND_MG2_PUT_RIGHT01 = 2;
    SOUND_MG2_PUT_RIGHT02 = 3;
    SOUND_MG2_PUT_WRONG = 4;
    SOUND_MG2_FINISH = 5;
    GetAudioManager().playObserver = [this](int id, bool) { mSounds.push_back(id); };
    ParamTestHook& h = Hook();
    h.SetArray(335, std::vector<std::int32_t>{3, 3, 3, 3});
    h.SetArray(325, std::vector<Vireo::Point>{{600, 100}, {620, 100}, {640, 100}});
    h.SetArray(329, std::vector<Vireo::Point>{{700, 400}, {720, 400}, {740, 400}});
    h.SetArray(330, std::vector<Vireo::Point>{{100, 100}, {100, 200}, {100, 300}});
    h.SetArray(334, std::vector<Vireo::Point>{{200, 100}, {200, 200}, {200, 300}});
    h.SetArray(336, std::vector<Vireo::Point>{{2, 3}});
    h.SetArray(340, std::vector<Vireo::Point>{{1, 2}, {2, 3}});  // the last default pair is not used
    h.SetArray(341, std::vector<std::int32_t>{1});
    h.SetPoint(86, Vireo::Point(620, 110));
    h.SetFloat(133, 0.1f);
    h.SetFPoint(42, Vireo::FPoint(1.0, 2.0));
    h.SetFloat(137, 10.0f);  // ticks of flash left before the gate counts
    h.SetFloat(138, 0.2f);   // 20 ticks between target displays
    h.SetFloat(139, 2.0f);   // the show: 200 ticks
    h.SetFloat(261, 1.0f);   // a hint every 100 ticks
    h.SetFloat(269, 0.5f);
    h.SetFloat(270, 0.5f);
    h.SetFloat(271, 0.3f);  // the flash: 30 ticks
    h.SetInt(127, 5);
    h.SetInt(122, 10);
    h.SetInt(123, 20);
    h.SetInt(124, 3);
    h.Apply();
    win32::ClearKeyState();
  }
  void TearDown() override {
    GetAudioManager().playObserver = nullptr;
    IMAGE_GATES01_PART_01 = IMAGE_GATES01_PART_02 = IMAGE_GATES01_PART_03 = nullptr;
    IMAGE_MG2_THE_DOOR_01 = IMAGE_MG2_STAR = nullptr;
    SOUND_UI_CLICK = SOUND_MG2_PUT_RIGHT01 = SOUND_MG2_PUT_RIGHT02 = SOUND_MG2_PUT_WRONG = SOUND_MG2_FINISH = 0;
    win32::ClearKeyState();
    // Images made while the application lives are its images: gone before it.
    mPieces.clear();
    mDoor.reset();
    mStar.reset();
    BoardTest::TearDown();
  }

  // A gate of picture 1 with its pieces shown, as after the reveal.
  std::unique_ptr<CMG2Puzzle> NewGate(int picture = 1) {
    auto gate = std::make_unique<CMG2Puzzle>();
    gate->Setup(picture);
    for (auto& s : gate->mSlices) s->Show();
    return gate;
  }
  // Puts a piece down by hand at its own (or the given) place.
  static void Place(CMG2Puzzle& gate, int piece, Vireo::Point at) {
    CMG2Slice* s = gate.SliceOfPiece(piece);
    s->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    s->Drop();
  }
  // One update tick and one fractional update of 1.
  static void Tick(CMG2Puzzle& gate) {
    gate.Update();
    gate.UpdateF(1.0f);
  }
  int Count(int sound) const { return static_cast<int>(std::count(mSounds.begin(), mSounds.end(), sound)); }

  std::vector<std::unique_ptr<Vireo::MemoryImage>> mPieces;
  std::unique_ptr<Vireo::MemoryImage> mDoor, mStar;
  std::vector<int> mSounds;
};

}  // namespace alembra::test
