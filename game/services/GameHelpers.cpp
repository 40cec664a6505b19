/*
 * Holds number conversions to range, reads and combines pixels of software images, and draws
 * random values. The image functions reach pixels through PixelsOf, so other kinds of image are
 * turned down. RandomFloat advances the shared state word while the integer draws use crt::rand,
 * so a draw from one source does not shift the other's sequence.
 */
#include "game/services/GameHelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {
template <typename F>
int Hold(F value) {
  // Not-a-number is the one value that differs from itself.
  if (!(value == value)) return 0;
  // As a float, INT_MAX rounds up to 2147483648, which no longer fits an int, so equality has to
  // be caught as well.
  if (value >= static_cast<F>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<F>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// The pixels of an image drawn in software, or null.
std::uint32_t* PixelsOf(Vireo::Image* image) {
  auto* memory = dynamic_cast<Vireo::MemoryImage*>(image);
  if (!memory || memory->GetWidth() <= 0 || memory->GetHeight() <= 0) return nullptr;
  return memory->GetBits();
}
}  // namespace

int HoldToInt(float value) { return Hold(value); }
int HoldToInt(double value) { return Hold(value); }

Vireo::MemoryImage* CreateMaskedImage(Vireo::Image* picture, Vireo::Image* mask, const Vireo::Point& picturePos,
                                      const Vireo::Point& maskPos) {
  if (!picture || !mask) return nullptr;
  const Vireo::Rect pictureRect(picturePos.x, picturePos.y, picture->GetWidth(), picture->GetHeight());
  const Vireo::Rect maskRect(maskPos.x, maskPos.y, mask->GetWidth(), mask->GetHeight());
  const Vireo::Rect overlap = pictureRect.Intersection(maskRect);
  if (overlap.width <= 0 || overlap.height <= 0) return nullptr;
  const std::uint32_t* src = PixelsOf(picture);
  const std::uint32_t* maskBits = PixelsOf(mask);
  if (!src || !maskBits) return nullptr;
  auto* copy = new Vireo::MemoryImage();
  copy->Create(pictureRect.width, pictureRect.height);
  std::uint32_t* dst = copy->GetBits();
  // The whole picture is copied first, so pixels outside the overlap keep their alpha.
  std::memcpy(dst, src, sizeof(std::uint32_t) * static_cast<std::size_t>(pictureRect.width) * pictureRect.height);
  for (int y = overlap.y; y < overlap.y + overlap.height; ++y) {
    std::uint32_t* row = dst + static_cast<std::size_t>(y - pictureRect.y) * pictureRect.width;
    const std::uint32_t* maskRow = maskBits + static_cast<std::size_t>(y - maskRect.y) * maskRect.width;
    for (int x = overlap.x; x < overlap.x + overlap.width; ++x) {
      const std::uint32_t m = maskRow[x - maskRect.x];
      const std::uint32_t grey = (((m >> 16) & 0xFF) + ((m >> 8) & 0xFF) + (m & 0xFF)) / 3;
      std::uint32_t& p = row[x - pictureRect.x];
      // This is a bitwise AND, not a product: alpha 0xFF with grey 0x80 gives 0x80, but alpha 0x80
      // with grey 0x7F gives 0. The colour bits stay unchanged.
      p = (p & 0x00FFFFFFu) | ((((p >> 24) & grey) & 0xFFu) << 24);
    }
  }
  copy->BitsChanged();
  return copy;
}

int GetMaskValueAt(Vireo::Image* image, const Vireo::Point& p, bool readIndex) {
  if (!image || p.x < 0 || p.y < 0 || p.x >= image->GetWidth() || p.y >= image->GetHeight()) return -1;
  const std::uint32_t* bits = PixelsOf(image);
  if (!bits) return -1;
  const std::uint32_t pixel = bits[static_cast<std::size_t>(p.y) * image->GetWidth() + p.x];
  if (!readIndex) return (pixel >> 24) > 0 ? 0 : -1;
  const int red = static_cast<int>((pixel >> 16) & 0xFF);
  return red < 101 ? red : -1;
}

std::uint32_t& GameRandomState() {
  static std::uint32_t state = 1;
  return state;
}

float RandomFloat(float min, float max) {
  // Equal bounds return without advancing the state, so such a call does not shift later results.
  if (min == max) return min;
  // The runtime's formula on the game's own word; its upper 16 bits give r.
  std::uint32_t& state = GameRandomState();
  // From state 1 this gives 2745024, whose upper half is 41, so a range of 0 to 100 yields about
  // 0.063.
  state = state * 214013u + 2531011u;
  const float r = static_cast<float>((state >> 16) & 0xFFFFu) / 65535.0f;
  return min + (max - min) * r;
}

int RandomInt(int a, int b) {
  if (a == b) return a;
  const long long lo = std::min(a, b);
  // The width of a full int range does not fit an int, hence the wider type. For 3 and 7 the span
  // is 4, and a draw of 10 gives 3 + 2 = 5.
  const long long span = static_cast<long long>(std::max(a, b)) - lo;
  return static_cast<int>(lo + crt::rand() % span);
}

void RandomFPoint(Vireo::FPoint* out, Vireo::FPoint min, Vireo::FPoint max) {
  if (!out) return;
  out->x = RandomFloat(static_cast<float>(min.x), static_cast<float>(max.x));
  out->y = RandomFloat(static_cast<float>(min.y), static_cast<float>(max.y));
}

int RandomWeightedIndex(const std::vector<int>& weights) {
  long long sum = 0;
  for (int w : weights) sum += w;
  // Weights come from the parameter table: a sum of 0 or less has no range
  // to draw from (and would be a divisor).
  if (weights.empty() || sum <= 0) return 0;
  long long r;
  // Any number modulo 1 is 0, so with a first weight of 0 the loop below would never end.
  if (sum == 1) {
    r = 1;
  } else {
    do {
      // A 0 would match index 0 even when its weight is 0, so it is drawn again.
      r = crt::rand() % sum;
    } while (r == 0 && weights[0] == 0);
  }
  long long a = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // Both ends are included and the first match wins: for weights 2 and 3, r of 0 to 2 gives
    // index 0, and 3 or 4 gives index 1.
    if (a <= r && r <= a + weights[i]) return static_cast<int>(i);
    a += weights[i];
  }
  return -1;
}
