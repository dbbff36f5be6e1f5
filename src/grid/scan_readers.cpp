#include "grid/scan_readers.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace sorvane::grid {

int ParseScanReaders(std::string_view text) {
  if (text.empty() || text.size() > 2) return 0;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= kMaxScanReaders ? value : 0;
}

int ScanReaderCount() {
  const char* text = std::getenv("SORVANE_SCAN_READERS");
  if (text == nullptr || *text == '\0') return kDefaultScanReaders;
  if (const int readers = ParseScanReaders(text); readers != 0) return readers;
  static std::atomic<bool> named{false};
  if (!named.exchange(true)) {
    std::fprintf(stderr,
                 "sorvane: SORVANE_SCAN_READERS=\"%s\" ignored: a whole number from 1 to %d; "
                 "using %d\n",
                 text, kMaxScanReaders, kDefaultScanReaders);
  }
  return kDefaultScanReaders;
}

}  // namespace sorvane::grid
