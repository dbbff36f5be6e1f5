/*
 * Collects the warnings of the site settings into one list and shows them. SiteSettingsWarnings
 * starts from the warnings the settings already hold, lets each layer's reader add its own, and
 * puts them in file order. The scan readers variable's warning, when there is one, goes last.
 * ShowSiteSettingsWarnings puts them in a single message, or shows nothing when there are none.
 */
#include "form/site_warnings.h"

#include "batch/log_settings.h"
#include "form/alert_settings.h"
#include "form/grid_settings.h"
#include "form/remailer_settings.h"
#include "form/watch_settings.h"
#include "journal/journal_settings.h"
#include "platform/settings.h"
#include "queue/delete_settings.h"
#include "scan/scan_settings.h"

namespace sorvane::form {

std::vector<std::string> SiteSettingsWarnings() {
  const platform::SiteSettings& settings = platform::Settings();
  // A copy of the settings' own warnings, so the shared Settings() object is left as it was; each
  // Read call below only adds to it, and the values the readers return are dropped.
  platform::SettingsWarnings warnings = settings.warnings;
  (void)platform::ReadPlatformSettings(settings, warnings);
  (void)ReadRemailers(settings, warnings);
  (void)scan::ReadScanSettings(settings, warnings);
  (void)journal::ReadJournalSettings(settings, warnings);
  (void)queue::ReadDeleteSettings(settings, warnings);
  (void)ReadWatchSettings(settings, warnings);
  (void)ReadAlertSettings(settings, warnings);
  (void)ReadGridSettings(settings, warnings);
  (void)batch::ReadLogSettings(settings, warnings);
  // The readers run in layer order, so their warnings are sorted back into file and line order
  // here.
  std::vector<std::string> lines = platform::InFileOrder(std::move(warnings));
  if (std::string variable = scan::ScanReadersVariableWarning(); !variable.empty())
    lines.push_back(std::move(variable));
  return lines;
}

void ShowSiteSettingsWarnings(FormView& view) {
  const std::vector<std::string> warnings = SiteSettingsWarnings();
  if (warnings.empty()) return;
  std::string text;
  // Lines joined by "\n" with no trailing newline: one warning gives exactly its own text.
  for (const std::string& w : warnings) text += (text.empty() ? "" : "\n") + w;
  view.ShowMessage(text);
}

}  // namespace sorvane::form
