// A tool run killed outright (SIGKILL) part way through, for the tests that
// check what such a run leaves behind: the program is started with its
// standard output in a file, and killed as soon as a progress count the
// test gives has reached a mark.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tools_test {

struct KilledRun {
  std::string error;      // why the run could not be started or reaped; empty when it was
  bool killed = false;    // ended by the SIGKILL, not on its own before it
  std::string output;     // its standard output, as far as it got
};

// Starts `argv` (argv[0] the program's path), standard output to the file
// `outPath`, standard error to /dev/null; polls `progress` every 200 us
// until it answers at least `mark` (or 60 s have passed), then sends
// SIGKILL and waits for the process.
KilledRun RunUntilKilled(const std::vector<std::string>& argv, const std::string& outPath,
                         const std::function<std::size_t()>& progress, std::size_t mark);

// The entries of `folder` (files and folders); 0 when it cannot be listed.
std::size_t EntriesIn(const std::string& folder);

// The '\n' in `text`.
std::size_t LineCount(const std::string& text);

}  // namespace tools_test
