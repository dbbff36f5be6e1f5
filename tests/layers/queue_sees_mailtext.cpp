// Must build: the queue reads its headers through mail text.
#include "mailtext/encoded_words.h"
int ProbeQueueSeesMailtext() { return 0; }
