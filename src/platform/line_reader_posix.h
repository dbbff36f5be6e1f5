// Line readers on POSIX descriptors (POSIX builds only). Safe from several
// threads at once, one reader per thread at a time, as any LineReader.
#pragma once

#include <memory>

#include "platform/line_reader.h"

namespace sorvane::platform {

// Reads from `fd`, an open descriptor, which the reader owns and closes.
// Never null. With `knownRegular` false the caller has not checked what
// `fd` is: a folder fails on the first read (kError), and before the third
// read the reader makes sure that it reads a regular file (kError if not).
// Its read block comes from `scratch` when given (see LineReaderOver). A
// read that gives fewer bytes than asked for ends the file (a file opened
// by name, never a pipe read for its content: ByteSource::ShortReadEnds).
std::unique_ptr<LineReader> LineReaderOnFd(int fd, bool knownRegular = true,
                                           ReadScratch* scratch = nullptr);

}  // namespace sorvane::platform
