// Must not build: the grid control knows no queue; the text of its cells
// comes from platform/byte_text.h.
#include "queue/messages_q.h"

int ProbeGridIncludesQueue() { return 0; }
