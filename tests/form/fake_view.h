// A front end for the form that shows nothing and records everything: the
// calls in order, the text of each box, the checked option of each group,
// the busy and repaint-pace sequences, the popups shown, the closes asked,
// the menu items enabled or greyed, the messages shown. Tests answer the
// single-instance claim, set the executable folder and twips per pixel, and
// may run code inside ProcessPendingEvents (a click arriving during a scan)
// and inside ShowPopup (the item the user then chooses).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "form/control_inventory.h"
#include "form/form_view.h"

namespace form_test {

using sorvane::form::Popup;
using sorvane::form::TextBox;

// The inventory's names of the boxes and popups (found by their argument).
using sorvane::form::NameOf;

inline constexpr TextBox kAllBoxes[] = {TextBox::txt_Info1, TextBox::txt_Info2,
                                        TextBox::txt_Info3, TextBox::txt_NbSelV,
                                        TextBox::txt_NbSelH};

class FakeView : public sorvane::form::FormView {
 public:
  // The boxes start with their design texts, as a front end builds them.
  FakeView() {
    for (TextBox box : kAllBoxes) {
      const auto* spec = sorvane::form::FindControl(NameOf(box));
      texts[box] = spec != nullptr ? std::string(spec->caption) : std::string("<missing>");
    }
  }

  // ---- FormView ----
  void CentreOnScreen() override {
    ++centred;
    log.push_back("CentreOnScreen");
  }
  void SetCaption(std::string_view text) override {
    caption = text;
    log.push_back("SetCaption " + caption);
  }
  bool ClaimSingleInstance() override {
    ++claims;
    log.push_back("ClaimSingleInstance");
    return !anotherInstanceRuns;
  }
  void PreviousInstanceActivate() override {
    ++activations;
    log.push_back("PreviousInstanceActivate");
  }
  void Show() override {
    ++shows;
    log.push_back("Show");
  }
  void Close() override {
    ++closes;
    log.push_back("Close");
  }
  void SetText(TextBox box, const std::string& text) override {
    texts[box] = text;
    history[box].push_back(text);
    log.push_back("SetText " + std::string(NameOf(box)) + "=" + text);
  }
  void SetOptionChecked(int group, int index) override {
    if (group >= 1 && group <= 3) checked[group] = index;
    log.push_back("SetOptionChecked " + std::to_string(group) + "," + std::to_string(index));
  }
  void SetBusy(bool on) override {
    busy.push_back(on);
    log.push_back(on ? "SetBusy on" : "SetBusy off");
  }
  void ProcessPendingEvents() override {
    ++pendingEventRounds;
    log.push_back("ProcessPendingEvents");
    if (onProcessPendingEvents) onProcessPendingEvents();
  }
  void SetGridRepaintPace(int ms) override {
    repaintPaces.push_back(ms);
    log.push_back("SetGridRepaintPace " + std::to_string(ms));
  }
  void ShowPopup(Popup popup) override {
    popups.push_back(popup);
    log.push_back("ShowPopup " + std::string(NameOf(popup)));
    if (onShowPopup) onShowPopup(popup);
  }
  void SetMenuItemEnabled(std::string_view name, bool enabled) override {
    menuEnabled[std::string(name)] = enabled;
    log.push_back("SetMenuItemEnabled " + std::string(name) + (enabled ? " on" : " off"));
  }
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    log.push_back("ShowMessage " + text);
  }
  std::string ExecutableFolder() override { return executableFolder; }
  int TwipsPerPixel() override { return twipsPerPixel; }

  // ---- Reading what happened ----
  bool Busy() const { return !busy.empty() && busy.back(); }
  // Position of the first log entry equal to `entry`; -1 when absent.
  int IndexOf(std::string_view entry) const {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i] == entry) return static_cast<int>(i);
    return -1;
  }

  // ---- What the test sets ----
  bool anotherInstanceRuns = false;
  std::string executableFolder = "/opt/Sorvane Tools/bin";  // a blank on purpose
  int twipsPerPixel = 15;
  std::function<void()> onProcessPendingEvents;
  std::function<void(Popup)> onShowPopup;

  // ---- What the form did ----
  std::vector<std::string> log;
  std::map<TextBox, std::string> texts;
  std::map<TextBox, std::vector<std::string>> history;
  std::array<int, 4> checked{0, 0, 0, 0};  // [group]: checked index, 0 for none
  std::vector<bool> busy;
  std::vector<int> repaintPaces;
  std::vector<Popup> popups;
  // The state of each item the form enabled or greyed, by inventory name.
  std::map<std::string, bool> menuEnabled;
  std::vector<std::string> messages;
  std::string caption{sorvane::form::kDesignCaption};
  int centred = 0;
  int claims = 0;
  int activations = 0;
  int shows = 0;
  int closes = 0;
  int pendingEventRounds = 0;
};

}  // namespace form_test
