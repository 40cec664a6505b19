/*
 * Pairs the display's saturation tables with the masks of the locked surface and checks that
 * lookups made with them stay in range.
 */
#include "framework/directx/SurfaceRaster.h"

#include "framework/directx/DDInterface.h"

namespace Vireo::SurfaceRaster {

AddTables::AddTables(const DDInterface& display, const Target& t) {
  const std::vector<int>* tables[3] = {&display.mRedAddTable, &display.mGreenAddTable, &display.mBlueAddTable};
  const int widths[3] = {display.mRedBits, display.mGreenBits, display.mBlueBits};
  const int shifts[3] = {display.mRedShift, display.mGreenShift, display.mBlueShift};
  valid = true;
  for (int c = 0; c < 3; ++c) {
    // Only the pointer is kept, so the display's vectors must outlive this object and not be
    // resized meanwhile.
    table[c] = tables[c]->data();
    width[c] = widths[c];
    shift[c] = shifts[c];
    mask[c] = t.mask[c];
    // Every index a rule forms is at most twice the channel's maximum.
    const bool shaped = width[c] >= 1 && width[c] <= 8 && shift[c] >= 0 && shift[c] < 32;
    // A 5-bit channel sums to at most 31 + 31 = 62, hence 63 entries.
    if (!shaped || tables[c]->size() < (std::size_t{2} << width[c]) - 1 || (mask[c] >> shift[c]) >= (1u << width[c]))
      valid = false;
  }
}

}  // namespace Vireo::SurfaceRaster
