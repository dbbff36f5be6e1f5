/*
 * Collects the warnings of each settings layer the tools read and prints them once a process. The
 * readers' results are dropped: they are called only for what they add to one shared copy of the
 * warnings, which is then put in file order with the readers variable's warning last.
 */
#include "tools/tool_settings.h"

#include <atomic>

#include "batch/log_settings.h"
#include "batch/remailer_roots.h"
#include "journal/journal_settings.h"
#include "platform/settings.h"
#include "queue/delete_settings.h"
#include "scan/scan_settings.h"

namespace sorvane::tools {

std::vector<std::string> ToolSettingsWarnings() {
  const platform::SiteSettings& settings = platform::Settings();
  platform::SettingsWarnings warnings = settings.warnings;
  (void)platform::ReadPlatformSettings(settings, warnings);
  (void)scan::ReadScanSettings(settings, warnings);
  (void)journal::ReadJournalSettings(settings, warnings);
  (void)queue::ReadDeleteSettings(settings, warnings);
  (void)batch::ReadRemailerRoots(settings, warnings);
  (void)batch::ReadLogSettings(settings, warnings);
  std::vector<std::string> lines = platform::InFileOrder(std::move(warnings));
  if (std::string variable = scan::ScanReadersVariableWarning(); !variable.empty())
    lines.push_back(std::move(variable));
  return lines;
}

void PrintSettingsWarnings(std::FILE* err) {
  static std::atomic<bool> printed{false};
  // The exchange lets only the first call print, whichever thread makes it.
  if (printed.exchange(true)) return;
  for (const std::string& w : ToolSettingsWarnings()) std::fprintf(err, "sorvane: %s\n", w.c_str());
}

}  // namespace sorvane::tools
