// Must not build: a job's files know nothing of the run that acts on them.
#include "actions/job_actions.h"
int ProbeQueueIncludesActions() { return 0; }
