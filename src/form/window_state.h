// The window's saved state: its place and the grid's column widths, kept
// per user in "window.ini" in the per-user state folder
// (platform::UserStateFolder; never the site settings). Text form:
//   [Window]
//   Left=  Top=  Width=  Height=  (screen pixels)  Maximised=0|1
//   [Columns]
//   Widths=w0,w1,...,w9   (twips, one per column of the queue grid)
// The file is read back as untrusted text: a file that is too long, a
// line that is not "[Section]", "Key=Value", blank or a ";" comment, a
// value that is not a whole number in range, takes its whole part away
// (the window then opens as if nothing was saved). Unknown keys and
// sections are skipped. Linear in the file's length; no call throws.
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

struct SavedWindowState {
  std::optional<WindowPlace> place;  // none, or every value in range
  std::vector<int> columnWidths;     // empty, or kQueueGridCols widths in range
  bool operator==(const SavedWindowState&) const = default;
};

// The longest file read; a longer one is not ours and is ignored whole.
inline constexpr std::size_t kMaxWindowStateBytes = 64 * 1024;
// A window narrower or lower than this is not a place to restore.
inline constexpr int kMinWindowPixels = 100;
inline constexpr int kMaxWindowPixels = 32767;
inline constexpr int kMaxColumnTwips = 14400;  // ten inches

// The name of the file in the per-user state folder.
inline constexpr std::string_view kWindowStateFile = "window.ini";

// True when `place` may be restored: sizes within kMinWindowPixels ..
// kMaxWindowPixels, left and top within +-kMaxWindowPixels. Whether it is
// on a screen is OnAScreen's to tell (form/screen_place.h).
bool PlausiblePlace(const WindowPlace& place);

// The state `text` holds (see the top of this file).
SavedWindowState ParseWindowState(std::string_view text);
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
