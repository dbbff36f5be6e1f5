// Must not build: mail text knows no queue.
#include "queue/messages_q.h"
int ProbeMailtextIncludesQueue() { return 0; }
