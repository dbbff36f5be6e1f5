/*
 * Turns the batch layer's remailer roots into the form's root and host pairs, keeping their order.
 */
#include "form/remailer_settings.h"

#include "batch/remailer_roots.h"

namespace sorvane::form {

std::vector<RemailerPair> ReadRemailers(const platform::SiteSettings& settings,
                                        platform::SettingsWarnings& warnings) {
  std::vector<RemailerPair> pairs;
  // Each root's strings are moved out of the temporary list.
  for (batch::RemailerRoot& r : batch::ReadRemailerRoots(settings, warnings))
    pairs.push_back({std::move(r.root), std::move(r.host)});
  return pairs;
}

std::vector<RemailerPair> SiteRemailers() {
  platform::SettingsWarnings ignored;  // the window gathers them at start-up
  return ReadRemailers(platform::Settings(), ignored);
}

}  // namespace sorvane::form
