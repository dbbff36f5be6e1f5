/*
 * Reads the [Remailers] pairs one settings file at a time. Each line holding a comma is warned
 * about and dropped; every other line goes through Put into the current file's list, where a root
 * already there, compared ignoring case, only gets its host replaced. When the file index changes,
 * the finished file's list replaces everything gathered before it, but only if it kept a pair.
 */
#include "batch/remailer_roots.h"

#include "platform/ascii.h"

namespace sorvane::batch {
namespace {

// Puts `root` = `host` in `pairs`: in the place of the same root, else last.
void Put(std::vector<RemailerRoot>& pairs, const std::string& root, const std::string& host) {
  for (RemailerRoot& pair : pairs) {
    if (!platform::EqualsIgnoringCase(pair.root, root)) continue;
    pair.host = host;
    return;
  }
  pairs.push_back({root, host});
}

}  // namespace

std::vector<RemailerRoot> ReadRemailerRoots(const platform::SiteSettings& settings,
                                            platform::SettingsWarnings& warnings) {
  std::vector<RemailerRoot> kept, thisFile;
  std::size_t current = 0;
  // Runs at each change of file and once after the last line, so a file whose lines were all
  // warned about leaves `kept` as it was.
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

std::vector<RemailerRoot> SiteRemailerRoots() {
  platform::SettingsWarnings ignored;
  return ReadRemailerRoots(platform::Settings(), ignored);
}

}  // namespace sorvane::batch
