// Must build: mail text sits on the platform.
#include "platform/byte_text.h"
int ProbeMailtextSeesPlatform() { return 0; }
