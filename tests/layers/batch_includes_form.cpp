// Must not build: the tools' batch layer knows no window form.
#include "form/queue_grid.h"

int ProbeBatchIncludesForm() { return 0; }
