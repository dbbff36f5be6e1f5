// Must not build: the journal knows no queue; it writes what it is given.
#include "queue/job_ops.h"
int ProbeJournalIncludesQueue() { return 0; }
