/* The unavoidable system calls of listing a queue folder, and nothing else:
 * the yardstick of bench_list_speed. Plain C, no Sorvane code.
 *
 *   bare_list FOLDER
 *
 * Lists FOLDER once; for each name ending in ".qdf" (any letter case):
 * open, read 4 KiB, fstat, close of the data file; open, read 4 KiB, close
 * of its control file, named as the data file with "QCF" ("qcf" for a
 * lower-case extension) for its extension. Prints the job count and the
 * bytes read, so that no work can be left out. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

static int EndsInQdf(const char* name, size_t n) {
  return n >= 4 && strcasecmp(name + n - 4, ".qdf") == 0;
}

static long ReadHead(const char* path, int withStat, long long* size) {
  char buf[4096];
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t got = read(fd, buf, sizeof buf);
  if (withStat) {
    struct stat st;
    if (fstat(fd, &st) == 0) *size += (long long)st.st_size;
  }
  close(fd);
  return got > 0 ? (long)got : 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: bare_list FOLDER\n");
    return 2;
  }
  const char* folder = argv[1];
  DIR* dir = opendir(folder);
  if (dir == NULL) return 1;
  char path[4096];
  const size_t head = strlen(folder);
  if (head + 2 >= sizeof path) return 1;
  memcpy(path, folder, head);
  path[head] = '/';
  long jobs = 0;
  long long bytes = 0, sizes = 0;
  for (const struct dirent* e; (e = readdir(dir)) != NULL;) {
    const size_t n = strlen(e->d_name);
    if (!EndsInQdf(e->d_name, n) || head + 1 + n >= sizeof path) continue;
    memcpy(path + head + 1, e->d_name, n + 1);
    bytes += ReadHead(path, 1, &sizes);
    char* d = path + head + 1 + n - 2; /* the 'D' of ".QDF" */
    *d = *d == 'd' ? 'c' : 'C';
    bytes += ReadHead(path, 0, &sizes);
    ++jobs;
  }
  closedir(dir);
  printf("%ld jobs, %lld bytes read, %lld bytes in data files\n", jobs, bytes, sizes);
  return jobs > 0 ? 0 : 1;
}
