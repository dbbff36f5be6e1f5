#include "form/shortcut.h"

#include "platform/ascii.h"

namespace sorvane::form {

namespace {

using platform::EqualsIgnoringCase;

struct NamedKey {
  std::string_view name;
  int key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Del", 46},     {"Delete", 46},  {"Ins", 45},      {"Insert", 45},    {"Enter", 13},
    {"Return", 13},  {"Esc", 27},     {"Escape", 27},   {"Space", 32},     {"Tab", 9},
    {"Backspace", 8}, {"Home", 36},   {"End", 35},      {"PgUp", 33},      {"PageUp", 33},
    {"PgDn", 34},    {"PageDown", 34}, {"Up", 38},      {"Down", 40},      {"Left", 37},
    {"Right", 39},
};

// F1-F24: "F" and a number without a leading zero.
int FunctionKey(std::string_view name) {
  if (name.size() < 2 || name.size() > 3) return 0;
  if (name[0] != 'F' && name[0] != 'f') return 0;
  if (name[1] < '1' || name[1] > '9') return 0;
  int n = name[1] - '0';
  if (name.size() == 3) {
    if (name[2] < '0' || name[2] > '9') return 0;
    n = n * 10 + (name[2] - '0');
  }
  return n <= 24 ? 112 + n - 1 : 0;
}

// The virtual-key code of a key name; 0 for none.
int KeyOf(std::string_view name) {
  if (name.size() == 1) {
    const char c = platform::AsciiUpper(name[0]);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  if (const int f = FunctionKey(name); f != 0) return f;
  for (const NamedKey& named : kNamedKeys) {
    if (EqualsIgnoringCase(name, named.name)) return named.key;
  }
  return 0;
}

// Sets the modifier `name` names in `out`; false when it names none or one
// already set.
bool AddModifier(std::string_view name, Shortcut& out) {
  bool* flag = nullptr;
  if (EqualsIgnoringCase(name, "Ctrl") || EqualsIgnoringCase(name, "Control")) flag = &out.ctrl;
  else if (EqualsIgnoringCase(name, "Shift")) flag = &out.shift;
  else if (EqualsIgnoringCase(name, "Alt")) flag = &out.alt;
  if (flag == nullptr || *flag) return false;
  *flag = true;
  return true;
}

}  // namespace

std::optional<Shortcut> ParseShortcut(std::string_view text) {
  Shortcut out;
  // Every part before the last '+' is a modifier, the last one the key.
  for (std::size_t plus = text.find('+'); plus != std::string_view::npos;
       plus = text.find('+')) {
    if (!AddModifier(text.substr(0, plus), out)) return std::nullopt;
    text.remove_prefix(plus + 1);
  }
  out.key = KeyOf(text);
  if (out.key == 0) return std::nullopt;
  return out;
}

}  // namespace sorvane::form
