// The remailers of the settings file, which the Frame1 tooltip names:
//   [Remailers]  root folder = host   one pair a line, in file order
// A root given twice keeps the last host in the place of the first. A
// later file that names any remailer replaces the whole list of the files
// before it (the list is one tooltip).
#pragma once

#include <string>
#include <vector>

#include "platform/settings.h"

namespace sorvane::form {

struct RemailerPair {
  std::string root;  // "P:\Mercury"
  std::string host;  // "mx1.example.org"
  bool operator==(const RemailerPair&) const = default;
};

// The [Remailers] pairs of `settings`; a pair holding "," (it separates
// the pairs in the tooltip) adds a warning and is left out.
std::vector<RemailerPair> ReadRemailers(const platform::SiteSettings& settings,
                                        platform::SettingsWarnings& warnings);

// The pairs of the process's settings (platform::Settings()).
std::vector<RemailerPair> SiteRemailers();

}  // namespace sorvane::form
