// Form_Resize, Form_Unload and the per-user state file of the window.
#include "form/window_state.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "form/grid_settings.h"
#include "form/preview_pane.h"
#include "form/queue_grid.h"
#include "form/saved_panes.h"
#include "form/screen_place.h"
#include "form/sorvane_form.h"
#include "form/window_layout.h"
#include "platform/ascii.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/system_error.h"
#include "platform/user_state.h"
#include "queue/job_ops.h"

namespace sorvane::form {

// What the window keeps of its layout between events.
struct LayoutState {
  // The column widths each SetupGrid gives back: the saved ones at first,
  // then the user's own before each new scan. Empty: the design's. One set
  // for a grid of one queue folder, one for "All" (with the Server column).
  std::vector<int> columnWidths;
  std::vector<int> allServersWidths;
  // The panes the state file says were open, opened after the first scan.
  SavedPanes panes;
  bool unloaded = false;  // Form_Unload has saved once
};

namespace {

namespace fs = std::filesystem;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return platform::EqualsIgnoringCase(a, b);
}

// A whole decimal number within [low, high]; nothing else.
std::optional<int> Number(std::string_view s, int low, int high) {
  s = Trim(s);
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Exactly `count` widths in range, separated by commas.
std::optional<std::vector<int>> Widths(std::string_view s, int count) {
  std::vector<int> widths;
  while (true) {
    const std::size_t comma = s.find(',');
    const auto width = Number(s.substr(0, comma), 0, kMaxColumnTwips);
    if (!width || static_cast<int>(widths.size()) >= count) return std::nullopt;
    widths.push_back(*width);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  if (static_cast<int>(widths.size()) != count) return std::nullopt;
  return widths;
}

// One set of widths as it is read: the last value wins, a bad one stays bad.
struct WidthsKey {
  std::optional<std::vector<int>> widths;
  bool bad = false;

  void Read(std::string_view value, int count) {
    widths = Widths(value, count);
    if (!widths) bad = true;
  }
  std::vector<int> Taken() { return bad || !widths ? std::vector<int>{} : std::move(*widths); }
};

void AppendWidths(std::string_view key, const std::vector<int>& widths, std::string& text) {
  if (widths.empty()) return;
  text.append(key).append("=");
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(widths[i]);
  }
  text += "\n";
}

// One section's values as they are read; a part found bad stays bad.
struct WindowKeys {
  std::optional<int> left, top, width, height, maximised;
  bool bad = false;
};

void ReadWindowKey(std::string_view key, std::string_view value, WindowKeys& keys) {
  struct Key {
    std::string_view name;
    std::optional<int> WindowKeys::*slot;
    int low, high;
  };
  static constexpr Key kKeys[] = {
      {"Left", &WindowKeys::left, -kMaxWindowPixels, kMaxWindowPixels},
      {"Top", &WindowKeys::top, -kMaxWindowPixels, kMaxWindowPixels},
      {"Width", &WindowKeys::width, kMinWindowPixels, kMaxWindowPixels},
      {"Height", &WindowKeys::height, kMinWindowPixels, kMaxWindowPixels},
      {"Maximised", &WindowKeys::maximised, 0, 1},
  };
  for (const Key& k : kKeys) {
    if (!SameLetters(key, k.name)) continue;
    keys.*k.slot = Number(value, k.low, k.high);
    if (!(keys.*k.slot)) keys.bad = true;
    return;
  }
}

}  // namespace

bool PlausiblePlace(const WindowPlace& p) {
  auto within = [](int v, int low, int high) { return v >= low && v <= high; };
  return within(p.left, -kMaxWindowPixels, kMaxWindowPixels) &&
         within(p.top, -kMaxWindowPixels, kMaxWindowPixels) &&
         within(p.width, kMinWindowPixels, kMaxWindowPixels) &&
         within(p.height, kMinWindowPixels, kMaxWindowPixels);
}

SavedWindowState ParseWindowState(std::string_view text) {
  if (text.size() > kMaxWindowStateBytes) return {};
  // Written by the window alone: "#" starts no comment, and any line that
  // is not ours means the file is not either.
  const platform::IniText ini = platform::ParseIni(text, {.hashComments = false});
  if (!ini.faults.empty()) return {};
  WindowKeys window;
  WidthsKey widths, allWidths;
  SavedWindowState state;
  for (const platform::IniSection& section : ini.sections) {
    const bool isWindow = SameLetters(section.name, "Window");
    const bool isColumns = SameLetters(section.name, "Columns");
    const bool isPanes = SameLetters(section.name, "Panes");
    for (const platform::IniLine& l : section.lines) {
      if (isWindow) ReadWindowKey(l.key, l.value, window);
      if (isPanes) ReadPanesKey(l.key, l.value, state.panes);
      if (!isColumns) continue;
      if (SameLetters(l.key, "Widths")) widths.Read(l.value, kQueueGridCols);
      if (SameLetters(l.key, "AllWidths")) allWidths.Read(l.value, kQueueGridCols + 1);
    }
  }
  if (!window.bad && window.left && window.top && window.width && window.height) {
    state.place = WindowPlace{*window.left, *window.top, *window.width, *window.height,
                              window.maximised.value_or(0) == 1};
  }
  state.columnWidths = widths.Taken();
  state.allServersWidths = allWidths.Taken();
  return state;
}

std::string FormatWindowState(const SavedWindowState& state) {
  std::string text;
  if (state.place) {
    const WindowPlace& p = *state.place;
    text += "[Window]\n";
    text += "Left=" + std::to_string(p.left) + "\n";
    text += "Top=" + std::to_string(p.top) + "\n";
    text += "Width=" + std::to_string(p.width) + "\n";
    text += "Height=" + std::to_string(p.height) + "\n";
    text += std::string("Maximised=") + (p.maximised ? "1" : "0") + "\n";
  }
  if (!state.columnWidths.empty() || !state.allServersWidths.empty()) {
    text += "[Columns]\n";
    AppendWidths("Widths", state.columnWidths, text);
    AppendWidths("AllWidths", state.allServersWidths, text);
  }
  text += FormatPanes(state.panes);
  return text;
}

namespace {

// A path the standard library opens as UTF-8 on every system.
fs::path Utf8Path(const std::string& windowsPath) {
  const std::string native = platform::NativePath(windowsPath);
  return fs::path(std::u8string(native.begin(), native.end()));
}

}  // namespace

SavedWindowState ReadWindowState(const std::string& path) {
  if (path.empty()) return {};
  const platform::IniFileText file =
      platform::ReadIniFile(platform::NativePath(path), kMaxWindowStateBytes);
  if (file.state != platform::IniFileText::State::kRead) return {};
  return ParseWindowState(file.text);
}

bool WriteWindowState(platform::FileServices& files, const std::string& folder,
                      std::string_view name, const SavedWindowState& state, std::string& why) {
  int error = 0;
  if (!files.MakeFolders(folder, &error)) {
    why = folder + ": the state folder cannot be made";
    if (error != 0) why += " (" + platform::SystemErrorText(error) + ")";
    return false;
  }
  const std::string path = queue::InFolder(folder, std::string(name));
  const fs::path target = Utf8Path(path);
  const fs::path temporary = Utf8Path(path + ".new");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << FormatWindowState(state);
    out.close();
    if (!out) {
      why = path + ".new: cannot be written";
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  // Replacing is intended here: the file is this user's own state, written
  // whole beside it first, so a crash leaves the old state or the new.
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    why = path + ": cannot be replaced (" + ec.message() + ")";
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

std::string WindowStatePath() {
  const std::string folder = platform::UserStateFolder();
  if (folder.empty()) return "";
  return queue::InFolder(folder, std::string(kWindowStateFile));
}

// ---- The form's part ------------------------------------------------------------

LayoutState& SorvaneForm::Layout() {
  if (!layout_) layout_ = std::make_shared<LayoutState>();
  return *layout_;
}

void SorvaneForm::Form_Resize() {
  int width = 0, height = 0;
  view_.GetClientSize(width, height);
  LayoutInput in;
  in.clientWidth = width;
  in.clientHeight = height;
  in.twipsPerPixel = view_.TwipsPerPixel();
  in.findBar = FindBarOpen();
  in.preview = (preview_ && preview_->shown) || StoryOpen();  // they share one place
  in.shape = ShapeOpen();
  const WindowLayout layout = LayOut(in);
  for (const Pane pane :
       {Pane::kGrid, Pane::kFindBar, Pane::kPreview, Pane::kShape, Pane::kStory}) {
    const PixelRect& r = layout.Of(pane);
    view_.PlacePane(pane, r.left, r.top, r.width, r.height);
  }
}

void SorvaneForm::Form_Unload() {
  LayoutState& layout = Layout();
  // A window that never loaded (another instance ran) has nothing to keep.
  if (layout.unloaded || !FormLoaded) return;
  layout.unloaded = true;
  KeepColumnWidths();
  SavedWindowState state;
  if (const WindowPlace place = view_.GetWindowPlace(); PlausiblePlace(place)) state.place = place;
  state.columnWidths = layout.columnWidths;
  state.allServersWidths = layout.allServersWidths;
  state.panes = PanesAtClose(layout.panes);
  const std::string folder = platform::UserStateFolder();
  if (folder.empty()) return;
  std::string why;
  // The window is going away: a state that cannot be saved only means the
  // next window opens as designed, which is not worth a message.
  (void)WriteWindowState(files_, folder, kWindowStateFile, state, why);
}

void SorvaneForm::RestoreWindowState() {
  SavedWindowState state = ReadWindowState(WindowStatePath());
  // Off every screen (a monitor since removed): the window stays centred.
  if (state.place && OnAScreen(*state.place, view_.Screens())) view_.SetWindowPlace(*state.place);
  LayoutState& layout = Layout();
  layout.columnWidths = std::move(state.columnWidths);
  layout.allServersWidths = std::move(state.allServersWidths);
  layout.panes = std::move(state.panes);
  // Cells are written as the scan reads: the texts are chosen before it.
  ShowDecodedText(layout.panes.decoded.value_or(SiteGridSettings().decoded));
}

void SorvaneForm::RestorePanes() { OpenSavedPanes(Layout().panes); }

namespace {

// The kept widths for a grid of `cols` columns (one queue, or "All");
// null for another count.
std::vector<int>* WidthsFor(LayoutState& layout, int cols) {
  if (cols == kQueueGridCols) return &layout.columnWidths;
  if (cols == kQueueGridCols + 1) return &layout.allServersWidths;
  return nullptr;
}

}  // namespace

void SorvaneForm::KeepColumnWidths() {
  // Before the first scan the grid holds no widths of the user's.
  if (!FormLoaded) return;
  const int cols = MSFlexGrid1.Cols();
  std::vector<int>* kept = WidthsFor(Layout(), cols);
  if (kept == nullptr) return;
  std::vector<int> widths(static_cast<std::size_t>(cols));
  for (int c = 0; c < cols; ++c) {
    const int w = MSFlexGrid1.ColWidth(c);
    if (w < 0 || w > kMaxColumnTwips) return;
    widths[static_cast<std::size_t>(c)] = w;
  }
  *kept = std::move(widths);
}

void SorvaneForm::ApplyColumnWidths() {
  const std::vector<int>* widths = WidthsFor(Layout(), MSFlexGrid1.Cols());
  if (widths != nullptr && static_cast<int>(widths->size()) == MSFlexGrid1.Cols()) {
    for (int c = 0; c < MSFlexGrid1.Cols(); ++c)
      MSFlexGrid1.SetColWidth(c, (*widths)[static_cast<std::size_t>(c)]);
  }
  FitNameColumns(MSFlexGrid1, WidthUnit(), GridTextWidth(), view_.TwipsPerPixel());
}

void SorvaneForm::FitNumberColumn() {
  form::FitNumberColumn(MSFlexGrid1, WidthUnit(), GridTextWidth(), view_.TwipsPerPixel());
}

grid::TextWidth SorvaneForm::GridTextWidth() {
  return [this](const std::string& text) { return view_.GridTextPixels(text); };
}

}  // namespace sorvane::form
