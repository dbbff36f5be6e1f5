// When a grid repaints after its model changed: at once, or during a scan
// at most once per pace period, so that painting a growing grid does not
// cost more than the scan itself; and whether its layout is stale. The
// front end owns the timer and the clock; the pacer decides. One thread:
// the window's.
#pragma once

#include <cstdint>
#include <utility>

namespace sorvane::grid {

// Milliseconds of a monotonic clock, for the `now` arguments below.
std::int64_t MonotonicMs();

class RepaintPacer {
 public:
  // Returned by Changed when a repaint is already on its way.
  static constexpr int kPending = -1;

  // Repaints at most every `ms` milliseconds; 0 (or less): at once. True
  // when the front end should repaint now: the pace went to 0 while a
  // repaint was waiting for the old period.
  bool SetPace(int ms);
  int Pace() const { return paceMs_; }

  // The model changed at `now`: the milliseconds to wait before repainting
  // (0: now), or kPending when a repaint is already on its way. The front
  // end repaints after that wait and then calls Repainted.
  int Changed(std::int64_t now);

  // The repaint happened at `now`; the next one waits for the pace from here.
  void Repainted(std::int64_t now);

  bool Pending() const { return pending_; }

  // The layout (scroll ranges) is stale from a model change or a resize
  // until the front end takes the flag and lays out again.
  void LayoutChanged() { layoutStale_ = true; }
  // True once after LayoutChanged or Changed: lay out now.
  bool TakeStaleLayout() { return std::exchange(layoutStale_, false); }

 private:
  bool layoutStale_ = true;
  int paceMs_ = 0;
  bool pending_ = false;
  bool everRepainted_ = false;
  std::int64_t lastRepaint_ = 0;
};

}  // namespace sorvane::grid
