// Small fixtures for the scan and tool tests: the temporary drive, files read
// whole, and a tool run with its output.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"
#include "temp_drive.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace scan_test {

using support::TempDrive;

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The captured output of a finished run into `r`: standard error always,
// standard output when it went to `outPath` (`stdoutPath` empty); the
// capture files are removed.
inline void TakeOutputs(RunResult& r, const std::string& outPath, const std::string& errPath,
                        const std::string& stdoutPath) {
  r.err = ReadAll(errPath);
  if (stdoutPath.empty()) {
    r.out = ReadAll(outPath);
    std::filesystem::remove(outPath);
  }
  std::filesystem::remove(errPath);
}

// Runs `program` with `args` (no shell), the current environment, and stdout
// and stderr captured in files under `scratch` (stdout into `stdoutPath`
// instead when given).
#ifdef _WIN32
// On Windows: tests/windows/run_tool_win32.cpp.
RunResult RunTool(const std::string& program, const std::vector<std::string>& args,
                  const std::string& scratch, const std::string& stdoutPath = "");
#else
inline RunResult RunTool(const std::string& program, const std::vector<std::string>& args,
                         const std::string& scratch, const std::string& stdoutPath = "") {
  const std::string outPath = stdoutPath.empty() ? scratch + "/.run-out" : stdoutPath;
  const std::string errPath = scratch + "/.run-err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  RunResult r;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  TakeOutputs(r, outPath, errPath, stdoutPath);
  return r;
}
#endif

// The lines of `text` (split at LF, the final LF ending the last line).
// The standard error of a changing sorvane-queue run without its first
// line, "sorvane-queue: run RUNID, journal PATH"; the whole text when it
// does not start so, which then fails the comparison that follows.
inline std::string AfterRunLine(const std::string& err) {
  const std::string run = "sorvane-queue: run ";
  if (err.compare(0, run.size(), run) != 0) return err;
  const std::size_t end = err.find('\n');
  return end == std::string::npos ? err : err.substr(end + 1);
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The TAB-separated fields of one output line.
inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = line.find('\t', start);
    fields.push_back(line.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

}  // namespace scan_test
