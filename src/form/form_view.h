// What the form asks of its front end. A front end (the Qt window, the Win32
// window, a test's fake) implements this and nothing else decides: it shows
// what it is told and forwards each user event to the form. Every call comes
// from the GUI thread.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::form {

// The text boxes whose text the form sets.
enum class TextBox { txt_Info1, txt_Info2, txt_Info3, txt_NbSelV, txt_NbSelH };

// The grid's popups: "Header" and "Body".
enum class Popup { MnuPOPH, MnuPOPB };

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
  // Shows `popup` at the mouse pointer; the chosen item runs its handler.
  virtual void ShowPopup(Popup popup) = 0;
  // Enables or greys the menu item `name` (its inventory name) wherever it
  // shows: in the popup and in the menu bar's copy of it. A greyed item
  // cannot be chosen.
  virtual void SetMenuItemEnabled(std::string_view name, bool enabled) = 0;

  // ---- Messages ----
  // Shows `text` (UTF-8, lines separated by "\n") in a modal message box
  // titled with the application's title, with one OK button; returns once
  // the user has closed it.
  virtual void ShowMessage(const std::string& text) = 0;

  // ---- Environment ----
  // The folder that holds the program's executable ("Me").
  virtual std::string ExecutableFolder() = 0;
  // Twips per pixel of the screen the window is on (15 at 96 dots per inch).
  virtual int TwipsPerPixel() = 0;
};

}  // namespace sorvane::form
