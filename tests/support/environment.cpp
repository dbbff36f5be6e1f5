// The portable half of the environment helpers; Variable and SetVariable
// are the system's (environment_posix.cpp, tests/windows/temp_drive_win32.cpp).
#include "environment.h"

#include <utility>

namespace support {
namespace {

std::optional<std::string> Optional(const char* value) {
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

ScopedVariable::ScopedVariable(std::string name, const char* value)
    : name_(std::move(name)), old_(Variable(name_)) {
  Set(value);
}

// A destructor must not throw: a refused restore is left as it is.
ScopedVariable::~ScopedVariable() {
  try {
    SetVariable(name_, old_);
  } catch (...) {
  }
}

void ScopedVariable::Set(const char* value) const { SetVariable(name_, Optional(value)); }

}  // namespace support
