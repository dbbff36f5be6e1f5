// frm_Sorvane in Qt: the window of the form. It builds its controls and
// menus from the inventory, shows what the form tells it (FormView), and
// forwards every user event to the form in one line. It holds no rule.
//   app/frm_sorvane.cpp        controls, menus and the wiring of events
//   app/frm_sorvane_view.cpp   what the form asks of the window (FormView)
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "form/form_view.h"
#include "form/shortcut.h"
#include "form/sorvane_form.h"
#include "platform/file_services.h"
#include "platform/launcher.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace sorvane::app {
class FlexGridWidget;
class Notifier;
class ShapeWidget;
class SingleInstance;
}

// What the window talks to outside itself; tests replace each piece.
struct SorvaneDeps {
  sorvane::platform::FileServices* files = nullptr;  // null: the real ones
  sorvane::platform::Launcher* launcher = nullptr;   // null: the real one
  // null: a real per-user/per-display instance check on the local socket.
  sorvane::app::SingleInstance* instance = nullptr;
  // Shows `menu` at global position `pos`. Null: QMenu::exec (blocking).
  // Tests record which popup would open instead.
  std::function<void(QMenu* menu, const QPoint& pos)> showPopup;
  // Shows a message of the form. Null: a modal QMessageBox (blocking).
  // Tests record the text instead.
  std::function<void(const QString& text)> showMessage;
  // Asks the form's question (a big Delete). Null: a modal QMessageBox
  // with Yes and No, No the default (blocking). Tests answer instead.
  std::function<bool(const QString& question)> askConfirm;
  // Tells the user of an alert. Null: the desktop's notifications over
  // D-Bus (app/notifier.h).
  sorvane::app::Notifier* notifier = nullptr;
};

class frm_Sorvane : public QMainWindow, public sorvane::form::FormView {
  Q_OBJECT

 public:
  explicit frm_Sorvane(SorvaneDeps deps = {}, QWidget* parent = nullptr);
  ~frm_Sorvane() override;

  // The form's start-up: false when another instance runs (this window is
  // then never shown).
  bool Form_Load() { return form_.Form_Load(); }

  sorvane::form::SorvaneForm& form() { return form_; }
  const sorvane::form::SorvaneForm& form() const { return form_; }
  // The grid's model (what MSFlexGrid1 shows): the form's.
  sorvane::grid::FlexGridModel& Grid() { return form_.MSFlexGrid1; }

  // The Qt key sequence of a menu shortcut read from the inventory's text;
  // empty for a key Qt has no name for.
  static QKeySequence KeySequence(const sorvane::form::Shortcut& shortcut);

  // Twips per pixel of this window's screen.
  int TwipsPerPixel() override;
  // The text's width in the grid's font (FlexGridWidget::TextWidth).
  int GridTextPixels(const std::string& cellBytes) override;

 protected:
  // The form decides whether the window may close now (QueryUnload).
  void closeEvent(QCloseEvent* event) override;
  // The form places the grid and the panes (app/window_place.cpp).
  void resizeEvent(QResizeEvent* event) override;

 private:
  // frm_sorvane.cpp
  void CreateControls();
  void CreateMenus();
  void ConnectGrid();
  void ConnectKeyboard();
  int Pixels(int twips) const;
  // The widget built for the inventory's control `name` (`index` for an
  // array member), the menu `name`; null when there is none. Controls, menus
  // and menu items carry their inventory name as Qt object name ("Option3_2"
  // for Option3(2)): that is how code outside the window finds them.
  QWidget* Control(std::string_view name, int index = 0) const;
  QMenu* Menu(std::string_view name) const;

