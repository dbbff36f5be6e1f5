// Environment variables on POSIX systems: an empty value stays set.
#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>

#include "environment.h"

namespace support {

std::optional<std::string> Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void SetVariable(const std::string& name, const std::optional<std::string>& value) {
  const int result = value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  if (result != 0) throw std::runtime_error("cannot set the variable " + name);
}

}  // namespace support
