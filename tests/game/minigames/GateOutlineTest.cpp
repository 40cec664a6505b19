// The outline and halo of a picture, on small pictures drawn by hand: each
// scan carries whether the last pixel was open from one line to the next, so
// pixels on the picture's edge have halo points just outside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "game/minigames/CMG2Puzzle.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/game/bar/BarTestSupport.h"

namespace alembra::test {
namespace {

using Points = std::vector<Vireo::FPoint>;

// A picture from rows of text: '#' opaque, '+' alpha 254 (open), '.' clear.
std::unique_ptr<Vireo::MemoryImage> Picture(const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
  return PaintedImage(w, h, [&](int x, int y) {
    const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    return c == '#' ? 0xFF808080u : c == '+' ? 0xFE808080u : 0x00000000u;
  });
}

Points P(std::initializer_list<std::pair<int, int>> list) {
  Points out;
  for (auto [x, y] : list) out.emplace_back(x, y);
  return out;
}

std::string Show(const Points& points) {
  std::string s;
  for (const auto& p : points) s += "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
  return s;
}

class GateOutlineTest : public BarTest {};

TEST_F(GateOutlineTest, SmallPicturesGiveTheHandMadeListsSortedWithoutRepeats) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    Points outline, halo;
  };
  const Case cases[] = {
      {"square",
       {"....", ".##.", ".##.", "...."},
       P({{1, 1}, {2, 1}, {1, 2}, {2, 2}}),
       P({{1, 0}, {2, 0}, {0, 1}, {3, 1}, {0, 2}, {3, 2}, {1, 3}, {2, 3}})},
      {"ring",
       {".....", ".###.", ".#.#.", ".###.", "....."},
       P({{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}),
       P({{1, 0}, {2, 0}, {3, 0}, {0, 1}, {4, 1}, {0, 2}, {2, 2}, {4, 2}, {0, 3}, {4, 3}, {1, 4}, {2, 4}, {3, 4}})},
      {"one-pixel line",
       {".....", ".###.", "....."},
       P({{1, 1}, {2, 1}, {3, 1}}),
       P({{1, 0}, {2, 0}, {3, 0}, {0, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}})},
      // On the left edge: the row scan comes into it from the open end of the
      // row above, so its halo point lies left of the picture.
      {"left edge", {"...", "#..", "..."}, P({{0, 1}}), P({{0, 0}, {-1, 1}, {1, 1}, {0, 2}})},
      // In the first corner: the scans that start on it saw no open pixel yet.
      {"top-left corner", {"#.", ".."}, P({{0, 0}}), P({{1, 0}, {0, 1}})},
      // The scans of the second row and column come from the open ends of the
      // first ones.
      {"bottom edge", {"..", ".#"}, P({{1, 1}}), P({{1, 0}, {0, 1}, {2, 1}, {1, 2}})},
      {"almost opaque is open", {"+#"}, P({{1, 0}}), P({{1, -1}, {0, 0}, {1, 1}})},
      {"all clear", {"...", "..."}, {}, {}},
      {"all opaque", {"###", "###"}, {}, {}},
  };
  for (const Case& c : cases) {
    auto image = Picture(c.rows);
    Points outline{{9, 9}}, halo{{9, 9}};  // lists are emptied first
    CMG2Puzzle::BuildOutline(1, image.get(), outline, halo, 0, true);
    auto sorted = c.halo;
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(Show(outline), Show(c.outline)) << c.name;
    EXPECT_EQ(Show(halo), Show(sorted)) << c.name;
    CMG2Puzzle::BuildOutline(1, image.get(), outline, halo, 0, false);
    EXPECT_EQ(Show(outline), Show(c.outline)) << c.name << " without halo";
    EXPECT_TRUE(halo.empty()) << c.name;
  }
  Points outline{{1, 1}}, halo{{1, 1}};
  CMG2Puzzle::BuildOutline(1, nullptr, outline, halo, 0, true);
  EXPECT_TRUE(outline.empty() && halo.empty()) << "a picture that is not there has no outline";
}

// The four scans walked pixel by pixel as they are told, each carrying the
// last pixel's state from one line to the next, then sorted and without
// repeats: what the one-pass scan must give on any picture.
void WalkedOutline(const std::vector<std::uint32_t>& bits, int w, int h, Points& outline, Points& halo) {
  outline.clear();
  halo.clear();
  auto opaque = [&](int x, int y) { return (bits[static_cast<std::size_t>(y * w + x)] >> 24) == 0xFFu; };
  // Scan k: lines of n pixels, pixel i of line j at at(j, i), halo at off(j, i).
  const struct {
    bool rows;
    bool backward;
    int dx, dy;  // the halo point's offset: the side the scan came from
  } scans[] = {{true, false, -1, 0}, {true, true, 1, 0}, {false, true, 0, 1}, {false, false, 0, -1}};
  for (const auto& s : scans) {
    bool lastOpen = false;
    const int lines = s.rows ? h : w, n = s.rows ? w : h;
    for (int j = 0; j < lines; ++j)
      for (int k = 0; k < n; ++k) {
        const int i = s.backward ? n - 1 - k : k;
        const int x = s.rows ? i : j, y = s.rows ? j : i;
        if (opaque(x, y) && lastOpen) {
          outline.emplace_back(x, y);
          halo.emplace_back(x + s.dx, y + s.dy);
        }
        lastOpen = !opaque(x, y);
      }
  }
  for (Points* list : {&outline, &halo}) {
    std::sort(list->begin(), list->end(), [](auto& a, auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    list->erase(std::unique(list->begin(), list->end(), [](auto& a, auto& b) { return a.x == b.x && a.y == b.y; }),
                list->end());
  }
}

TEST_F(GateOutlineTest, RandomPicturesGiveWhatTheFourScansWalkedPixelByPixelGive) {
  std::uint32_t state = 12345;
  auto next = [&] { return state = state * 1664525u + 1013904223u; };
  const std::uint32_t alphas[] = {0x00000000u, 0xFE000000u, 0xFF000000u};
  for (int round = 0; round < 400; ++round) {
    // Every fourth picture is wider than one or two 64-pixel words.
    const int w = round % 4 == 3 ? 60 + static_cast<int>(next() >> 8) % 80 : 1 + static_cast<int>(next() >> 8) % 13;
    const int h = 1 + static_cast<int>(next() >> 8) % 13;
    const int openness = static_cast<int>(next() >> 8) % 4;  // from mostly open to mostly opaque
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w * h));
    for (auto& b : bits) {
      const int r = static_cast<int>(next() >> 8) % 8;
      b = (r < 2 * openness ? alphas[2] : alphas[static_cast<std::size_t>(r % 2)]) | 0x808080u;
    }
    Points outline, halo, walkedOutline, walkedHalo;
    CMG2Puzzle::ScanOutline(bits.data(), w, h, outline, halo, true);
    WalkedOutline(bits, w, h, walkedOutline, walkedHalo);
    ASSERT_EQ(Show(outline), Show(walkedOutline)) << w << "x" << h << " round " << round;
    ASSERT_EQ(Show(halo), Show(walkedHalo)) << w << "x" << h << " round " << round;
  }
}

TEST_F(GateOutlineTest, ListedPiecesAreShuffledWithTheRuntimeGenerator) {
  // Int array 345 + picture lists piece numbers + 1; 0 is the door.
  Hook().SetArray(346, std::vector<std::int32_t>{0, 3});
  Hook().Apply();
  auto image = Picture({".....", ".###.", ".#.#.", ".###.", "....."});
  Points plain, plainHalo;
  CMG2Puzzle::BuildOutline(1, image.get(), plain, plainHalo, 5, true);  // not listed
  for (int piece : {-1, 2}) {
    crt::srand(7);
    Points outline, halo;
    CMG2Puzzle::BuildOutline(1, image.get(), outline, halo, piece, true);
    // The same shuffle by hand: entry i with entry rand () mod size.
    crt::srand(7);
    Points expected = plain, expectedHalo = plainHalo;
    for (std::size_t i = 0; i < expected.size(); ++i) std::swap(expected[i], expected[crt::rand() % expected.size()]);
    for (std::size_t i = 0; i < expectedHalo.size(); ++i)
      std::swap(expectedHalo[i], expectedHalo[crt::rand() % expectedHalo.size()]);
    EXPECT_EQ(Show(outline), Show(expected)) << piece;
    EXPECT_EQ(Show(halo), Show(expectedHalo)) << piece;
    EXPECT_NE(Show(outline), Show(plain)) << piece;
  }
  // Another picture's list does not count.
  Points outline, halo;
  CMG2Puzzle::BuildOutline(2, image.get(), outline, halo, 2, true);
  EXPECT_EQ(Show(outline), Show(plain));
}

}  // namespace
}  // namespace alembra::test
