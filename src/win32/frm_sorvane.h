// frm_Sorvane on Win32: the window of the form, on the plain Win32 API and
// common controls. It builds its controls and menus from the inventory,
// shows what the form tells it (FormView), and forwards every user event to
// the form in one call. It holds no rule.
//   win32/frm_sorvane.cpp        controls, menus, the window procedure
//   win32/frm_sorvane_view.cpp   what the form asks of the window (FormView)
//   win32/frame_box.cpp          the frames
//   win32/flex_grid_widget.cpp   MSFlexGrid1
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/control_inventory.h"
#include "form/form_view.h"
#include "form/sorvane_form.h"
#include "grid/contrast.h"
#include "platform/file_services.h"
#include "platform/launcher.h"
#include "win32/find_bar.h"
#include "win32/flex_grid_widget.h"
#include "win32/frame_box.h"
#include "win32/gui_tasks.h"
#include "win32/scoped_win.h"
#include "win32/shape_widget.h"
#include "win32/wnd.h"

namespace sorvane::win32 {

// What the window talks to outside itself; tests replace each piece.
struct SorvaneDeps {
  platform::FileServices* files = nullptr;  // null: the real ones
  platform::Launcher* launcher = nullptr;   // null: the real one
  // The named mutex that marks the one instance per session; tests give
  // each window a name of its own.
  std::wstring instanceName = L"Local\\Sorvane.frm_Sorvane";
  // Shows the popup `menu` at `at` (screen pixels) and returns the chosen
  // command id (0: none). Null: TrackPopupMenu. Tests record instead.
  std::function<UINT(HMENU menu, POINT at)> showPopup;
  // Shows a message of the form. Null: a modal MessageBoxW (blocking).
  // Tests record the text instead.
  std::function<void(const std::wstring& text)> showMessage;
  // Asks the form's question (a big Delete). Null: a modal MessageBoxW
  // with Yes and No, No the default (blocking). Tests answer instead.
  std::function<bool(const std::wstring& question)> askConfirm;
  // Closing the window ends the message loop (Run). Tests that make many
  // windows in one thread turn it off.
  bool quitOnClose = true;
  // Tells the user of an alert; false when it could not. Null: a balloon
  // of the window's notification-area icon (Shell_NotifyIconW).
  std::function<bool(const std::wstring& title, const std::wstring& text)> notify;
};

class frm_Sorvane : public Wnd, public form::FormView {
 public:
  // The registered window class; a second start finds the first by it.
  static constexpr wchar_t kClassName[] = L"SorvaneFrmSorvane";
  // The id of tmr_Watch among the window's timers (WM_TIMER's wParam).
  static constexpr UINT_PTR kWatchTimerId = 0x5741;
  // The alert line's item in the menu bar (no command has this id), and
  // the window's icon in the notification area.
  static constexpr UINT kAlertLineId = 0x414C;
  static constexpr UINT kAlertIconId = 1;

  // Creates the window, hidden, with all its controls and menus.
  explicit frm_Sorvane(HINSTANCE instance, SorvaneDeps deps = {});
  ~frm_Sorvane() override;

  // The form's start-up: false when another instance runs (this window is
  // then never shown).
  bool Form_Load() { return form_.Form_Load(); }

  form::SorvaneForm& form() { return form_; }
  HACCEL Accelerators() const { return accelerators_.Get(); }

  // The window of the inventory's control `name` (`index` for an array
  // member), the command id of a menu item, a menu; null / 0 when none.
  HWND Control(std::string_view name, int index = 0) const;
  UINT MenuItem(std::string_view name, int index = 0) const;
  HMENU Menu(std::string_view name) const;
  FlexGridWidget& MSFlexGrid1() { return *grid_; }
  // The window of `pane`; null when it has none (yet).
  HWND Pane(form::Pane pane) const;
  // The status bar "lbl_Status" at the window's foot.
  HWND StatusLine() const { return statusLine_; }
  // The shape pane "pic_Shape" (win32/shape_pane_view.cpp).
  ShapeWidget& Shape() { return *shape_; }
  // The find bar "fra_Find" (win32/find_bar.cpp).
  FindBarWidget& FindBar() { return *findBar_; }

  // Runs the message loop until the window is closed; the exit code.
  int Run();

