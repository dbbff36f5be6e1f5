// The panes saved at close and opened again at the next start.
#include "form/saved_panes.h"

#include <optional>

#include "form/find_bar.h"
#include "form/grid_settings.h"
#include "form/preview_pane.h"
#include "form/sorvane_form.h"
#include "form/watch_settings.h"
#include "platform/ascii.h"

namespace sorvane::form {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool Escaped(unsigned char byte) { return byte <= 0x20 || byte == 0x7F || byte == '%'; }

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::optional<bool> Switch(std::string_view value) {
  if (value == "1") return true;
  if (value == "0") return false;
  return std::nullopt;
}

// The pane keys that are switches, each with its slot.
struct SwitchKey {
  std::string_view name;
  std::optional<bool> SavedPanes::*slot;
};
constexpr SwitchKey kSwitchKeys[] = {
    {"Find", &SavedPanes::find},       {"Shape", &SavedPanes::shape},
    {"Preview", &SavedPanes::preview}, {"Story", &SavedPanes::story},
    {"Watch", &SavedPanes::watch},     {"Decoded", &SavedPanes::decoded},
};

}  // namespace

std::string EscapeFindText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (!Escaped(byte)) {
      out.push_back(ch);
      continue;
    }
    out.push_back('%');
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0xF]);
  }
  return out;
}

std::optional<std::string> UnescapeFindText(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte != '%') {
      if (Escaped(byte)) return std::nullopt;
      out.push_back(value[i]);
    } else {
      if (value.size() - i < 3) return std::nullopt;  // "%" and two digits
      const int high = HexValue(value[i + 1]);
      const int low = HexValue(value[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    }
    if (out.size() > kMaxSavedFindBytes) return std::nullopt;
  }
  return out;
}

void ReadPanesKey(std::string_view key, std::string_view value, SavedPanes& panes) {
  if (platform::EqualsIgnoringCase(key, "FindText")) {
    panes.findText = UnescapeFindText(value);
    return;
  }
  for (const SwitchKey& k : kSwitchKeys) {
    if (!platform::EqualsIgnoringCase(key, k.name)) continue;
    panes.*k.slot = Switch(value);
    return;
  }
}

std::string FormatPanes(const SavedPanes& panes) {
  std::string text;
  for (const SwitchKey& k : kSwitchKeys) {
    const std::optional<bool>& on = panes.*k.slot;
    if (on) text += std::string(k.name) + "=" + (*on ? "1" : "0") + "\n";
    if (k.slot == &SavedPanes::find && panes.findText)
      text += "FindText=" + EscapeFindText(*panes.findText) + "\n";
  }
  return text.empty() ? text : "[Panes]\n" + text;
}

// ---- The form's part ------------------------------------------------------------

void SorvaneForm::OpenSavedPanes(const SavedPanes& panes) {
  if (panes.shape.value_or(false) && !ShapeOpen()) MnuPOPBShape_Click();
  // The preview and the story share their place: one of them.
  if (panes.preview.value_or(false) && !(preview_ && preview_->shown))
    MnuPOPBPreview_Click();
  else if (panes.story.value_or(false) && !StoryOpen())
    MnuPOPBStory_Click();
  if (panes.watch) {
    if (*panes.watch != Watching()) MnuPOPBWatch_Click();
  } else {
    StartWatchFromSettings();
  }
  // Last, so that the keyboard focus ends in the find field.
  if (!panes.find.value_or(false)) return;
  MnuPOPBFind_Click();
  // Forwarded by the view as a typed change: applied over the scanned rows.
  if (panes.findText && !panes.findText->empty()) view_.SetFindText(*panes.findText);
}

SavedPanes SorvaneForm::PanesAtClose(const SavedPanes& loaded) const {
  SavedPanes panes;
  panes.find = FindBarOpen();
  if (FindBarOpen() && find_->text.size() <= kMaxSavedFindBytes) panes.findText = find_->text;
  panes.shape = ShapeOpen();
  panes.preview = preview_ && preview_->shown;
  panes.story = StoryOpen();
  // A choice made in the window is kept; a value the settings give anyway
  // is not, so that a later change of the settings still reaches this user.
  if (loaded.watch || Watching() != SiteWatchSettings().on) panes.watch = Watching();
  if (loaded.decoded || DecodedText() != SiteGridSettings().decoded)
    panes.decoded = DecodedText();
  return panes;
}

}  // namespace sorvane::form
