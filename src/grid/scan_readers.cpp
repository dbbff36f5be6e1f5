#include "grid/scan_readers.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/settings.h"

namespace sorvane::grid {

// The settings file checks [Scan] Readers against the same bound.
static_assert(kMaxScanReaders == platform::kMaxScanReaders);

int ParseScanReaders(std::string_view text) {
  if (text.empty() || text.size() > 2) return 0;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= kMaxScanReaders ? value : 0;
}

namespace {

// The settings file's [Scan] Readers, else the default.
int ReadersWithoutVariable() {
  const int fromSettings = platform::Settings().scanReaders;
  return fromSettings > 0 ? fromSettings : kDefaultScanReaders;
}

}  // namespace

int ScanReaderCount() {
  const char* text = std::getenv("SORVANE_SCAN_READERS");
  if (text == nullptr || *text == '\0') return ReadersWithoutVariable();
  if (const int readers = ParseScanReaders(text); readers != 0) return readers;
  const int fallback = ReadersWithoutVariable();
  // Named once, not at every scan; a different bad value is named again.
  static std::mutex mutex;
  static std::string named;
  const std::lock_guard<std::mutex> lock(mutex);
  if (named != text) {
    named = text;
    std::fprintf(stderr,
                 "sorvane: SORVANE_SCAN_READERS=\"%s\" ignored: a whole number from 1 to %d; "
                 "using %d\n",
                 text, kMaxScanReaders, fallback);
  }
  return fallback;
}

}  // namespace sorvane::grid