  // The dots per inch of the monitor the window is on; follows the window
  // to another monitor (WM_DPICHANGED). Every twip becomes pixels at it.
  int Dpi() const { return dpi_; }

  // Twips per pixel as the form lays out its grid columns: 15, the screen a
  // program that knows nothing of DPI sees, whose layout Windows enlarges
  // as a whole. The window enlarges it the same way, sharply (Dpi), so the
  // columns keep their proportion to the text at any DPI.
  int TwipsPerPixel() override;
  // The text's width in the grid's font, in those same 96-DPI pixels.
  int GridTextPixels(const std::string& cellBytes) override;

 protected:
  bool OnCommand(int id, int code, HWND control) override;
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
  HBRUSH OnControlColour(HDC dc, HWND control) override;
  bool OnDpiChanged(int dpi, const RECT& suggested) override;
  bool OnSetCursor() override;
  bool OnClose() override;
  // win32/window_place.cpp: the form places the grid and the panes.
  bool OnSize(UINT type, int width, int height) override;
  bool OnDestroy() override;
  // win32/watch_view.cpp: tmr_Watch ticks the form.
  bool OnTimer(UINT_PTR id) override;

 private:
  // One control of the inventory as built: its window, its command id (the
  // position in Controls() past kFirstControlId) and, for a text box
  // showing a count too wide for the dialog font, the smaller font.
  struct BuiltControl {
    const form::ControlSpec* spec;
    HWND hwnd;
    double fittedPoints;  // form::kDialogFontPoints: the dialog font
    OwnedFont fittedFont;
  };
  // One node of the menu tree as built: a menu (its handle) or an item (its
  // command id, the position in menuNodes_ past kFirstCommandId).
  struct BuiltMenu {
    const form::MenuSpec* spec;
    HMENU menu;  // null for an item
  };

  // frm_sorvane.cpp
  void CreateControls();
  HWND CreateControl(const form::ControlSpec& c, HWND parent, int id);
  void ConnectGrid();
  void ChainTabOrder();
  void CreateMenus();
  HMENU BuildMenu(const form::MenuSpec& spec, bool popup);
  void CreateAccelerators();
  void AddToolTip(HWND control, std::string_view text);
  // Twips as pixels of the window's monitor.
  int Pixels(int twips);
  int PixelTwips() const;
  // The dialog font at `points` for a screen of `dpi` dots per inch.
  static HFONT DialogFont(double points, int dpi);
  void RunCommand(UINT id);
  HBRUSH BrushOf(const form::Rgb& colour);
  HBRUSH BrushOf(grid::Colour c) { return BrushOf(form::Rgb{c.r, c.g, c.b}); }
  // The built control of `name`, of window `hwnd`, of command id `id`;
  // null when there is none.
  const BuiltControl* Find(std::string_view name, int index) const;
  BuiltControl* Find(HWND hwnd);
  const BuiltControl* FindById(int id) const;

  // frm_sorvane_view.cpp: FormView on window handles. Start-up, the one instance by
  // a named mutex.
  void CentreOnScreen() override;
  void SetCaption(std::string_view caption) override;
  bool ClaimSingleInstance() override;
  void PreviousInstanceActivate() override;
  void Show() override;
  // Once a scan a close stopped has returned: a posted WM_CLOSE.
  void Close() override;
  // Texts and checks of the edit and button controls.
  void SetText(form::TextBox box, const std::string& text) override;
  void SetOptionChecked(int group, int index) override;
  // The scan: controls and menus disabled, the close box kept; popups, environment.
  void SetBusy(bool busy) override;
  void ProcessPendingEvents() override;
  void SetGridRepaintPace(int ms) override;
  void ShowPopup(form::Popup popup, form::PopupPlace place) override;
  // Screen pixels within the grid's current cell, where a popup opened by
  // key goes.
  POINT CurrentCellPoint();
  void SetMenuItemEnabled(std::string_view name, bool enabled) override;
  void ShowMessage(const std::string& text) override;
  bool AskConfirm(const std::string& question) override;
  // The status bar (STATUSCLASSNAMEW, one part); the client size the form
  // lays out ends above it.
  void CreateStatusLine();
  int StatusLineHeight() const;
  void SetStatusLine(const std::string& text) override;
  void SetMenuItemText(std::string_view name, const std::string& text) override;
  std::string ExecutableFolder() override;
  void ShowWhole(BuiltControl& edit);
  // Queued for the window's thread; dropped from WM_DESTROY on (gui_tasks.cpp).
  void PostToGuiThread(std::function<void()> task) override;
  // win32/shape_pane_view.cpp: the shape pane, made hidden.
  void CreateShapePane();
  // win32/preview_pane.cpp: the preview pane "txt_Preview", made hidden.
  void CreatePreviewPane();
  void ShowPreview(bool shown) override;
  void SetPreviewText(const std::string& text) override;
  // win32/story_pane.cpp: the story pane "txt_Story", made hidden, in the
  // preview's place.
  void CreateStoryPane();
  void ShowStory(bool shown) override;
  void SetStoryText(const std::string& text) override;
  void ShowShape(bool shown) override;
  void SetShape(const form::QueueShape& shape) override;

