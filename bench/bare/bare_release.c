/* The floor of sorvane-queue release --all: every data file of Wait
 * renamed back into the queue folder, with the journal's line before and
 * after each job. */
#include "bare_move.h"

int main(int argc, char** argv) { return bare_move_main(argc, argv, "release"); }
