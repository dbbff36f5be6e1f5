// Must not build: the journal does not read mail text.
#include "mailtext/date_time.h"
int ProbeJournalIncludesMailtext() { return 0; }
