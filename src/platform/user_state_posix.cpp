#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/user_state.h"

namespace sorvane::platform {
namespace {

// The variable `name` when it is set and not empty.
const char* NonEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// `folder` without trailing "/" (but "/" itself kept), then "/" and `name`.
std::string Below(std::string folder, const char* name) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.back() != '/') folder += '/';
  return folder + name;
}

// The password entry's name of the real user id; empty when there is none.
std::string PasswordName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_name == nullptr)
    return {};
  return found->pw_name;
}

}  // namespace

std::string UserStateFolder() {
  // The XDG base directory rules: a relative XDG_STATE_HOME is ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return Below(state, "sorvane");
  // A relative HOME would put the journal wherever the program was started.
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  return Below(home, ".local/state/sorvane");
}

std::string UserName() {
  std::string name = PasswordName();
  if (!name.empty()) return name;
  if (const char* logName = NonEmpty("LOGNAME")) return logName;
  if (const char* user = NonEmpty("USER")) return user;
  return "unknown";
}

std::string MachineName() {
  char host[256 + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return "unknown";
  std::string name(host);
  name.resize(name.find('.') == std::string::npos ? name.size() : name.find('.'));
  return name.empty() ? "unknown" : name;
}

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace sorvane::platform
