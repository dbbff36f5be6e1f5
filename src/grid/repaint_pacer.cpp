/*
 * Changed marks the layout stale and returns the wait until the next repaint, counted from the
 * last Repainted call; SetPace clamps negative periods to 0 and reports whether a waiting repaint
 * can go out now.
 */
#include "grid/repaint_pacer.h"

#include <algorithm>
#include <chrono>

namespace sorvane::grid {

std::int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool RepaintPacer::SetPace(int ms) {
  paceMs_ = std::max(0, ms);
  return paceMs_ == 0 && pending_;
}

int RepaintPacer::Changed(std::int64_t now) {
  layoutStale_ = true;
  if (pending_) return kPending;
  pending_ = true;
  if (paceMs_ == 0 || !everRepainted_) return 0;
  const std::int64_t since = now - lastRepaint_;
  // With a pace of 100 and a repaint at 1000, a change at 1030 waits 70; one at 1200 waits 0.
  return static_cast<int>(std::clamp<std::int64_t>(paceMs_ - since, 0, paceMs_));
}

void RepaintPacer::Repainted(std::int64_t now) {
  pending_ = false;
  everRepainted_ = true;
  lastRepaint_ = now;
}

}  // namespace sorvane::grid
