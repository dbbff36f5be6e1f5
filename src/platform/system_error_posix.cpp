#include <cerrno>
#include <cstring>
#include <string>

#include "platform/system_error.h"

namespace sorvane::platform {
namespace {

// strerror_r comes in two kinds: the XSI one returns 0 and fills the
// buffer, the GNU one returns the text (which may not be the buffer).
[[maybe_unused]] const char* TextOf(int result, const char* buffer) {
  return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* TextOf(const char* result, const char*) { return result; }

}  // namespace

std::string SystemErrorText(int code) {
  if (code == 0) return {};
  char buffer[256] = {};
  const char* text = TextOf(::strerror_r(code, buffer, sizeof buffer), buffer);
  if (text == nullptr || *text == '\0') return "error " + std::to_string(code);
  return text;
}

bool IsNameTakenError(int code) { return code == EEXIST; }

}  // namespace sorvane::platform
