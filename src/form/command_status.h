// The window's status line after a command: what was done, to how many
// jobs, how many failed and why (the first reason and a count of the
// others), and whether Undo can take it back. Pure functions, usable from
// any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::form {

// The commands the line speaks of.
enum class CommandKind {
  kFlag, kUnFlag, kDelete, kErrore, kHold, kRelease, kMagic1, kMagic2, kMagic3, kUndo
};

// What one command came to.
struct CommandTally {
  CommandKind kind = CommandKind::kFlag;
  std::int64_t jobs = 0;    // the jobs it was given (the selected ones)
  std::int64_t done = 0;    // handled as asked (Undo: moved back)
  std::int64_t gone = 0;    // had left the folder before they were reached
  std::int64_t failed = 0;  // something stayed undone
  std::string firstFailure;  // "PATH: reason" of the first that failed
  bool recycled = false;     // a Delete that moved the jobs to the recycle folder
  bool stopped = false;      // it stopped early: the jobs after stayed untouched
  bool undoable = false;     // Undo now takes it back
  bool operator==(const CommandTally&) const = default;
};

// One line, e.g. "Deleted 300 jobs to the recycle folder — Undo (Ctrl+Z)",
// "Held 298 of 300 jobs; 2 failed: P:\Mercury\Queue\AB.QDF: in use (and 1
// other)". `undoShortcut` is the Undo item's key text ("" for none).
std::string CommandStatusLine(const CommandTally& tally, std::string_view undoShortcut);

// The Undo item's key text as the control inventory gives it; "" for none.
std::string UndoShortcutText();

}  // namespace sorvane::form
