/*
 * Tests a saved window place against each screen on its own. The window must overlap the same
 * screen by kVisiblePlacePixels both across and down.
 */
#include "form/screen_place.h"

#include <algorithm>
#include <cstdint>

namespace sorvane::form {

namespace {

// The length [a, a + aLength) and [b, b + bLength) share; 0 when none.
std::int64_t Overlap(int a, int aLength, int b, int bLength) {
  const std::int64_t start = std::max<std::int64_t>(a, b);
  // Ends are summed in 64 bits, so no place near the int limits overflows. For example, [10, 110)
  // and [80, 200) share 30.
  const std::int64_t end = std::min<std::int64_t>(std::int64_t{a} + aLength,
                                                  std::int64_t{b} + bLength);
  return std::max<std::int64_t>(end - start, 0);
}

}  // namespace

bool OnAScreen(const WindowPlace& place, const std::vector<ScreenRect>& screens) {
  for (const ScreenRect& s : screens) {
    if (Overlap(place.left, place.width, s.left, s.width) < kVisiblePlacePixels) continue;
    if (Overlap(place.top, place.height, s.top, s.height) < kVisiblePlacePixels) continue;
    return true;
  }
  return false;
}

}  // namespace sorvane::form
