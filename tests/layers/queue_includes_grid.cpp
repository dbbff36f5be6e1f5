// Must not build: the queue layer, which the tools use without a grid,
// cannot see the grid layer above it.
#include "grid/flex_grid_model.h"

int ProbeQueueIncludesGrid() { return 0; }
