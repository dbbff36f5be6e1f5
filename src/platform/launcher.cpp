#include "platform/launcher.h"

#include <cstdlib>
#include <string_view>

#include "platform/ascii.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace sorvane::platform {
namespace {

// The program in `variable`, else the one the settings file names, else
// xdg-open.
std::string ProgramFrom(const char* variable, const std::string& fromSettings) {
  const char* value = std::getenv(variable);
  if (value != nullptr && *value != '\0') return value;
  return fromSettings.empty() ? std::string("xdg-open") : fromSettings;
}

// A mapped path as one argument; a relative one starting with "-" gets "./"
// so that no program takes it for an option.
std::string PathArgument(std::string_view windowsPath) {
  std::string native = NativePath(windowsPath);
  if (!native.empty() && native[0] == '-') native.insert(0, "./");
  return native;
}

// Explorer's folder: the text after its leading "/n," and "/e," switches.
std::string_view ExplorerFolder(std::string_view rest) {
  while (StartsWithIgnoringCase(rest, "/n,") || StartsWithIgnoringCase(rest, "/e,"))
    rest.remove_prefix(3);
  return rest;
}

}  // namespace

std::vector<std::string> CommandLineToArgv(const std::string& commandLine) {
  const std::string_view line = commandLine;
  if (line.empty()) return {};
  const std::size_t blank = line.find(' ');
  const std::string_view program = line.substr(0, blank);
  const bool hasRest = blank != std::string_view::npos && blank + 1 < line.size();
  const std::string_view rest = hasRest ? line.substr(blank + 1) : std::string_view();

  if (EqualsIgnoringCase(program, "EditPad.exe")) {
    std::vector<std::string> argv{ProgramFrom("SORVANE_EDITOR", SitePlatformSettings().editor)};
    if (hasRest) argv.push_back(PathArgument(rest));
    return argv;
  }
  if (EqualsIgnoringCase(program, "EXPLORER.EXE")) {
    std::vector<std::string> argv{ProgramFrom("SORVANE_FILE_MANAGER", SitePlatformSettings().fileManager)};
    const std::string_view folder = ExplorerFolder(rest);
    if (!folder.empty()) argv.push_back(PathArgument(folder));
    return argv;
  }
  std::vector<std::string> argv{std::string(program)};
  if (hasRest) argv.emplace_back(rest);
  return argv;
}

}  // namespace sorvane::platform
