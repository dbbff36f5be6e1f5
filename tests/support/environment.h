// Environment variables changed for one test and put back afterwards, the
// same on every system.
#pragma once

#include <optional>
#include <string>

namespace support {

// The value of the variable `name`; nullopt when it is not set.
std::optional<std::string> Variable(const std::string& name);

// Sets `name` to `value`, or removes it when `value` is nullopt. An empty
// value is kept as set and empty where the system allows it (not on
// Windows, where setting "" removes the variable). Throws std::runtime_error
// when the system refuses.
void SetVariable(const std::string& name, const std::optional<std::string>& value);

// The variable `name` as the test sets it (nullptr: removed) while the object
// lives; at the end it has its value from before the object again, or is
// removed when it had none, whatever was set in between.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

  // Changes the variable again (nullptr: removes it); the end still brings
  // back the value from before the object.
  void Set(const char* value) const;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace support
