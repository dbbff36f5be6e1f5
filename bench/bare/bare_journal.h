/* What the bare action programs share: the queue folder's data files from
 * one listing, and a journal line appended in one write, as long as the
 * tool's. Plain C and system calls only: the floor the tool is held to. */
#ifndef BARE_JOURNAL_H
#define BARE_JOURNAL_H

#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

/* The names ending in ".qdf" (any case) in `folder`, listed once before
 * any is touched; NULL when it cannot be listed. `count` takes how many. */
static char** bare_data_files(const char* folder, size_t* count) {
  DIR* dir = opendir(folder);
  if (dir == NULL) return NULL;
  size_t n = 0, room = 1024;
  char** names = malloc(room * sizeof *names);
  const struct dirent* e;
  while (names != NULL && (e = readdir(dir)) != NULL) {
    const size_t len = strlen(e->d_name);
    if (len < 4 || strcasecmp(e->d_name + len - 4, ".qdf") != 0 || e->d_type == DT_DIR) continue;
    if (n == room) {
      room *= 2;
      char** more = realloc(names, room * sizeof *names);
      if (more == NULL) break;
      names = more;
    }
    names[n++] = strdup(e->d_name);
  }
  closedir(dir);
  *count = n;
  return names;
}

/* Opens the journal file for appending; -1 on failure. */
static int bare_open_journal(const char* path) {
  return open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

/* Appends one line naming the job and its file in one write, of the
 * tool's shape and length; 0 when the whole line went. */
static int bare_append(int fd, const char* action, const char* folder, const char* job,
                       const char* from, const char* to, const char* outcome) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm utc;
  gmtime_r(&now.tv_sec, &utc);
  char line[4096];
  const int n = snprintf(
      line, sizeof line,
      "{\"time\":\"%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ\",\"run\":\"20261213T155201Z-1a2b3c4d\","
      "\"user\":\"bench\",\"machine\":\"bench\",\"program\":\"bare\",\"action\":\"%s\","
      "\"folder\":\"%s\",\"job\":\"%s\",\"files\":[{\"role\":\"data\",\"from\":\"%s\","
      "\"to\":\"%s\",\"size\":1234,\"lastWrite\":1797170000}],\"outcome\":\"%s\","
      "\"undoes\":\"\",\"mac\":\"0000000000000000000000000000000000000000000000000000000000000000\"}"
      "\r\n",
      utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
      now.tv_nsec / 1000000, action, folder, job, from, to, outcome);
  if (n < 0 || (size_t)n >= sizeof line) return -1;
  return write(fd, line, (size_t)n) == n ? 0 : -1;
}

#endif
