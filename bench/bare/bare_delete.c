/* The floor of sorvane-queue delete --all: per job a journal line, the
 * control file and the data file unlinked, a second journal line.
 * usage: bare_delete QUEUE_FOLDER JOURNAL_FILE; exits 0 when every job
 * went. */
#include "bare_journal.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s QUEUE_FOLDER JOURNAL_FILE\n", argv[0]);
    return 2;
  }
  const char* folder = argv[1];
  const int journal = bare_open_journal(argv[2]);
  size_t count = 0;
  char** names = bare_data_files(folder, &count);
  if (journal < 0 || names == NULL) return 1;
  char data[4096], control[4096];
  int failed = 0;
  for (size_t i = 0; i < count; ++i) {
    const int n = snprintf(data, sizeof data, "%s/%s", folder, names[i]);
    memcpy(control, data, (size_t)n + 1);
    memcpy(control + n - 4, ".QCF", 4);  /* the data file's letter case */
    if (bare_append(journal, "delete", folder, names[i], data, "", "started") != 0) return 1;
    const int gone = unlink(control) == 0 && unlink(data) == 0;
    failed += !gone;
    if (bare_append(journal, "delete", folder, names[i], data, "", gone ? "done" : "failed") != 0)
      return 1;
  }
  return failed == 0 ? 0 : 1;
}
