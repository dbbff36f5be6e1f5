/*
 * Builds the status line from a command's tally. A verb, the words before and after the count, and
 * a list of troubles are chosen by command kind and joined in that order. An Undo hint closes the
 * line only when the tally says Undo can take the command back. The hint's key text comes from the
 * menu inventory's Undo item.
 */
#include "form/command_status.h"

#include "form/control_inventory.h"

namespace sorvane::form {
namespace {

// What the command did, before the count: "Held", "Deleted".
std::string_view Verb(CommandKind kind) {
  switch (kind) {
    case CommandKind::kFlag: return "Flagged";
    case CommandKind::kUnFlag: return "Unflagged";
    case CommandKind::kDelete: return "Deleted";
    case CommandKind::kErrore: return "Moved";
    case CommandKind::kHold: return "Held";
    case CommandKind::kRelease: return "Released";
    case CommandKind::kMagic1:
    case CommandKind::kMagic2:
    case CommandKind::kMagic3: return "Opened";
    case CommandKind::kUndo: return "Moved back";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

// The words around the count: "the QIF files of " before, " to \Errors"
// after.
std::string_view Before(CommandKind kind) {
  switch (kind) {
    case CommandKind::kMagic1: return "the data file of ";
    case CommandKind::kMagic2: return "the data and control files of ";
    case CommandKind::kMagic3: return "the QIF files of ";
    default: return "";
  }
}

// Delete's wording depends on whether the jobs went to the recycle folder, so this takes the whole
// tally, not just the kind.
std::string_view After(const CommandTally& t) {
  switch (t.kind) {
    case CommandKind::kDelete: return t.recycled ? " to the recycle folder" : " for good";
    case CommandKind::kErrore: return " to \\Errors";
    case CommandKind::kMagic1:
    case CommandKind::kMagic2:
    case CommandKind::kMagic3: return " in the editor";
    default: return "";
  }
}

// The command's own name, for a line of no job.
std::string_view Name(CommandKind kind) {
  switch (kind) {
    case CommandKind::kFlag: return "Flag";
    case CommandKind::kUnFlag: return "UnFlag";
    case CommandKind::kDelete: return "Delete";
    case CommandKind::kErrore: return "Errore";
    case CommandKind::kHold: return "Hold";
    case CommandKind::kRelease: return "Release";
    case CommandKind::kMagic1: return "Magic1";
    case CommandKind::kMagic2: return "Magic2";
    case CommandKind::kMagic3: return "Magic3";
    case CommandKind::kUndo: return "Undo";
  }
  return "";
}

std::string Jobs(std::int64_t n) { return std::to_string(n) + (n == 1 ? " job" : " jobs"); }

// "; 2 failed: PATH: reason (and 1 other)", "; 1 already gone", ...
std::string Troubles(const CommandTally& t) {
  std::string text;
  if (t.gone > 0) text += "; " + std::to_string(t.gone) + " already gone";
  if (t.failed > 0) {
    text += "; " + std::to_string(t.failed) + " failed";
    if (!t.firstFailure.empty()) text += ": " + t.firstFailure;
    // With 3 failed the text reads "; 3 failed: PATH: reason (and 2 others)". With 1 failed
    // nothing follows the reason.
    const std::int64_t others = t.failed - 1;
    if (others > 0)
      text += " (and " + std::to_string(others) + (others == 1 ? " other)" : " others)");
  }
  // The jobs never reached. With jobs 300, done 250, gone 1, failed 2 and stopped set, "; stopped
  // before the other 47" is added. A command that was not stopped never adds it.
  const std::int64_t untouched = t.jobs - t.done - t.gone - t.failed;
  if (t.stopped && untouched > 0) text += "; stopped before the other " + std::to_string(untouched);
  return text;
}

}  // namespace

std::string CommandStatusLine(const CommandTally& t, std::string_view undoShortcut) {
  // An empty selection names the command instead of a count, and Undo has its own wording.
  if (t.jobs <= 0 && t.kind == CommandKind::kUndo) return "Nothing to undo";
  if (t.jobs <= 0) return std::string(Name(t.kind)) + ": no job selected";
  // When every job was done the plain count shows ("300 jobs"); otherwise it reads "298 of 300
  // jobs", and Troubles accounts for the rest.
  const std::string count = t.done == t.jobs ? Jobs(t.jobs)
                                             : std::to_string(t.done) + " of " + Jobs(t.jobs);
  std::string line = std::string(Verb(t.kind)) + " " + std::string(Before(t.kind)) + count +
                     std::string(After(t)) + Troubles(t);
  if (!t.undoable) return line;
  line += " \u2014 Undo";
  if (!undoShortcut.empty()) line += " (" + std::string(undoShortcut) + ")";
  return line;
}

// Looks up the Undo item at index 0 of the menu bar; if no such item is found the shortcut is
// empty.
std::string UndoShortcutText() {
  const MenuSpec* undo = FindMenu("MnuPOPBUndo");
  return undo != nullptr ? std::string(undo->shortcut) : std::string();
}

}  // namespace sorvane::form
