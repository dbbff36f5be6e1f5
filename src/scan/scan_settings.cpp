/*
 * Reads the [Scan] Readers key through ParseScanReaders and words the warning for a refused
 * SORVANE_SCAN_READERS, naming the plan the scan takes instead.
 */
#include "scan/scan_settings.h"

#include <cstdlib>

#include "platform/ascii.h"
#include "scan/scan_readers.h"

namespace sorvane::scan {
namespace {

std::string Describe(const ReaderPlan& plan) {
  // A fixed plan reads as its count, "4"; a growing one reads as "8 growing up to 128".
  if (plan.start == plan.most) return std::to_string(plan.start);
  return std::to_string(plan.start) + " growing up to " + std::to_string(plan.most);
}

}  // namespace

ScanSettings ReadScanSettings(const platform::SiteSettings& settings,
                              platform::SettingsWarnings& warnings) {
  ScanSettings out;
  platform::ForEachSetting(settings, "Scan", [&](std::size_t file, const platform::IniLine& l) {
    if (!platform::EqualsIgnoringCase(l.key, "Readers"))
      return platform::WarnUnknownKey(settings, file, l, "Scan", "Readers", warnings);
    // Each accepted line overwrites the count, so the last valid Readers line wins; a refused line
    // leaves the count as earlier lines set it.
    if (const int n = ParseScanReaders(l.value); n != 0) {
      out.readers = n;
      return;
    }
    platform::WarnLine(settings, file, l,
                       "Readers must be a whole number from 1 to " +
                           std::to_string(kMaxScanReaders) + ", not \"" + l.value + "\"",
                       warnings);
  });
  return out;
}

ScanSettings SiteScanSettings() {
  platform::SettingsWarnings ignored;  // the front ends gather them at start-up
  return ReadScanSettings(platform::Settings(), ignored);
}

std::string ScanReadersVariableWarning() {
  const char* text = std::getenv("SORVANE_SCAN_READERS");
  if (text == nullptr || *text == '\0' || ParseScanReaders(text) != 0) return "";
  // The variable is refused here, so ScanReaderPlan falls back to the settings or the growing
  // default, and that is the plan named.
  return "SORVANE_SCAN_READERS=\"" + std::string(text) + "\" ignored: a whole number from 1 to " +
         std::to_string(kMaxScanReaders) + "; using " + Describe(ScanReaderPlan());
}

}  // namespace sorvane::scan
