// Must not build: the form layer cannot see the front end above it.
#include "app/frm_sorvane.h"

int ProbeFormIncludesApp() { return 0; }
