// The remailers of the settings file: the servers' roots and hosts,
//   [Remailers]  root folder = host   one pair a line, in file order
// the window's Frame1 tooltip and the tools' --servers read. A root given
// twice keeps the last host in the place of the first. A later file that
// names any remailer replaces the whole list of the files before it (the
// list is one site's).
#pragma once

#include <string>
#include <vector>

#include "platform/settings.h"

namespace sorvane::batch {

struct RemailerRoot {
  std::string root;  // "P:\Mercury"
  std::string host;  // "mx1.example.org"
  bool operator==(const RemailerRoot&) const = default;
};

// The [Remailers] pairs of `settings`; a pair holding "," (it separates
// the pairs in the tooltip) adds a warning and is left out.
std::vector<RemailerRoot> ReadRemailerRoots(const platform::SiteSettings& settings,
                                            platform::SettingsWarnings& warnings);

// The pairs of the process's settings (platform::Settings()), warnings
// left to whoever reports the settings' warnings.
std::vector<RemailerRoot> SiteRemailerRoots();

}  // namespace sorvane::batch
