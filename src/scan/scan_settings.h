// The scan's keys of the settings file and its variable:
//   [Scan]  Readers = 4   read-ahead reader threads, 1 to kMaxScanReaders
// SORVANE_SCAN_READERS overrides it (scan/scan_readers.h).
#pragma once

#include <string>

#include "platform/settings.h"

namespace sorvane::scan {

struct ScanSettings {
  int readers = 0;  // 0: not fixed, the count follows the share
  bool operator==(const ScanSettings&) const = default;
};

// The [Scan] keys of `settings`: the last Readers line that
// ParseScanReaders accepts sets the count. Each line refused adds, in
// order, "FILE:LINE: Readers must be a whole number from 1 to 128, not
// "VALUE"; line ignored" (or the unknown key's warning) to `warnings`.
ScanSettings ReadScanSettings(const platform::SiteSettings& settings,
                              platform::SettingsWarnings& warnings);

// The [Scan] keys of the process's settings (platform::Settings()).
ScanSettings SiteScanSettings();

// For a SORVANE_SCAN_READERS that is set but not valid:
// `SORVANE_SCAN_READERS="VALUE" ignored: a whole number from 1 to 128;
// using PLAN` with the plan the scan takes instead; empty when it is unset,
// empty or valid. Reads the environment on every call.
std::string ScanReadersVariableWarning();

}  // namespace sorvane::scan
