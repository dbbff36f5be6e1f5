// Must not build: the tools' selection knows nothing of acting on jobs.
#include "actions/job_actions.h"
int ProbeBatchIncludesActions() { return 0; }
