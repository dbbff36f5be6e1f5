// The quick test of many candidate blocks of one log at once: which of them
// hold a needle at all. On a share each block read waits for the server;
// several threads keep several reads outstanding, as the scan's readers do.
#pragma once

#include <string>
#include <vector>

#include "batch/log_file_index.h"
#include "batch/log_line_scan.h"
#include "platform/file_services.h"

namespace sorvane::batch {

// For each of `ranges` of the log at `path` (open before as `identity`):
// false when it surely holds none of `needles`, true when it may (a range
// too long to read whole, a file that is no longer the same, a read that
// failed: the search that follows reads it and tells). Each thread opens
// the log for itself. Up to `threads` threads, the calling one among them.
std::vector<bool> BlocksHoldingNeedles(platform::FileServices& files, const std::string& path,
                                       const platform::FileIdentity& identity,
                                       const std::vector<LogRange>& ranges,
                                       const NeedleSet& needles, unsigned threads);

// Ranges longer than this are read in pieces, never whole.
inline constexpr std::uint64_t kWholeBlockBytes = 1 << 20;

// True when the bytes of `range`, read whole through `reader` into `bytes`
// (lowered into `lowered`), may hold one of `needles`: a failed read says
// true, as above. `bytes` keeps what was read (fewer bytes at a file's end).
bool BlockMayHold(platform::BlockReader& reader, const LogRange& range, const NeedleSet& needles,
                  std::vector<char>& bytes, std::vector<char>& lowered);

}  // namespace sorvane::batch
