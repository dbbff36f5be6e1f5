// The menu shortcut texts both windows read: modifiers, key names, and the
// texts that must give nothing rather than a wrong key.
#include "form/shortcut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/control_inventory.h"

namespace {

using sorvane::form::ParseShortcut;
using sorvane::form::Shortcut;

// Renders an optional shortcut as modifier letters, a colon and the key number. For example, Ctrl
// and Shift with key 48 give "CS:48", and an empty optional gives "none". A failed comparison
// therefore prints readably, and two rejections compare equal.
std::string Show(const std::optional<Shortcut>& s) {
  if (!s) return "none";
  return std::string(s->ctrl ? "C" : "") + (s->shift ? "S" : "") + (s->alt ? "A" : "") + ":" +
         std::to_string(s->key);
}

TEST(ParseShortcut, Table) {
  // One row of the table; an empty expected value means the text must be rejected.
  struct Case {
    const char* text;
    std::optional<Shortcut> expected;
  };
  // Key names ignore case and have aliases (Ins/Insert, Esc/Escape, PgDn/PageDown). Modifiers may
  // come in any order. Function keys run F1 to F24, each step adding one to the key number: F1 is
  // 112, F10 is 121 and F24 is 135.
  const Case cases[] = {
      {"Ctrl+A", Shortcut{65, true, false, false}},
      {"ctrl+a", Shortcut{65, true, false, false}},
      {"Control+Z", Shortcut{90, true, false, false}},
      {"A", Shortcut{65, false, false, false}},
      {"Shift+Del", Shortcut{46, false, true, false}},
      {"Delete", Shortcut{46, false, false, false}},
      {"Ctrl+Shift+Alt+0", Shortcut{48, true, true, true}},
      {"Alt+Shift+9", Shortcut{57, false, true, true}},
      {"F1", Shortcut{112, false, false, false}},
      {"Shift+F5", Shortcut{116, false, true, false}},
      {"F10", Shortcut{121, false, false, false}},
      {"f24", Shortcut{135, false, false, false}},
      {"Ins", Shortcut{45, false, false, false}},
      {"Insert", Shortcut{45, false, false, false}},
      {"Enter", Shortcut{13, false, false, false}},
      {"Return", Shortcut{13, false, false, false}},
      {"Esc", Shortcut{27, false, false, false}},
      {"Escape", Shortcut{27, false, false, false}},
      {"Home", Shortcut{36, false, false, false}},
      {"Ctrl+End", Shortcut{35, true, false, false}},
      {"PgUp", Shortcut{33, false, false, false}},
      {"PageDown", Shortcut{34, false, false, false}},
      {"PgDn", Shortcut{34, false, false, false}},
      {"Up", Shortcut{38, false, false, false}},
      {"Down", Shortcut{40, false, false, false}},
      {"Left", Shortcut{37, false, false, false}},
      {"Right", Shortcut{39, false, false, false}},
      {"Space", Shortcut{32, false, false, false}},
      {"Tab", Shortcut{9, false, false, false}},
      {"Backspace", Shortcut{8, false, false, false}},
      // Nothing rather than a wrong key.
      {"", std::nullopt},
      {"Ctrl+", std::nullopt},
      {"Ctrl", std::nullopt},
      {"+A", std::nullopt},
      {"Ctrl++", std::nullopt},
      {"Ctrl+Ctrl+A", std::nullopt},
      {"A+B", std::nullopt},
      {"Ctrl+AB", std::nullopt},
      {"Meta+A", std::nullopt},
      {"Ctrl + A", std::nullopt},
      {"F0", std::nullopt},
      {"F25", std::nullopt},
      {"F01", std::nullopt},
      {"F1x", std::nullopt},
      {"F100", std::nullopt},
      {"Ctrl+-", std::nullopt},
      {"Ctrl+\xC3\x84", std::nullopt},
  };
  // The text is streamed after a failure so a mismatch names its row.
  for (const Case& c : cases) EXPECT_EQ(Show(ParseShortcut(c.text)), Show(c.expected)) << c.text;
}

// Each view carries an explicit length, so the NUL is part of the text. A parser that stopped at
// the NUL would read "Ctrl+A" and accept it.
TEST(ParseShortcut, EmbeddedNulIsNoKey) {
  EXPECT_FALSE(ParseShortcut(std::string_view("Ctrl+A\0", 7)));
  EXPECT_FALSE(ParseShortcut(std::string_view("\0", 1)));
}

// Long hostile text: one pass, and no key.
TEST(ParseShortcut, LongTextGivesNone) {
  // A megabyte of plus signs, then a key name a megabyte long; both must come back empty.
  EXPECT_FALSE(ParseShortcut(std::string(1 << 20, '+')));
  EXPECT_FALSE(ParseShortcut("Ctrl+" + std::string(1 << 20, 'A')));
}

// Every shortcut the menus carry is one both windows can bind.
TEST(ParseShortcut, EveryInventoryShortcutReads) {
  // Depth-first walk over the menu tree with an explicit stack, counting the items that carry a
  // shortcut.
  int seen = 0;
  std::vector<const sorvane::form::MenuSpec*> pending;
  for (const auto& menu : sorvane::form::MenuBar()) pending.push_back(&menu);
  while (!pending.empty()) {
    const sorvane::form::MenuSpec* item = pending.back();
    pending.pop_back();
    // Children are pushed before the empty-shortcut check, so an item without a shortcut of its
    // own still has its submenu walked.
    for (const auto& sub : item->items) pending.push_back(&sub);
    if (item->shortcut.empty()) continue;
    ++seen;
    EXPECT_TRUE(ParseShortcut(item->shortcut)) << item->name << ": " << item->shortcut;
  }
  EXPECT_GT(seen, 0);  // the walk reached the items
}

}  // namespace
