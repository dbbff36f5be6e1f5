// Placeholder until the form layer lands.
#include "form/form_view.h"
