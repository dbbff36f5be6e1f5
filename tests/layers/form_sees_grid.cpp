// Builds: the form layer may use the grid model below it.
#include "grid/flex_grid_model.h"

int ProbeFormSeesGrid() { return sorvane::grid::FlexGridModel().Rows(); }