  // frm_sorvane_view.cpp: FormView on Qt widgets. Start-up, the one instance by
  // the local socket of single_instance.h.
  void CentreOnScreen() override;
  void SetCaption(std::string_view caption) override;
  bool ClaimSingleInstance() override;
  void PreviousInstanceActivate() override;
  // Restores (if minimised), raises and activates the window: the answer to
  // a later start of the program.
  void BringToFront();
  void Show() override;
  // Once a scan a close stopped has returned: a queued close().
  void Close() override;
  // Texts and checks of the line edits and radio buttons.
  void SetText(sorvane::form::TextBox box, const std::string& text) override;
  void SetOptionChecked(int group, int index) override;
  // The scan: the whole window disabled, the override cursor; popups, environment.
  void SetBusy(bool busy) override;
  void ProcessPendingEvents() override;
  void SetGridRepaintPace(int ms) override;
  void ShowPopup(sorvane::form::Popup popup, sorvane::form::PopupPlace place) override;
  // Global pixels within the grid's current cell, where a popup opened by
  // key goes.
  QPoint CurrentCellPoint();
  void SetMenuItemEnabled(std::string_view name, bool enabled) override;
  void ShowMessage(const std::string& text) override;
  bool AskConfirm(const std::string& question) override;
  // The status bar's label "lbl_Status" (accessible name "Status"); the
  // central widget, and so the grid, ends above the bar.
  void CreateStatusLine();
  void SetStatusLine(const std::string& text) override;
  void SetMenuItemText(std::string_view name, const std::string& text) override;
  std::string ExecutableFolder() override;
  void ShowWhole(QLineEdit* edit);
  // A queued call on this window, dropped with it (app/gui_thread.cpp).
  void PostToGuiThread(std::function<void()> task) override;
  // app/shape_pane_view.cpp: the shape pane "pic_Shape", made hidden.
  void CreateShapePane();
  // app/preview_pane.cpp: the preview pane "txt_Preview", made hidden.
  void CreatePreviewPane();
  void ShowPreview(bool shown) override;
  void SetPreviewText(const std::string& text) override;
  // app/story_pane.cpp: the story pane "txt_Story", made hidden, in the
  // preview's place.
  void CreateStoryPane();
  void ShowStory(bool shown) override;
  void SetStoryText(const std::string& text) override;
  void ShowShape(bool shown) override;
  void SetShape(const sorvane::form::QueueShape& shape) override;

  // app/find_bar.cpp: the find bar "fra_Find" with "txt_Find" and
  // "lbl_FindNote", made hidden.
  void CreateFindBar();
  void ShowFindBar(bool shown) override;
  void SetFindText(const std::string& text) override;
  void SetFindNote(const std::string& text, bool isError) override;

  // app/window_place.cpp: the window's place, its client size, the panes'
  // places, the screens.
  // Watch (app/watch_view.cpp): checked items, the watch's timer, the
  // grid's top row.
  void SetMenuItemChecked(std::string_view name, bool checked) override;
  void SetWatchTimer(int ms) override;
  int TopRow() override;
  void SetTopRow(int row) override;
  // Alerts (app/alert_view.cpp): the notification or the window's marks,
  // and the line "lbl_Alert" at the right end of the menu bar.
  void NotifyUser(const std::string& summary, const std::string& body) override;
  void SetAlertLine(const std::string& text) override;
  void PlacePane(sorvane::form::Pane pane, int left, int top, int width, int height) override;
  sorvane::form::WindowPlace GetWindowPlace() override;
  void GetClientSize(int& width, int& height) override;
  void SetWindowPlace(const sorvane::form::WindowPlace& place) override;
  std::vector<sorvane::form::ScreenRect> Screens() override;

  static QString Key(std::string_view name, int index);

  SorvaneDeps deps_;
  sorvane::form::SorvaneForm form_;
  QHash<QString, QWidget*> controls_;
  QHash<QString, QMenu*> menus_;
  sorvane::app::FlexGridWidget* grid_ = nullptr;  // the control MSFlexGrid1
  sorvane::app::ShapeWidget* shape_ = nullptr;   // the pane pic_Shape
  QPlainTextEdit* preview_ = nullptr;             // the pane txt_Preview
  QPlainTextEdit* story_ = nullptr;               // the pane txt_Story
  QWidget* findBar_ = nullptr;     // fra_Find
  QLineEdit* findEdit_ = nullptr;  // txt_Find
  QLabel* findNote_ = nullptr;     // lbl_FindNote
  QPointer<QWidget> focusBeforeBusy_;  // the keys' control when a scan began
  QLabel* statusLine_ = nullptr;   // lbl_Status
  // The instance check of the real program when deps_.instance is null.
  std::unique_ptr<sorvane::app::SingleInstance> ownInstance_;
};
