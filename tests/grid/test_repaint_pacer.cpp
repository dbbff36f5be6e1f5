// Repaint pacing: at once without a pace; with one, at most one repaint per
// period, changes within a wait folded into the repaint already on its way,
// and a waiting repaint released at once when the pace ends.
#include "grid/repaint_pacer.h"

#include <gtest/gtest.h>

namespace {

using sorvane::grid::RepaintPacer;

TEST(RepaintPacer, WithoutAPaceEveryChangeRepaintsAtOnce) {
  RepaintPacer pacer;
  EXPECT_EQ(pacer.Changed(1000), 0);
  EXPECT_EQ(pacer.Changed(1001), RepaintPacer::kPending);  // not yet repainted
  pacer.Repainted(1002);
  EXPECT_EQ(pacer.Changed(1002), 0);
}

TEST(RepaintPacer, APaceSpacesRepaintsFromTheLastOne) {
  struct Step {
    const char* what;
    long long at;
    int wait;  // from Changed; -2: Repainted instead
  };
  const Step steps[] = {
      {"first change: nothing to wait for", 0, 0},
      {"repainted", 0, -2},
      {"10 ms later: the rest of the period", 10, 30},
      {"while that repaint waits", 20, RepaintPacer::kPending},
      {"repainted when due", 40, -2},
      {"past the period", 95, 0},
      {"repainted", 95, -2},
      {"a change right after waits the whole period", 95, 40},
  };
  RepaintPacer pacer;
  EXPECT_FALSE(pacer.SetPace(40));
  for (const Step& s : steps) {
    if (s.wait == -2) {
      pacer.Repainted(s.at);
      EXPECT_FALSE(pacer.Pending()) << s.what;
      continue;
    }
    EXPECT_EQ(pacer.Changed(s.at), s.wait) << s.what;
    EXPECT_TRUE(pacer.Pending()) << s.what;
  }
}

TEST(RepaintPacer, EndingThePaceReleasesAWaitingRepaint) {
  RepaintPacer pacer;
  pacer.SetPace(40);
  pacer.Changed(0);
  pacer.Repainted(0);
  EXPECT_FALSE(pacer.SetPace(0));  // nothing waits
  pacer.SetPace(40);
  EXPECT_EQ(pacer.Changed(5), 35);
  EXPECT_TRUE(pacer.SetPace(0));  // repaint now
  pacer.Repainted(6);
  EXPECT_FALSE(pacer.SetPace(-5));
  EXPECT_EQ(pacer.Pace(), 0);
  EXPECT_EQ(pacer.Changed(7), 0);
}

// The layout is laid out once per change or resize, and once at the start.
TEST(RepaintPacer, StaleLayoutIsTakenOncePerChange) {
  RepaintPacer pacer;
  EXPECT_TRUE(pacer.TakeStaleLayout());  // never laid out
  EXPECT_FALSE(pacer.TakeStaleLayout());
  pacer.Changed(0);
  pacer.Changed(1);  // folded into the pending repaint, still stale
  EXPECT_TRUE(pacer.TakeStaleLayout());
  EXPECT_FALSE(pacer.TakeStaleLayout());
  pacer.LayoutChanged();
  EXPECT_TRUE(pacer.TakeStaleLayout());
  pacer.Repainted(2);
  EXPECT_FALSE(pacer.TakeStaleLayout());
}

}  // namespace
