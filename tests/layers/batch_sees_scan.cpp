// Builds: the batch layer may use the scan below it.
#include "scan/queue_scan.h"

int ProbeBatchSeesScan() { return sorvane::scan::ReaderPlan{}.start; }
