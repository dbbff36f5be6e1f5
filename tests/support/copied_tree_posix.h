// A temporary tree read back whole, and a step run in a process of its
// own: for the tests of moves that stop half-way (a killed process) and are
// then finished by another run. POSIX only (fork).
#pragma once

#include <functional>
#include <map>
#include <string>

namespace support {

// Every file and folder below `root`: its path relative to `root` ("/"
// between names) to the file's bytes, or to "/" for a folder.
std::map<std::string, std::string> CopiedTree(const std::string& root);

// Runs `step` in a child process that then exits (std::exit, as a tool
// ends) with the step's answer; the child's exit status, or -1 when it did
// not exit (a signal ended it). What `step` changes in memory stays in the
// child.
int ExitStatusInChild(const std::function<int()>& step);

}  // namespace support
