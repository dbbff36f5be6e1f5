// The settings' documentation against the readers that judge the settings:
// every section the program knows has its part in the sample sorvane.ini,
// the README's list, sorvane(1) and docs/settings.md, and every key a
// reader accepts is in the sample, commented out, with a value the reader
// takes as written. The keys are the readers' own: a probe line of a key no
// reader knows makes each reader name the keys it knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "environment.h"
#include "form/site_warnings.h"
#include "platform/ascii.h"
#include "platform/settings.h"
#include "site_settings.h"

namespace {

using sorvane::platform::kSettingsSections;
using sorvane::platform::SettingsFromText;

// Sections whose keys are the site's own names, not a fixed list:
// root folders in [Remailers], drive letters in [Drives].
constexpr std::string_view kFreeFormSections[] = {"Remailers", "Drives"};

constexpr std::string_view kProbeKey = "SorvaneNoSuchKey";

std::string SourceFile(std::string_view relative) {
  const std::string path = std::string(SORVANE_SOURCE_DIR) + "/" + std::string(relative);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(in.good() || in.eof()) << path;
  EXPECT_FALSE(text.str().empty()) << path;
  return text.str();
}

bool IsFreeForm(std::string_view section) {
  return std::find(std::begin(kFreeFormSections), std::end(kFreeFormSections), section) !=
         std::end(kFreeFormSections);
}

// The window's warnings over `text` as the only settings file.
std::vector<std::string> WarningsOf(const std::string& text) {
  const support::ScopedVariable readers("SORVANE_SCAN_READERS", nullptr);
  const support::ScopedSettings settings(SettingsFromText(text, "sample.ini"));
  return sorvane::form::SiteSettingsWarnings();
}

// The keys the reader of `section` names when it meets a key it does not
// know; none when no warning names them.
std::optional<std::vector<std::string>> KnownKeys(std::string_view section) {
  const std::string probe = "[" + std::string(section) + "]\n" + std::string(kProbeKey) + " = 1\n";
  const std::string lead = "unknown key \"" + std::string(kProbeKey) + "\" in [" +
                           std::string(section) + "] (known: ";
  for (const std::string& w : WarningsOf(probe)) {
    const std::size_t start = w.find(lead);
    if (start == std::string::npos) continue;
    const std::size_t from = start + lead.size();
    const std::size_t end = w.find(')', from);
    if (end == std::string::npos) return std::nullopt;
    std::vector<std::string> keys;
    std::string_view list(w.data() + from, end - from);
    while (!list.empty()) {
      const std::size_t comma = list.find(", ");
      keys.emplace_back(list.substr(0, comma));
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 2);
    }
    return keys;
  }
  return std::nullopt;
}

// The sample with every key line's ";" taken away: what an administrator
// gets who sets every key as the sample shows it.
std::string Uncommented(const std::string& sample) {
  std::istringstream in(sample);
  std::string out, line;
  while (std::getline(in, line)) {
    const bool keyLine = line.size() > 1 && line[0] == ';' && line.find('=') != std::string::npos;
    out += (keyLine ? line.substr(1) : line) + "\n";
  }
  return out;
}

// The keys of `section` in `settings`, as written.
std::vector<std::string> KeysIn(const sorvane::platform::SiteSettings& settings,
                                std::string_view section) {
  std::vector<std::string> keys;
  sorvane::platform::ForEachSetting(
      settings, section, [&](std::size_t, const sorvane::platform::IniLine& l) {
        keys.push_back(l.key);
      });
  return keys;
}

bool HasSection(const sorvane::platform::SiteSettings& settings, std::string_view section) {
  for (const auto& file : settings.files) {
    for (const auto& s : file.sections) {
      if (sorvane::platform::EqualsIgnoringCase(s.name, section)) return true;
    }
  }
  return false;
}

// The part of the man page `page` from ".SS [SECTION]" to the next heading.
std::string ManPart(const std::string& page, std::string_view section) {
  const std::string head = "\n.SS [" + std::string(section) + "]\n";
  const std::size_t start = page.find(head);
  if (start == std::string::npos) return "";
  const std::size_t from = start + head.size();
  std::size_t end = page.find("\n.S", from);
  if (end == std::string::npos) end = page.size();
  return page.substr(from, end - from);
}

