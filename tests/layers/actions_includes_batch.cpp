// Must not build: the action run sees only the queue and the platform.
#include "batch/job_filter.h"
int ProbeActionsIncludesBatch() { return 0; }