  // win32/find_bar.cpp: the find bar, made hidden.
  void CreateFindBar();
  void ShowFindBar(bool shown) override;
  void SetFindText(const std::string& text) override;
  void SetFindNote(const std::string& text, bool isError) override;

  // win32/window_place.cpp: the window's place, its client size, the
  // panes' places, the monitors.
  // Watch (win32/watch_view.cpp): checked items, the watch's timer, the
  // grid's top row.
  void SetMenuItemChecked(std::string_view name, bool checked) override;
  void SetWatchTimer(int ms) override;
  int TopRow() override;
  void SetTopRow(int row) override;
  // win32/alert_view.cpp: the balloon (or the flash), the menu bar's line.
  void NotifyUser(const std::string& summary, const std::string& body) override;
  void SetAlertLine(const std::string& text) override;
  bool ShowBalloon(const std::wstring& title, const std::wstring& text);
  // At WM_DESTROY: the icon leaves the notification area with the window.
  void RemoveAlertIcon();
  void PlacePane(form::Pane pane, int left, int top, int width, int height) override;
  form::WindowPlace GetWindowPlace() override;
  void GetClientSize(int& width, int& height) override;
  void SetWindowPlace(const form::WindowPlace& place) override;
  std::vector<form::ScreenRect> Screens() override;

  HINSTANCE instance_;
  SorvaneDeps deps_;
  // Before the form: its threads, joined as it goes, may still post.
  GuiTasks guiTasks_{instance_};
  form::SorvaneForm form_;
  // Brushes, fonts and icons first: the windows below use them until they go.
  std::map<std::uint32_t, OwnedBrush> brushes_;
  // High contrast (form/high_contrast.h): the controls in `colours_`, the
  // system's, rather than the design's; chosen as the controls are built.
  bool highContrast_ = false;
  grid::GridPalette colours_{};
  OwnedFont font_;
  OwnedIcon bigIcon_;
  OwnedIcon smallIcon_;
  // In the order of form::Controls(); the fitted fonts in them outlive the
  // windows only because every control is destroyed with the main window,
  // before this object's members go (see the destructor).
  std::vector<BuiltControl> controls_;
  std::vector<BuiltMenu> menuNodes_;
  std::vector<std::unique_ptr<FrameBox>> frames_;
  std::unique_ptr<FlexGridWidget> grid_;
  std::unique_ptr<ShapeWidget> shape_;
  std::unique_ptr<FindBarWidget> findBar_;
  HWND preview_ = nullptr;  // the pane txt_Preview: destroyed with the window
  HWND story_ = nullptr;    // the pane txt_Story: destroyed with the window
  HWND statusLine_ = nullptr;  // the status bar: destroyed with the window
  std::map<form::Pane, HWND> panes_;  // the panes' windows, by pane
  OwnedWindow toolTip_;
  HMENU menuBar_ = nullptr;  // the window's: destroyed with it
  bool alertIcon_ = false;   // the notification-area icon is there
  OwnedAccelerators accelerators_;
  OwnedHandle instanceMutex_;
  bool busy_ = false;
  HWND focusBeforeBusy_ = nullptr;  // the keys' control when a scan began
  std::vector<std::wstring> toolTipTexts_;
  int dpi_ = 96;
  bool showMaximised_ = false;  // the saved place was maximised
};

}  // namespace sorvane::win32
