// Must not build: the action run sees the queue, the journal and the
// platform, never what the tools and the find bar select with.
#include "batch/job_filter.h"
int ProbeActionsIncludesBatch() { return 0; }
