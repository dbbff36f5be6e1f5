// What the form asks of its front end. A front end (the Qt window, the Win32
// window, a test's fake) implements this and nothing else decides: it shows
// what it is told and forwards each user event to the form. Every call comes
// from the GUI thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::form {

// The text boxes whose text the form sets.
enum class TextBox { txt_Info1, txt_Info2, txt_Info3, txt_NbSelV, txt_NbSelH };

// The grid's popups: "Header" and "Body".
enum class Popup { MnuPOPH, MnuPOPB };

// Where a popup opens: at the mouse pointer (a click), or over the grid's
// current cell with its first item highlighted (the Menu key, Shift+F10),
// since the pointer may be anywhere then.
enum class PopupPlace { kPointer, kCurrentCell };

// The parts of the window the form places when the window's size changes.
// The find bar holds the field txt_Find and the note beside it. The story
// shares the preview's place: one of the two shows at a time.
enum class Pane { kGrid, kFindBar, kPreview, kShape, kStory };

struct QueueShape;  // form/queue_shape.h

// The window's outer place and size in screen pixels, and whether it is
// maximised (then the place is the one it is restored to).
struct WindowPlace {
  int left = 0, top = 0, width = 0, height = 0;
  bool maximised = false;
};

// One screen's rectangle in the same pixels.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

class FormView {
 public:
  virtual ~FormView() = default;

  // ---- Start-up ----
  // Left = (screen width - window width) / 2, top likewise.
  virtual void CentreOnScreen() = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  // Claims the one instance per desktop. False when another instance runs.
  virtual bool ClaimSingleInstance() = 0;
  // Renames this instance away from the title and brings the running
  // instance's window to the front (restored if minimised). Reports nothing.
  virtual void PreviousInstanceActivate() = 0;
  virtual void Show() = 0;
  // Closes the window as its close box would, once the event loop runs
  // again. The form calls it after a scan that a close request stopped has
  // returned; the window then asks QueryUnload again and gets true.
  virtual void Close() = 0;

  // ---- Controls ----
  virtual void SetText(TextBox box, const std::string& text) = 0;
  // Checks Option<group>(index) and clears the other buttons of its array.
  virtual void SetOptionChecked(int group, int index) = 0;

  // ---- The scan ----
  // On: hourglass pointer and a window that ignores input (painting and
  // activation go on). Off: default pointer, input accepted again.
  virtual void SetBusy(bool busy) = 0;
  // Lets pending window events run once.
  virtual void ProcessPendingEvents() = 0;
  // Repaints of the grid at most once per `ms` milliseconds; 0: at once.
  virtual void SetGridRepaintPace(int ms) = 0;

  // ---- Popups ----
  // Shows `popup` at `place`; the chosen item runs its handler.
  virtual void ShowPopup(Popup popup, PopupPlace place) = 0;
  // Enables or greys the menu item `name` (its inventory name) wherever it
  // shows: in the popup and in the menu bar's copy of it. A greyed item
  // cannot be chosen.
  virtual void SetMenuItemEnabled(std::string_view name, bool enabled) = 0;

  // ---- Messages ----
  // Shows `text` (UTF-8, lines separated by "\n") in a modal message box
  // titled with the application's title, with one OK button; returns once
  // the user has closed it.
  virtual void ShowMessage(const std::string& text) = 0;
  // Asks `question` (UTF-8) in a modal box titled as ShowMessage's, with
  // Yes and No buttons, No the default; true only for Yes.
  virtual bool AskConfirm(const std::string& question) = 0;
  // The one line at the window's foot (accessible name "Status") saying
  // what the last command did; "" empties it. The grid stays above it.
  virtual void SetStatusLine(const std::string& text) = 0;
  // Sets the caption of the menu item `name` wherever it shows (in the
  // popup and in the menu bar's copy); its shortcut still shows beside it.
  virtual void SetMenuItemText(std::string_view name, const std::string& text) = 0;

  // ---- Panes beside the form's controls ----
  // Moves and sizes `pane`, in pixels of the window's client area; a width
  // or height of 0 hides it.
  virtual void PlacePane(Pane pane, int left, int top, int width, int height) = 0;
  // Shows or hides the find bar. Shown: the keyboard focus goes into
  // txt_Find. Hidden: back to the grid.
  virtual void ShowFindBar(bool shown) = 0;
  // Puts `text` into txt_Find as if typed: the view then forwards the
  // change (SorvaneForm::txt_Find_Change) as for a key press.
  virtual void SetFindText(const std::string& text) = 0;
  // The note beside txt_Find: how many jobs are shown of how many, or why
  // the text cannot be used (`isError`, drawn so that it stands out).
  virtual void SetFindNote(const std::string& text, bool isError) = 0;
  // Shows or hides the preview pane; its text (UTF-8, "\n" lines).
  virtual void ShowPreview(bool shown) = 0;
  virtual void SetPreviewText(const std::string& text) = 0;
  // Shows or hides the story pane (accessible name "Story"); its text
  // (UTF-8, "\n" lines).
  virtual void ShowStory(bool shown) = 0;
  virtual void SetStoryText(const std::string& text) = 0;
  // Shows or hides the queue's shape; its content.
  virtual void ShowShape(bool shown) = 0;
  virtual void SetShape(const QueueShape& shape) = 0;
  // Checks or clears the menu item `name` wherever it shows.
  virtual void SetMenuItemChecked(std::string_view name, bool checked) = 0;

  // The first data row shown at the top of the grid's scrolled area; the
  // grid scrolls so that `row` is at the top (as far as it can go).
  virtual int TopRow() = 0;
  virtual void SetTopRow(int row) = 0;

  // ---- Threads and timers ----
  // Runs `task` on the GUI thread soon, after the events already queued;
  // may be called from any thread. A task posted after the window is gone
  // is dropped, never run.
  virtual void PostToGuiThread(std::function<void()> task) = 0;
  // Ticks the watch every `ms` milliseconds (SorvaneForm::tmr_Watch_Timer
  // on the GUI thread); 0 stops it.
  virtual void SetWatchTimer(int ms) = 0;

  // ---- Alerts (form/alert.h) ----
  // Tells the user, outside the window, that an alert came on: a desktop
  // notification where the desktop has one, else the window's title and
  // its taskbar entry. Called once per alert coming on.
  virtual void NotifyUser(const std::string& summary, const std::string& body) = 0;
  // The window's line of the alerts that hold, since when; "" hides it.
  virtual void SetAlertLine(const std::string& text) = 0;

  // ---- The window's place ----
  // The window's place now; the width and height of its client area.
  virtual WindowPlace GetWindowPlace() = 0;
  virtual void GetClientSize(int& width, int& height) = 0;
  // Moves and sizes the window (restored place; then maximised if asked).
  // The form asks only for a place that shows on a screen (OnAScreen).
  virtual void SetWindowPlace(const WindowPlace& place) = 0;
  // The screens there are now, in the pixels of WindowPlace.
  virtual std::vector<ScreenRect> Screens() = 0;

  // ---- Environment ----
  // The folder that holds the program's executable ("Me").
  virtual std::string ExecutableFolder() = 0;
  // Twips per pixel of the screen the window is on (15 at 96 dots per inch).
  virtual int TwipsPerPixel() = 0;
  // The width in pixels of the cell text `cellBytes` in the grid's font, as
  // the grid paints it (0 when the grid cannot measure yet).
  virtual int GridTextPixels(const std::string& cellBytes) = 0;
};

}  // namespace sorvane::form
