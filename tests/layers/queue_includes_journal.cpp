// Must not build: a job's files are not journalled from below.
#include "journal/journal.h"
int ProbeQueueIncludesJournal() { return 0; }
