// Must build: the window's find bar and shape select through the batch layer.
#include "batch/job_filter.h"
