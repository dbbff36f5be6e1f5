/* The bare move of every job of one folder into another, as hold and
 * release do it: per job a journal line, the data file renamed under its
 * lower-case name without replacing a file, a second journal line. */
#ifndef BARE_MOVE_H
#define BARE_MOVE_H

#include <ctype.h>
#include <sys/syscall.h>

#include "bare_journal.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

/* usage: PROGRAM FROM_FOLDER TO_FOLDER JOURNAL_FILE; exits 0 when every
 * job moved. */
static int bare_move_main(int argc, char** argv, const char* action) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s FROM_FOLDER TO_FOLDER JOURNAL_FILE\n", argv[0]);
    return 2;
  }
  const char* from = argv[1];
  const char* to = argv[2];
  const int journal = bare_open_journal(argv[3]);
  size_t count = 0;
  char** names = bare_data_files(from, &count);
  if (journal < 0 || names == NULL) return 1;
  char source[4096], target[4096];
  int failed = 0;
  for (size_t i = 0; i < count; ++i) {
    snprintf(source, sizeof source, "%s/%s", from, names[i]);
    snprintf(target, sizeof target, "%s/%s", to, names[i]);
    for (char* c = target + strlen(to) + 1; *c != '\0'; ++c) *c = (char)tolower((unsigned char)*c);
    if (bare_append(journal, action, from, names[i], source, target, "started") != 0) return 1;
    const int moved = syscall(SYS_renameat2, AT_FDCWD, source, AT_FDCWD, target,
                              RENAME_NOREPLACE) == 0;
    failed += !moved;
    if (bare_append(journal, action, from, names[i], source, target,
                    moved ? "done" : "failed") != 0)
      return 1;
  }
  return failed == 0 ? 0 : 1;
}

#endif
