// A front end for the form that shows nothing and records everything: the
// calls in order, the text of each box, the checked option of each group,
// the busy and repaint-pace sequences, the popups shown, the closes asked,
// the menu items enabled or greyed, the messages shown. Tests answer the
// single-instance claim, set the executable folder and twips per pixel, and
// may run code inside ProcessPendingEvents (a click arriving during a scan)
// and inside ShowPopup (the item the user then chooses).
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "form/control_inventory.h"
#include "form/form_view.h"
#include "form/queue_shape.h"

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
  void ShowPopup(Popup popup, sorvane::form::PopupPlace place) override {
    popups.push_back(popup);
    popupPlaces.push_back(place);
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
  // Confirmations: logged, answered with `confirmAnswer`. The status line
  // and item texts are recorded, not logged.
  bool AskConfirm(const std::string& question) override {
    confirms.push_back(question);
    log.push_back("AskConfirm " + question);
    return confirmAnswer;
  }
  void SetStatusLine(const std::string& text) override {
    statusLine = text;
    statusLines.push_back(text);
  }
  void SetMenuItemText(std::string_view name, const std::string& text) override {
    menuTexts[std::string(name)] = text;
  }
  std::string ExecutableFolder() override { return executableFolder; }
  int TwipsPerPixel() override { return twipsPerPixel; }
  // A fixed-pitch font: every byte gridCharPixels wide.
  int GridTextPixels(const std::string& cellBytes) override {
    return static_cast<int>(cellBytes.size()) * gridCharPixels;
  }
  // Checked items are recorded, not logged.
  void SetMenuItemChecked(std::string_view name, bool checked) override {
    menuChecked[std::string(name)] = checked;
  }
  void SetWatchTimer(int ms) override {
    watchTimers.push_back(ms);
    log.push_back("SetWatchTimer " + std::to_string(ms));
  }
  // The find bar: logged; SetFindText runs onFindText as a typed change.
  void ShowFindBar(bool shown) override {
    findShown = shown;
    log.push_back(shown ? "ShowFindBar on" : "ShowFindBar off");
  }
  void SetFindText(const std::string& text) override {
    log.push_back("SetFindText " + text);
    if (onFindText) onFindText(text);
  }
  void SetFindNote(const std::string& text, bool isError) override {
    findNote = text;
    findNoteIsError = isError;
    log.push_back("SetFindNote " + text + (isError ? " (error)" : ""));
  }
  int TopRow() override { return topRow; }
  void SetTopRow(int row) override { topRow = row; }
  void ShowPreview(bool shown) override {
    previewShown = shown;
    log.push_back(shown ? "ShowPreview on" : "ShowPreview off");
  }
  void SetPreviewText(const std::string& text) override { previewTexts.push_back(text); }
  void ShowStory(bool shown) override {
    storyShown = shown;
    log.push_back(shown ? "ShowStory on" : "ShowStory off");
  }
  void SetStoryText(const std::string& text) override { storyTexts.push_back(text); }
  void ShowShape(bool shown) override {
    shapeShown = shown;
    log.push_back(shown ? "ShowShape on" : "ShowShape off");
  }
  void SetShape(const sorvane::form::QueueShape& given) override {
    shape = given;
    ++shapesSet;
  }
  // Any thread may post: the tasks are kept, not run, until RunPosted.
  void PostToGuiThread(std::function<void()> task) override {
    {
      std::lock_guard<std::mutex> lock(postMutex_);
      posted_.push_back(std::move(task));
      ++postedInAll_;
    }
    postedMore_.notify_all();
  }
  // Alerts: each notice and line, logged.
  void NotifyUser(const std::string& summary, const std::string& body) override {
    notices.push_back({summary, body});
    log.push_back("NotifyUser " + summary + " | " + body);
  }
  void SetAlertLine(const std::string& text) override {
    alertLine = text;
    log.push_back("SetAlertLine " + text);
  }
  // The window's place and its panes (not logged but SetWindowPlace: the
  // panes are placed on every resize).
  void PlacePane(sorvane::form::Pane pane, int left, int top, int width, int height) override {
    panes[pane] = {left, top, width, height};
  }
  sorvane::form::WindowPlace GetWindowPlace() override { return windowPlace; }
  void GetClientSize(int& width, int& height) override {
    width = clientWidth;
    height = clientHeight;
  }
  void SetWindowPlace(const sorvane::form::WindowPlace& place) override {
    windowPlace = place;
    ++placesSet;
    log.push_back("SetWindowPlace");
  }
  std::vector<sorvane::form::ScreenRect> Screens() override { return screens; }

  // ---- Reading what happened ----
  bool Busy() const { return !busy.empty() && busy.back(); }
  // Position of the first log entry equal to `entry`; -1 when absent.
  int IndexOf(std::string_view entry) const {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i] == entry) return static_cast<int>(i);
    return -1;
  }

  // Runs the tasks posted until now on the calling thread, in order; how
  // many ran.
  int RunPosted() {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(postMutex_);
      tasks.swap(posted_);
    }
    for (auto& task : tasks) task();
    return static_cast<int>(tasks.size());
  }
  // Waits until `count` tasks have been posted since the view was made;
  // false when `timeout` passed first.
  bool WaitPosted(int count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(postMutex_);
    return postedMore_.wait_for(lock, timeout, [&] { return postedInAll_ >= count; });
  }
  // How many tasks have been posted since the view was made.
  int PostedInAll() {
    std::lock_guard<std::mutex> lock(postMutex_);
    return postedInAll_;
  }
  // The preview's last text; "" when none was set.
  std::string PreviewText() const { return previewTexts.empty() ? "" : previewTexts.back(); }
  std::string StoryText() const { return storyTexts.empty() ? "" : storyTexts.back(); }

  // ---- What the test sets ----
  bool anotherInstanceRuns = false;
  std::string executableFolder = "/opt/Sorvane Tools/bin";  // a blank on purpose
  int twipsPerPixel = 15;
  int gridCharPixels = 7;  // Courier New at 8.25 points, 96 dots per inch
  int clientWidth = 0;  // pixels; 0 until a test sizes the window
  int clientHeight = 0;
  sorvane::form::WindowPlace windowPlace;  // also what SetWindowPlace set last
  // The screens the window is said to have: one of 1920 x 1080 at 0, 0.
  std::vector<sorvane::form::ScreenRect> screens{{0, 0, 1920, 1080}};
  std::function<void()> onProcessPendingEvents;
  std::function<void(Popup)> onShowPopup;
  bool confirmAnswer = true;  // the answer to every AskConfirm
  std::function<void(const std::string&)> onFindText;  // e.g. the form's txt_Find_Change

  // ---- What the form did ----
  std::vector<std::string> log;
  std::map<TextBox, std::string> texts;
  std::map<TextBox, std::vector<std::string>> history;
  std::array<int, 4> checked{0, 0, 0, 0};  // [group]: checked index, 0 for none
  std::vector<bool> busy;
  std::vector<int> repaintPaces;
  std::vector<Popup> popups;
  std::vector<sorvane::form::PopupPlace> popupPlaces;  // one per popup
  // The state of each item the form enabled or greyed, by inventory name.
  std::map<std::string, bool> menuEnabled;
  std::vector<std::string> messages;
  std::vector<std::string> confirms;     // each AskConfirm's question
  std::string statusLine;                // the last SetStatusLine
  std::vector<std::string> statusLines;  // each SetStatusLine in order
  std::map<std::string, std::string> menuTexts;  // the last SetMenuItemText, by name
  std::map<std::string, bool> menuChecked;  // by inventory name
  std::vector<int> watchTimers;             // each SetWatchTimer, in order
  int topRow = 1;                           // the grid's top row, as scrolled
  std::string caption{sorvane::form::kDesignCaption};
  int centred = 0;
  int claims = 0;
  int activations = 0;
  int shows = 0;
  int closes = 0;
  int pendingEventRounds = 0;
  bool findShown = false;
  std::string findNote;  // the last SetFindNote
  bool findNoteIsError = false;
  bool previewShown = false;
  std::vector<std::string> previewTexts;  // each SetPreviewText in order
  bool storyShown = false;
  std::vector<std::string> storyTexts;  // each SetStoryText in order
  bool shapeShown = false;
  sorvane::form::QueueShape shape;  // the last SetShape
  int shapesSet = 0;
  // Each pane's last place: left, top, width, height in pixels.
  std::map<sorvane::form::Pane, std::array<int, 4>> panes;
  int placesSet = 0;
  std::vector<std::array<std::string, 2>> notices;  // summary, body
  std::string alertLine;                            // the last SetAlertLine

 private:
  // Tasks posted (from any thread) and not yet run.
  std::mutex postMutex_;
  std::condition_variable postedMore_;
  std::vector<std::function<void()>> posted_;  // under postMutex_
  int postedInAll_ = 0;                        // under postMutex_
};

}  // namespace form_test
