// The window's saved state: its place, the grid's column widths and the
// panes open at close, kept per user in "window.ini" in the per-user state
// folder (platform::UserStateFolder; never the site settings). Text form:
//   [Window]
//   Left=  Top=  Width=  Height=  (screen pixels)  Maximised=0|1
//   [Columns]
//   Widths=w0,w1,...,w9       (twips, one per column of one queue's grid)
//   AllWidths=w0,...,w9,w10   (the same under "All", with the Server column)
//   [Panes]
//   Find=0|1  FindText=...  Shape=0|1  Preview=0|1  Story=0|1
//   Watch=0|1  Decoded=0|1
// FindText is the find bar's text with "%", every byte below 0x21 and 0x7F
// written as "%" and two hex digits (so that blanks and line breaks survive
// the line form). Watch and Decoded are written only once chosen in the
// window (see SavedPanes).
// The file is read back as untrusted text: a file that is too long, or a
// line that is not "[Section]", "Key=Value", blank or a ";" comment, is
// ignored whole (the window then opens as if nothing was saved). A value
// that is not a whole number in range takes its part away: the place, one
// set of widths, one pane key. Unknown keys and sections are skipped, and a
// file written before a key existed reads as that key unsaved. Linear in
// the file's length; no call throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_view.h"
#include "platform/file_services.h"

namespace sorvane::form {

// Every field equal.
inline bool operator==(const WindowPlace& a, const WindowPlace& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.maximised == b.maximised;
}

// The panes open at close; each unset when the file did not say (or said
// something else than the key's values).
struct SavedPanes {
  std::optional<bool> find;           // the find bar open
  std::optional<std::string> findText;  // its text, applied after the first scan
  std::optional<bool> shape, preview, story;
  // Set only once chosen in the window: they then win over the settings
  // [Watch] On and [Grid] Decoded at the next start.
  std::optional<bool> watch, decoded;
  bool operator==(const SavedPanes&) const = default;
};

struct SavedWindowState {
  std::optional<WindowPlace> place;  // none, or every value in range
  std::vector<int> columnWidths;     // empty, or kQueueGridCols widths in range
  std::vector<int> allServersWidths;  // empty, or kQueueGridCols + 1 widths
  SavedPanes panes;
  bool operator==(const SavedWindowState&) const = default;
};

// The longest file read; a longer one is not ours and is ignored whole.
inline constexpr std::size_t kMaxWindowStateBytes = 64 * 1024;
// A window narrower or lower than this is not a place to restore.
inline constexpr int kMinWindowPixels = 100;
inline constexpr int kMaxWindowPixels = 32767;
inline constexpr int kMaxColumnTwips = 14400;  // ten inches
// The longest find text kept; a longer one is not saved.
inline constexpr std::size_t kMaxSavedFindBytes = 4096;

// The name of the file in the per-user state folder.
inline constexpr std::string_view kWindowStateFile = "window.ini";

// True when `place` may be restored: sizes within kMinWindowPixels ..
// kMaxWindowPixels, left and top within +-kMaxWindowPixels. Whether it is
// on a screen is OnAScreen's to tell (form/screen_place.h).
bool PlausiblePlace(const WindowPlace& place);

// The state `text` holds (see the top of this file).
SavedWindowState ParseWindowState(std::string_view text);
// FindText's form of `text` and back; nullopt for a value that is not one
// (a "%" without two hex digits, a byte that should have been escaped) or
// longer than kMaxSavedFindBytes once read.
std::string EscapeFindText(std::string_view text);
std::optional<std::string> UnescapeFindText(std::string_view value);
// The text of `state`; what ParseWindowState reads back unchanged.
std::string FormatWindowState(const SavedWindowState& state);

// The state in the file `path` (Windows form, mapped with NativePath);
// nothing saved when it is missing, unreadable or longer than
// kMaxWindowStateBytes.
SavedWindowState ReadWindowState(const std::string& path);

// Writes `state` as the file `name` in `folder` (Windows form), making
// the folder through `files` when missing: first to a temporary file beside it, then put in
// its place. True on success; false, with `why`, when it could not be
// written (an older file is then left as it was).
bool WriteWindowState(platform::FileServices& files, const std::string& folder,
                      std::string_view name,
                      const SavedWindowState& state, std::string& why);

// The path of the state file in the per-user state folder; "" when that
// folder cannot be known.
std::string WindowStatePath();

}  // namespace sorvane::form
