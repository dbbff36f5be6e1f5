// frm_Sorvane, the one window: controls, menus, form state and every handler.
// Handlers are defined in the file of their concern:
//   app/frm_sorvane.cpp          controls, menus, icons (the inventory)
//   app/startup.cpp              Form_Load, option handlers, cmd_GO, LoadQueue
//   app/grid_interaction.cpp     MSFlexGrid1_Mouse*, _DblClick, _KeyUp
//   app/sorting_navigation.cpp   MnuPOPHSort*, Select All, cmd_UP.. cmd_HO
//   app/explorer_menus.cpp       MnuSExplorer1_Click, MnuSExplorer2_Click
//   ops/flag_buttons_handlers.cpp    Flag, UnFlag, the eight command buttons
//   ops/delete_move_handlers.cpp     Delete, Errore, Hold, Release
//   ops/content_viewing_handlers.cpp Magic1, Magic2, Magic3
#pragma once

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "grid/flex_grid_model.h"
#include "ops/queue_ops.h"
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

class frm_Sorvane : public QMainWindow {
  Q_OBJECT

 public:
  explicit frm_Sorvane(SorvaneDeps deps = {}, QWidget* parent = nullptr);
  ~frm_Sorvane() override;

  // ---- Start-up and folder selection -------------------------------------
  // Centres and titles the window; when another instance runs, activates it
  // and returns false without ever showing this window. Otherwise selects the
  // first option of each group, shows the window, runs the first scan and
  // sets FormLoaded; returns true.
  bool Form_Load();
  void Option1_Click(std::int16_t Index);
  void Option2_Click(std::int16_t Index);
  void Option3_Click(std::int16_t Index);
  void cmd_GO_Click();

  // ---- Scan and grid layout ----------------------------------------------
  // Never nests: a request that arrives during a scan is dropped.
  void LoadQueue();
  void SetupGrid();
  void MSFlexGrid1_SelChange();
  bool Scanning() const { return scanning_; }

  // ---- Grid interaction ---------------------------------------------------
  void MSFlexGrid1_MouseDown(int Button, int Shift, int x, int y);
  void MSFlexGrid1_MouseUp(int Button, int Shift, int x, int y);
  void MSFlexGrid1_MouseMove(int Button, int Shift, int x, int y);
  void MSFlexGrid1_DblClick();
  void MSFlexGrid1_KeyUp(int KeyCode, int Shift);

  // ---- Sorting and navigation ---------------------------------------------
  void MnuPOPHSortX_Click();
  void MnuPOPHSortA_Click();
  void MnuPOPHSortD_Click();
  void MnuPOPBSelectAll_Click();
  void cmd_UP_Click();
  void cmd_DN_Click();
  void cmd_LT_Click();
  void cmd_RT_Click();
  void cmd_HO_Click();

  // ---- Explorer menus -----------------------------------------------------
  void MnuSExplorer1_Click(std::int16_t Index);
  void MnuSExplorer2_Click(std::int16_t Index);

  // ---- Queue operations ---------------------------------------------------
  void MnuPOPBFlag_Click();
  void MnuPOPBUnFlag_Click();
  void MnuPOPBDelete_Click();
  void MnuPOPBErrore_Click();
  void MnuPOPBHold_Click();
  void MnuPOPBRelease_Click();
  void MnuPOPBMagic1_Click();
  void MnuPOPBMagic2_Click();
  void MnuPOPBMagic3_Click();
  void cmd_MAGIC1_Click();
  void cmd_MAGIC2_Click();
  void cmd_DELETE_Click();
  void cmd_FLAG_Click();
  void cmd_UNFLAG_Click();
  void cmd_ERRORE_Click();
  void cmd_HOLD_Click();
  void cmd_RELEASE_Click();

  // ---- Form state ---------------------------------------------------------
  std::string RootFolder;
  std::string QueueSubfolder;
  std::string SpecialSubfolder;
  std::string QueueFolder;
  std::string FilePattern;
  bool FormLoaded = false;

  // The picture handle of the window's icon in the grid (the flag).
  static constexpr sorvane::grid::PictureHandle kIconPicture = 1;

  // ---- Controls (named as in the inventory) -------------------------------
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

  // Menus: the bar's "Explorer1", "Explorer2", "Grid"; "Header" and "Body"
  // are submenus of "Grid" and also the grid's popups.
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

  // The grid's model (what MSFlexGrid1 shows).
  sorvane::grid::FlexGridModel& Grid();

  // Window pixels for a length in twips at this screen's twips per pixel.
  int TwipsPerPixel() const;

 protected:
  // A scan keeps the whole window disabled, its close button included: the
  // window stays open until the scan ends.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();   // frm_sorvane.cpp
  void CreateMenus();      // frm_sorvane.cpp
  void ConnectHandlers();  // frm_sorvane.cpp
  // A length in twips as window pixels.
  int Pixels(int twips) const;
  // Places `w` at a position in twips within its parent.
  void Place(QWidget* w, int left, int top, int width, int height) const;

  // startup.cpp
  void CentreOnScreen();
  // Restores (if minimised), raises and activates the window: the answer to
  // a later start of the program.
  void BringToFront();
  // Recomposes QueueFolder and rescans once the form is loaded.
  void FolderChanged();
  // Puts the option buttons back on the selection QueueFolder was built
  // from (a click that arrives during a scan is dropped).
  void ShowSelectedOptions();
  void ShowPopup(QMenu* menu);
  sorvane::ops::Folders CurrentFolders() const;
  sorvane::platform::FileServices& Files();
  sorvane::platform::Launcher& Launch();

  // Per-job and per-row procedures of the operations.
  void DeleteJobFiles(int row);
  void MoveJobToErrors(int row);
  void MoveJobToWait(int row);
  void MoveJobToQueue(int row);
  void EditDataFile(int row);
  void EditDataAndControlFiles(int row);
  void EditQifFiles(int row);
  void ClearSortMarks();

  SorvaneDeps deps_;
  bool scanning_ = false;
  // The instance check of the real program when deps_.instance is null.
  std::unique_ptr<sorvane::app::SingleInstance> ownInstance_;
  // Indexes of the selected option buttons (0: none yet).
  std::int16_t selected1_ = 0;
  std::int16_t selected2_ = 0;
  std::int16_t selected3_ = 0;
};
