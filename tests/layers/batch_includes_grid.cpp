// Must not build: the tools' batch layer knows no grid control.
#include "grid/flex_grid_model.h"

int ProbeBatchIncludesGrid() { return 0; }
