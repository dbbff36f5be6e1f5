/* The floor of sorvane-queue hold --all: every data file of the queue
 * folder renamed into Wait (the control file stays, as the tool leaves
 * it), with the journal's line before and after each job. */
#include "bare_move.h"

int main(int argc, char** argv) { return bare_move_main(argc, argv, "hold"); }
