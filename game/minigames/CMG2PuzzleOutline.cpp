// The outline and halo of a picture: the stars of a placement, a hint and the
// solved gate are spread over these points.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "game/app/GameParams.h"
#include "game/minigames/CMG2Puzzle.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {

// One scan line of the outline: walking the pixels in order, an opaque pixel
// that follows an open one is an edge, and the open one before it is its
// halo. Whether the last pixel was open carries from one line to the next.
struct EdgeWalk {
  std::vector<Vireo::FPoint>& outline;
  std::vector<Vireo::FPoint>& halo;
  bool withHalo;
  bool lastOpen = false;

  void See(bool opaque, int x, int y, int haloX, int haloY) {
    if (opaque && lastOpen) {
      outline.emplace_back(x, y);
      if (withHalo) halo.emplace_back(haloX, haloY);
    }
    lastOpen = !opaque;
  }
};

void SortUnique(std::vector<Vireo::FPoint>& points) {
  // By x and then by y, the second order kept stable: the same as by y, then x.
  std::sort(points.begin(), points.end(),
            [](const Vireo::FPoint& a, const Vireo::FPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  points.erase(std::unique(points.begin(), points.end(),
                           [](const Vireo::FPoint& a, const Vireo::FPoint& b) { return a.x == b.x && a.y == b.y; }),
               points.end());
}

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

}  // namespace

void CMG2Puzzle::ScanOutline(const std::uint32_t* bits, int width, int height, std::vector<Vireo::FPoint>& outline,
                             std::vector<Vireo::FPoint>& halo, bool withHalo) {
  outline.clear();
  halo.clear();
  if (!bits || width <= 0 || height <= 0) return;
  // One byte per pixel, so the column walks do not stride over whole pixels.
  const std::size_t w = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> opaque(w * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < opaque.size(); ++i) opaque[i] = (bits[i] >> 24) == 0xFFu;
  auto at = [&](int x, int y) { return opaque[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] != 0; };

  EdgeWalk right{outline, halo, withHalo};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) right.See(at(x, y), x, y, x - 1, y);
  EdgeWalk left{outline, halo, withHalo};
  for (int y = 0; y < height; ++y)
    for (int x = width - 1; x >= 0; --x) left.See(at(x, y), x, y, x + 1, y);
  EdgeWalk up{outline, halo, withHalo};
  for (int x = 0; x < width; ++x)
    for (int y = height - 1; y >= 0; --y) up.See(at(x, y), x, y, x, y + 1);
  EdgeWalk down{outline, halo, withHalo};
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) down.See(at(x, y), x, y, x, y - 1);
  SortUnique(outline);
  SortUnique(halo);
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
