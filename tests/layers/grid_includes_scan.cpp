// Must not build: the grid control knows no queue scan; the form joins the
// two.
#include "scan/queue_scan.h"

int ProbeGridIncludesScan() { return 0; }
