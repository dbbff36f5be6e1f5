/*
 * The POSIX side of the tool system calls: names and arguments pass through unchanged, and streams
 * are written with stdio.
 */
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "tools/tool_system.h"

namespace sorvane::tools {

void PrepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

bool IsTerminal(std::FILE* f) { return ::isatty(fileno(f)) != 0; }

bool WriteStream(std::FILE* f, std::string_view bytes) {
  // Cleared first, so that a stale errno from an earlier call is not read as this write's reason.
  errno = 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
}

std::string ShownFileName(std::string_view name) { return std::string(name); }

bool IsPipeClosedError(int error) { return error == EPIPE; }

// The arguments are already the bytes typed: nothing to convert.
Utf8Arguments::Utf8Arguments(int&, char**&) {}

std::string FileNameArgument(const std::string& utf8) { return utf8; }

}  // namespace sorvane::tools
