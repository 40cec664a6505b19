// The outline and halo of a picture: the stars of a placement, a hint and the
// solved gate are spread over these points.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/services/GameParams.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {

// The scans walk the picture four ways: rows left to right and right to left,
// columns bottom to top and top to bottom, each way carrying whether the last
// pixel seen was open from the end of one line to the start of the next (and
// starting with none open). An opaque pixel seen just after an open one is on
// the outline; with the halo, the open pixel beside it on the side the scan
// came from is a halo point. Inside the picture the pixel a scan saw before is
// the neighbour on that side, so an opaque pixel with an open neighbour is on
// the outline and an open pixel with an opaque neighbour is in the halo; only
// the first pixel of each line has the previous line's last as its forerunner,
// and its halo point lies just outside the picture. Both lists come out by y
// and then x, each point once, in one pass over the rows.

void Shuffle(std::vector<Vireo::FPoint>& points) {
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) std::swap(points[i], points[crt::rand() % n]);
}

bool Listed(int array, int value) {
  const GameParams& p = GetParams();
  const int n = p.GetArraySize(array);
  for (int i = 0; i < n; ++i)
    if (p.GetArrayElement<std::int32_t>(array, i, -1) == value) return true;
  return false;
}

// 1 for each opaque pixel of a row of 32-bit pixels.
void OpaqueRow(const std::uint32_t* src, std::size_t w, std::uint8_t* dst) {
  for (std::size_t x = 0; x < w; ++x) dst[x] = static_cast<std::uint8_t>((src[x] >> 24) == 0xFFu);
}

// The flags of every pixel of a row at once, from the opaque flags of the row
// and the rows above and below, each with an open pixel before and after it:
// the loop reads whole rows of bytes, so it runs many pixels to an instruction.
void FlagRow(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below, std::size_t w,
             std::uint8_t* edge, std::uint8_t* beside) {
  for (std::size_t x = 0; x < w; ++x) {
    const std::uint8_t all = static_cast<std::uint8_t>(row[x] & row[x + 2] & above[x + 1] & below[x + 1]);
    const std::uint8_t any = static_cast<std::uint8_t>(row[x] | row[x + 2] | above[x + 1] | below[x + 1]);
    edge[x] = static_cast<std::uint8_t>(row[x + 1] & (all ^ 1u));
    beside[x] = static_cast<std::uint8_t>((row[x + 1] ^ 1u) & any);
  }
}

// The set flags (bytes of 0 or 1) of a row as points, left to right; the
// search for the next set one skips the clear ones many at a time.
void EmitRow(const std::uint8_t* flags, std::size_t n, int y, std::vector<Vireo::FPoint>& out) {
  const std::uint8_t* end = flags + n;
  for (const std::uint8_t* at = flags; at < end; ++at) {
    at = static_cast<const std::uint8_t*>(std::memchr(at, 1, static_cast<std::size_t>(end - at)));
    if (!at) break;
    out.emplace_back(static_cast<double>(at - flags), y);
  }
}

}  // namespace

void CMG2Puzzle::ScanOutline(const std::uint32_t* bits, int width, int height, std::vector<Vireo::FPoint>& outline,
                             std::vector<Vireo::FPoint>& halo, bool withHalo) {
  outline.clear();
  halo.clear();
  if (!bits || width <= 0 || height <= 0) return;
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  auto opaque = [&](std::size_t x, std::size_t y) { return (bits[y * w + x] >> 24) == 0xFFu; };
  // The carried forerunners, open, of the pixels that start a line of a scan:
  // (0, y) of a row left to right, (w - 1, y) right to left, (x, h - 1) of a
  // column bottom to top, (x, 0) top to bottom.
  auto rightCarry = [&](std::size_t y) { return y > 0 && !opaque(w - 1, y - 1); };
  auto leftCarry = [&](std::size_t y) { return y > 0 && !opaque(0, y - 1); };
  auto upCarry = [&](std::size_t x) { return x > 0 && !opaque(x - 1, 0); };
  auto downCarry = [&](std::size_t x) { return x > 0 && !opaque(x - 1, h - 1); };

  // Three rows of opaque flags (above, this, below), each with an open pixel
  // before and after it; rows outside the picture stay open.
  const std::size_t stride = w + 2;
  std::vector<std::uint8_t> rows(3 * stride, 0), edge(w), beside(w);
  std::uint8_t* line[3] = {rows.data(), rows.data() + stride, rows.data() + 2 * stride};
  OpaqueRow(bits, w, line[1] + 1);
  if (withHalo)
    for (std::size_t x = 1; x < w; ++x)
      if (opaque(x, 0) && downCarry(x)) halo.emplace_back(static_cast<double>(x), -1);
  for (std::size_t y = 0; y < h; ++y) {
    if (y + 1 < h)
      OpaqueRow(bits + (y + 1) * w, w, line[2] + 1);
    else
      std::fill(line[2], line[2] + stride, std::uint8_t{0});
    FlagRow(line[0], line[1], line[2], w, edge.data(), beside.data());
    // A pixel on the picture's border: the open border beside it is no
    // neighbour; its scans' forerunners are the carried ones.
    auto recheck = [&](std::size_t x) {
      if (!line[1][x + 1]) return;
      const bool open = (x > 0 && !line[1][x]) || (x + 1 < w && !line[1][x + 2]) || (y > 0 && !line[0][x + 1]) ||
                        (y + 1 < h && !line[2][x + 1]);
      const bool carried = (x == 0 && rightCarry(y)) || (x == w - 1 && leftCarry(y)) || (y == h - 1 && upCarry(x)) ||
                           (y == 0 && downCarry(x));
      edge[x] = open || carried ? 1 : 0;
    };
    if (y == 0 || y == h - 1) {
      for (std::size_t x = 0; x < w; ++x) recheck(x);
    } else {
      recheck(0);
      recheck(w - 1);
    }
    const int iy = static_cast<int>(y);
    EmitRow(edge.data(), w, iy, outline);
    if (withHalo) {
      if (line[1][1] && rightCarry(y)) halo.emplace_back(-1, iy);
      EmitRow(beside.data(), w, iy, halo);
      if (line[1][w] && leftCarry(y)) halo.emplace_back(static_cast<double>(w), iy);
    }
    std::rotate(line, line + 1, line + 3);
  }
  if (withHalo)
    for (std::size_t x = 1; x < w; ++x)
      if (opaque(x, h - 1) && upCarry(x)) halo.emplace_back(static_cast<double>(x), static_cast<double>(h));
}

void CMG2Puzzle::BuildOutline(int picture, Vireo::MemoryImage* image, std::vector<Vireo::FPoint>& outline,
                              std::vector<Vireo::FPoint>& halo, int piece, bool withHalo) {
  if (!image) {
    outline.clear();
    halo.clear();
    return;
  }
  ScanOutline(image->GetBits(), image->GetWidth(), image->GetHeight(), outline, halo, withHalo);
  if (Listed(345 + picture, piece + 1)) {
    Shuffle(outline);
    Shuffle(halo);
  }
}
