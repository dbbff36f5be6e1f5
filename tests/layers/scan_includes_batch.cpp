// Must not build: the scan sits below the tools' batch layer that uses it.
#include "batch/job_listing.h"

int ProbeScanIncludesBatch() { return 0; }
