// Must build: the window acts on jobs through the one action run.
#include "actions/job_actions.h"
int ProbeFormSeesActions() { return 0; }
