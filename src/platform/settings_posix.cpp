/*
 * Lists the Linux settings files, weakest first: /etc/sorvane.ini always, then at most one
 * per-user file.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace sorvane::platform {

std::vector<std::string> SettingsFilePaths() {
  std::vector<std::string> paths{"/etc/sorvane.ini"};
  // The XDG base directory rules: a relative XDG_CONFIG_HOME is ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') {
    paths.push_back(std::string(config) + "/sorvane/sorvane.ini");
    // An absolute XDG_CONFIG_HOME wins outright; HOME is then not looked at.
    return paths;
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    paths.push_back(std::string(home) + "/.config/sorvane/sorvane.ini");
  return paths;
}

}  // namespace sorvane::platform
