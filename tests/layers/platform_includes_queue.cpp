// Must not build: the platform layer cannot see the queue layer above it.
#include "queue/messages_q.h"

int ProbePlatformIncludesQueue() { return 0; }
