// Must not build: the scan layer sits beside the grid, below the window,
// and cannot see it.
#include "grid/cell_text.h"

int ProbeScanIncludesGrid() { return 0; }