// A man page part that sets `key` as a tagged paragraph's tag in bold:
// ".B Key" alone or ".BR Key ..."/".BI Key ..." at a line's start.
bool ManTagsKey(const std::string& part, std::string_view key) {
  const std::string k(key);
  return part.find("\n.B " + k + "\n") != std::string::npos ||
         part.find("\n.BR " + k + " ") != std::string::npos ||
         part.find("\n.BI " + k + " ") != std::string::npos;
}

// A line of the markdown text that holds every one of `words`.
bool SomeLineHolds(const std::string& text, const std::vector<std::string>& words) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (std::all_of(words.begin(), words.end(),
                    [&](const std::string& w) { return line.find(w) != std::string::npos; }))
      return true;
  }
  return false;
}

std::string Backticked(std::string_view s) { return "`" + std::string(s) + "`"; }
std::string Bracketed(std::string_view s) { return "[" + std::string(s) + "]"; }

TEST(SettingsDocs, EveryReaderNamesItsKeys) {
  for (std::string_view section : kSettingsSections) {
    const std::optional<std::vector<std::string>> keys = KnownKeys(section);
    if (IsFreeForm(section)) {
      EXPECT_FALSE(keys.has_value()) << "[" << section << "] now has a fixed list of keys";
      continue;
    }
    ASSERT_TRUE(keys.has_value()) << "no reader judges the keys of [" << section
                                  << "]: the window would take any key there in silence";
    EXPECT_FALSE(keys->empty()) << section;
  }
}

TEST(SettingsDocs, TheSampleSetsNothing) {
  const sorvane::platform::SiteSettings sample =
      SettingsFromText(SourceFile("data/sorvane.ini"), "sorvane.ini");
  EXPECT_TRUE(sample.warnings.empty());
  for (std::string_view section : kSettingsSections)
    EXPECT_TRUE(KeysIn(sample, section).empty()) << "a key of [" << section << "] is not commented";
}

TEST(SettingsDocs, EveryKeyOfTheSampleIsTakenAsWritten) {
  EXPECT_EQ(WarningsOf(Uncommented(SourceFile("data/sorvane.ini"))), std::vector<std::string>{});
}

TEST(SettingsDocs, TheSampleHoldsEverySectionAndKey) {
  const sorvane::platform::SiteSettings sample =
      SettingsFromText(Uncommented(SourceFile("data/sorvane.ini")), "sorvane.ini");
  for (std::string_view section : kSettingsSections) {
    EXPECT_TRUE(HasSection(sample, section)) << "[" << section << "]";
    const std::vector<std::string> written = KeysIn(sample, section);
    if (IsFreeForm(section)) {
      EXPECT_FALSE(written.empty()) << "[" << section << "] has no example";
      continue;
    }
    for (const std::string& key : KnownKeys(section).value_or(std::vector<std::string>{})) {
      const bool there = std::find(written.begin(), written.end(), key) != written.end();
      EXPECT_TRUE(there) << "[" << section << "] " << key << " is not in data/sorvane.ini";
    }
  }
}

TEST(SettingsDocs, TheManPageHasAPartForEverySectionAndKey) {
  const std::string page = SourceFile("data/man/sorvane.1");
  for (std::string_view section : kSettingsSections) {
    const std::string part = ManPart(page, section);
    ASSERT_FALSE(part.empty()) << "sorvane.1 has no \".SS [" << section << "]\"";
    if (IsFreeForm(section)) continue;
    for (const std::string& key : KnownKeys(section).value_or(std::vector<std::string>{}))
      EXPECT_TRUE(ManTagsKey(part, key)) << "sorvane.1 [" << section << "] tags no " << key;
  }
}

TEST(SettingsDocs, TheReadmeListsEverySection) {
  const std::string readme = SourceFile("README.md");
  for (std::string_view section : kSettingsSections)
    EXPECT_TRUE(SomeLineHolds(readme, {"- ", Backticked(Bracketed(section))}))
        << "README.md lists no " << Backticked(Bracketed(section));
}

TEST(SettingsDocs, TheSettingsPageHasARowForEveryKey) {
  const std::string doc = SourceFile("docs/settings.md");
  for (std::string_view section : kSettingsSections) {
    const std::string name = Backticked(Bracketed(section));
    if (IsFreeForm(section)) {
      EXPECT_TRUE(SomeLineHolds(doc, {"| " + name})) << name;
      continue;
    }
    for (const std::string& key : KnownKeys(section).value_or(std::vector<std::string>{}))
      EXPECT_TRUE(SomeLineHolds(doc, {"| " + name, "| " + Backticked(key)}))
          << "docs/settings.md has no row for " << name << " " << key;
  }
}

}  // namespace
