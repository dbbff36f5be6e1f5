// frm_Sorvane in Qt: the window of the form. It builds its controls and
// menus from the inventory, shows what the form tells it (FormView), and
// forwards every user event to the form in one line. It holds no rule.
//   app/frm_sorvane.cpp        controls, menus and the wiring of events
//   app/frm_sorvane_view.cpp   what the form asks of the window (FormView)
#pragma once

#include <QHash>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "form/form_view.h"
#include "form/sorvane_form.h"
#include "platform/file_services.h"
#include "platform/launcher.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace sorvane::app {
class FlexGridWidget;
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

  // The widget built for the inventory's control `name` (`index` for an
  // array member), the action of a menu item, the menu `name`; null when
  // there is none.
  QWidget* Control(std::string_view name, int index = 0) const;
  QAction* MenuItem(std::string_view name, int index = 0) const;
  QMenu* Menu(std::string_view name) const;

  // The controls and menus by their names, for code that needs a widget's
  // own type (tests, the screenshot). Bound once the table is built.
  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QGroupBox* Frame3 = nullptr;
  QGroupBox* Frame4 = nullptr;
  std::array<QRadioButton*, 2> Option1{};  // index 1 used
  std::array<QRadioButton*, 2> Option2{};  // index 1 used
  std::array<QRadioButton*, 4> Option3{};  // indexes 1..3 used
  QPushButton* cmd_GO = nullptr;
  QLineEdit* txt_Info1 = nullptr;
  QLineEdit* txt_Info2 = nullptr;
  QLineEdit* txt_Info3 = nullptr;
  QPushButton* cmd_UP = nullptr;
  QPushButton* cmd_DN = nullptr;
  QPushButton* cmd_LT = nullptr;
  QPushButton* cmd_RT = nullptr;
  QPushButton* cmd_HO = nullptr;
  QPushButton* cmd_MAGIC1 = nullptr;
  QPushButton* cmd_MAGIC2 = nullptr;
  QPushButton* cmd_DELETE = nullptr;
  QPushButton* cmd_FLAG = nullptr;
  QPushButton* cmd_UNFLAG = nullptr;
  QPushButton* cmd_ERRORE = nullptr;
  QPushButton* cmd_HOLD = nullptr;
  QPushButton* cmd_RELEASE = nullptr;
  QLineEdit* txt_NbSelV = nullptr;
  QLineEdit* txt_NbSelH = nullptr;
  sorvane::app::FlexGridWidget* MSFlexGrid1 = nullptr;

  QMenu* MnuExplorer1 = nullptr;
  QMenu* MnuEXplorer2 = nullptr;
  QMenu* MnuGrid = nullptr;
  QMenu* MnuPOPH = nullptr;
  QMenu* MnuPOPB = nullptr;
  std::array<QAction*, 8> MnuSExplorer1{};  // indexes 1..7 used
  std::array<QAction*, 8> MnuSExplorer2{};  // indexes 1..7 used
  QAction* MnuPOPHSortX = nullptr;
  QAction* MnuPOPHSortA = nullptr;
  QAction* MnuPOPHSortD = nullptr;
  QAction* MnuPOPBSelectAll = nullptr;
  QAction* MnuPOPBDelete = nullptr;
  QAction* MnuPOPBFlag = nullptr;
  QAction* MnuPOPBUnFlag = nullptr;
  QAction* MnuPOPBMagic1 = nullptr;
  QAction* MnuPOPBMagic2 = nullptr;
  QAction* MnuPOPBMagic3 = nullptr;
  QAction* MnuPOPBErrore = nullptr;
  QAction* MnuPOPBHold = nullptr;
  QAction* MnuPOPBRelease = nullptr;

  // Twips per pixel of this window's screen.
  int TwipsPerPixel() override;

 protected:
  // The form decides whether the window may close now (QueryUnload).
  void closeEvent(QCloseEvent* event) override;

 private:
  // frm_sorvane.cpp
  void CreateControls();
  void CreateMenus();
  void ConnectGrid();
  void BindNames();
  int Pixels(int twips) const;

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
  void ShowPopup(sorvane::form::Popup popup) override;
  std::string ExecutableFolder() override;
  void ShowWhole(QLineEdit* edit);

  static QString Key(std::string_view name, int index);

  SorvaneDeps deps_;
  sorvane::form::SorvaneForm form_;
  QHash<QString, QWidget*> controls_;
  QHash<QString, QAction*> items_;
  QHash<QString, QMenu*> menus_;
  // The instance check of the real program when deps_.instance is null.
  std::unique_ptr<sorvane::app::SingleInstance> ownInstance_;
};
