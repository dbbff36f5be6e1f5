// How many reader threads a scan reads ahead with.
#pragma once

#include <string_view>

namespace sorvane::grid {

// Enough readers to hide the latency of a network share: through a file
// system that answers every request 1 ms late, 10,000 jobs scan in about
// the time of a bare program with 32 readers; more readers gain little.
// The Windows build reads on its own thread unless told otherwise: under
// Wine the window's scan with reader threads has crashed now and then (about
// one start in five over 1,000 jobs), and until that is understood a slow
// scan is better than a lost window.
#ifdef _WIN32
inline constexpr int kDefaultScanReaders = 1;
#else
inline constexpr int kDefaultScanReaders = 32;
#endif
inline constexpr int kMaxScanReaders = 64;

// The whole number from 1 to kMaxScanReaders that `text` holds (decimal
// digits only); 0 for anything else.
int ParseScanReaders(std::string_view text);

// The number of readers for the next scan: SORVANE_SCAN_READERS when it
// holds a valid count (1: the scan reads on its own thread, no reader
// threads), else [Scan] Readers of the settings file (platform/settings.h),
// else kDefaultScanReaders. A value of the variable that is set but not
// valid is named on standard error (once, not at every scan) and ignored.
// Reads the environment on every call.
int ScanReaderCount();

}  // namespace sorvane::grid
