#include "form/remailer_settings.h"

#include "platform/ascii.h"

namespace sorvane::form {
namespace {

// Puts `root` = `host` in `pairs`: in the place of the same root, else last.
void Put(std::vector<RemailerPair>& pairs, const std::string& root, const std::string& host) {
  for (RemailerPair& pair : pairs) {
    if (!platform::EqualsIgnoringCase(pair.root, root)) continue;
    pair.host = host;
    return;
  }
  pairs.push_back({root, host});
}

}  // namespace

std::vector<RemailerPair> ReadRemailers(const platform::SiteSettings& settings,
                                        platform::SettingsWarnings& warnings) {
  std::vector<RemailerPair> kept, thisFile;
  std::size_t current = 0;
  auto finishFile = [&] {
    if (!thisFile.empty()) kept = std::move(thisFile);
    thisFile.clear();
  };
  platform::ForEachSetting(settings, "Remailers",
                           [&](std::size_t file, const platform::IniLine& l) {
    if (file != current) finishFile();
    current = file;
    if (l.key.find(',') != std::string::npos || l.value.find(',') != std::string::npos)
      return platform::WarnLine(settings, file, l,
                                "a remailer pair cannot hold \",\" (it separates the pairs)",
                                warnings);
    Put(thisFile, l.key, l.value);
  });
  finishFile();
  return kept;
}

std::vector<RemailerPair> SiteRemailers() {
  platform::SettingsWarnings ignored;  // the window gathers them at start-up
  return ReadRemailers(platform::Settings(), ignored);
}

}  // namespace sorvane::form
