// A window for the benchmarks that shows nothing: every call of the form's
// view answers at once, so that only the form's own work is timed. A
// benchmark that wants to see a call overrides it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_view.h"

namespace bench {

class QuietView : public sorvane::form::FormView {
 public:
  // Nothing is drawn: each call below has no window to act on.
  void CentreOnScreen() override {}
  void SetCaption(std::string_view) override {}
  // The only instance: a benchmark runs beside no window.
  bool ClaimSingleInstance() override { return true; }
  void PreviousInstanceActivate() override {}
  void Show() override {}
  void Close() override {}
  void SetText(sorvane::form::TextBox, const std::string&) override {}
  void SetOptionChecked(int, int) override {}
  void SetBusy(bool) override {}
  void ProcessPendingEvents() override {}
  void SetGridRepaintPace(int) override {}
  void ShowPopup(sorvane::form::Popup, sorvane::form::PopupPlace) override {}
  void SetMenuItemEnabled(std::string_view, bool) override {}
  void ShowMessage(const std::string&) override {}
  bool AskConfirm(const std::string&) override { return true; }
  void SetStatusLine(const std::string&) override {}
  void SetMenuItemText(std::string_view, const std::string&) override {}
  void PlacePane(sorvane::form::Pane, int, int, int, int) override {}
  void ShowFindBar(bool) override {}
  void SetFindText(const std::string&) override {}
  void SetFindNote(const std::string&, bool) override {}
  void ShowPreview(bool) override {}
  void SetPreviewText(const std::string&) override {}
  void ShowStory(bool) override {}
  void SetStoryText(const std::string&) override {}
  void NotifyUser(const std::string&, const std::string&) override {}
  void SetAlertLine(const std::string&) override {}
  void ShowShape(bool) override {}
  void SetShape(const sorvane::form::QueueShape&) override {}
  void SetMenuItemChecked(std::string_view, bool) override {}
  // A grid that is never scrolled: its first data row stays at the top.
  int TopRow() override { return 1; }
  void SetTopRow(int) override {}
  // No event loop runs the tasks: the benchmarks time what the form does
  // on its own thread, and a task posted is dropped as by a closed window.
  void PostToGuiThread(std::function<void()>) override {}
  // The benchmark calls the tick itself, on its own pace.
  void SetWatchTimer(int) override {}
  // No window: no place, no client area, no screen to put a place on.
  sorvane::form::WindowPlace GetWindowPlace() override { return {}; }
  void GetClientSize(int& width, int& height) override { width = height = 0; }
  void SetWindowPlace(const sorvane::form::WindowPlace&) override {}
  std::vector<sorvane::form::ScreenRect> Screens() override { return {}; }
  std::string ExecutableFolder() override { return "/"; }
  int TwipsPerPixel() override { return 15; }
  int GridTextPixels(const std::string& cellBytes) override {
    return static_cast<int>(cellBytes.size()) * 7;
  }
};

}  // namespace bench
