// The outline and halo scan of the gate's pictures on random pictures: the
// first two bytes give the size (1 to 64 each way), every further byte one
// pixel's alpha (the rest stay clear). Both lists must be sorted by y then x
// without repeats, every outline point an opaque pixel of the picture, every
// halo point an open pixel or one just outside the picture, and neither list
// empty without the other.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/minigames/CMG2Puzzle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int w = 1 + data[0] % 64, h = 1 + data[1] % 64;
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h, 0u);
  for (std::size_t i = 2; i < size && i - 2 < bits.size(); ++i) bits[i - 2] = std::uint32_t{data[i]} << 24 | 0x808080u;
  std::vector<Vireo::FPoint> outline, halo;
  CMG2Puzzle::ScanOutline(bits.data(), w, h, outline, halo, true);
  auto ordered = [](const std::vector<Vireo::FPoint>& list) {
    for (std::size_t i = 1; i < list.size(); ++i) {
      const auto &a = list[i - 1], &b = list[i];
      if (!(a.y < b.y || (a.y == b.y && a.x < b.x))) return false;
    }
    return true;
  };
  if (!ordered(outline) || !ordered(halo)) std::abort();
  for (const auto& p : outline) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (x < 0 || y < 0 || x >= w || y >= h || (bits[static_cast<std::size_t>(y) * w + x] >> 24) != 0xFFu) std::abort();
  }
  for (const auto& p : halo) {
    if (p.x < -1 || p.y < -1 || p.x > w || p.y > h) std::abort();
    if (p.x >= 0 && p.y >= 0 && p.x < w && p.y < h &&
        (bits[static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)] >> 24) == 0xFFu)
      std::abort();
  }
  if (outline.empty() != halo.empty()) std::abort();
  return 0;
}
