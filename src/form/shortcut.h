// The key combinations of the control inventory's menu items ("Ctrl+A"),
// read once so that both front ends understand the same texts. Pure
// functions, usable from any thread.
#pragma once

#include <optional>
#include <string_view>

namespace sorvane::form {

// A key with its modifiers; the key is a Windows virtual-key code (A-Z
// 65-90, 0-9 48-57, F1-F24 112-135, Delete 46, ...), the numbering the grid
// and both front ends already use.
struct Shortcut {
  int key = 0;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool operator==(const Shortcut&) const = default;
};

// Reads "Mod+Mod+Key": any of Ctrl (or Control), Shift and Alt, each at
// most once, in any order, then one key: a letter, a digit, F1-F24, Del or
// Delete, Ins or Insert, Enter or Return, Esc or Escape, Space, Tab,
// Backspace, Home, End, PgUp or PageUp, PgDn or PageDown, Up, Down, Left,
// Right. Names ignore ASCII case; no blanks. Anything else (empty text, a
// missing or second key, an unknown name, a repeated modifier) gives none.
// Linear in the text's length.
std::optional<Shortcut> ParseShortcut(std::string_view text);

}  // namespace sorvane::form
