// What the command-line tools need from the system around main: standard
// streams that carry the same bytes on every system, the arguments as
// UTF-8, and file names in the form the file calls take. The system parts
// are in tool_system_posix.cpp and tool_system_win32.cpp.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::tools {

// Call first in main. Output in the same bytes on both systems (LF, no CRLF
// translation); a write to a closed pipe fails with EPIPE instead of ending
// the process, so that the scan is stopped in order. On Windows, a console
// on stdout or stderr is told that the program writes UTF-8 (its earlier
// output code page comes back when the program exits normally); a file or
// pipe gets the bytes unchanged.
void PrepareStandardStreams();

// True when `f` is a terminal (a console on Windows).
bool IsTerminal(std::FILE* f);

// Writes `bytes` to `f` and flushes it; true when all of it went, else
// errno tells why. Files and pipes get the bytes unchanged on every system
// (records are UTF-8; names as the file calls give them, which is what
// sorvane-queue --names reads back). A Windows console is given the text as
// UTF-16 (WriteConsoleW), whatever its code page: strict UTF-8 read as
// UTF-8, any other byte in the ANSI code page (a file name as the file
// calls give it), so that names appear as written.
bool WriteStream(std::FILE* f, std::string_view bytes);

// A file or folder name in the bytes the file calls take (FileNameArgument,
// the listing) as UTF-8 for a message: on Windows read in the ANSI code
// page; on POSIX unchanged.
std::string ShownFileName(std::string_view name);

// True when `error`, the errno of a failed write, says that the reader
// closed the pipe (on Windows such a write fails with EINVAL).
bool IsPipeClosedError(int error);

// The program's arguments as UTF-8, whatever the system's code page. Made
// at the top of main from its argc and argv, it points them at its own
// copy, which lives as long as the object:
//   int main(int argc, char** argv) {
//     sorvane::tools::Utf8Arguments utf8(argc, argv);
// On Windows the copy comes from the process's UTF-16 command line
// (argv[0] included); should that fail, argc and argv are left as given.
// On POSIX the arguments are taken as they are: they are the bytes the
// user typed.
class Utf8Arguments {
 public:
  Utf8Arguments(int& argc, char**& argv);
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;

 private:
  std::vector<std::string> args_;
  std::vector<char*> pointers_;  // into args_, then a null pointer
};

// A file or folder name taken from a UTF-8 argument, in the bytes the file
// calls of this program take (platform/paths.h): on Windows the ANSI code
// page, a character it lacks turned into its best fit or '?', as the C
// runtime's own argv would have had it; on POSIX unchanged.
std::string FileNameArgument(const std::string& utf8);

}  // namespace sorvane::tools
