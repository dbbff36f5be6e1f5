// The window's controls and menus, built from the form's inventory, and the
// wiring of every control to the form.
#include "win32/frm_sorvane.h"

#include <commctrl.h>

#include <optional>

#include "form/accessible_name.h"
#include "grid/grid_style.h"
#include "form/high_contrast.h"
#include "form/queue_grid.h"
#include "form/shortcut.h"
#include "form/tab_order.h"
#include "grid/twips.h"
#include "win32/dpi.h"
#include "win32/win_text.h"
#include "win32/window_colours.h"

namespace sorvane::win32 {
namespace {

constexpr int kFirstControlId = 1000;
constexpr int kFirstCommandId = 2000;

using form::ControlKind;
using form::ControlSpec;

COLORREF Colour(const form::Rgb& c) { return RGB(c.r, c.g, c.b); }

// Icon group 1 of the program at the system's size `metric` (SM_CXICON,
// SM_CXSMICON); null when the program has none.
HICON ProgramIcon(HINSTANCE instance, int metric) {
  const int side = ::GetSystemMetrics(metric);
  return static_cast<HICON>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, LR_SHARED));
}

}  // namespace

frm_Sorvane::frm_Sorvane(HINSTANCE instance, SorvaneDeps deps)
    : instance_(instance),
      deps_(std::move(deps)),
      form_(*this, deps_.files != nullptr ? *deps_.files : platform::RealFileServices(),
            deps_.launcher != nullptr ? *deps_.launcher : platform::RealLauncher()) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);
  // The program's first icon group (sorvane.exe's resources); shared
  // handles, never destroyed.
  HICON classIcon = ProgramIcon(instance_, SM_CXICON);
  RegisterClass(instance_, kClassName, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), classIcon,
                ProgramIcon(instance_, SM_CXSMICON));
  Create(0, kClassName, Utf8ToWide(form::kDesignCaption).c_str(),
         WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, nullptr, instance_);
  dpi_ = WindowDpi(Handle());

  if (classIcon == nullptr) {  // a process without the icon (the tests): drawn
    bigIcon_ = MakeIcon(Icon::kEnvelope, 32);
    smallIcon_ = MakeIcon(Icon::kEnvelope, 16);
    ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.Get()));
    ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
  }

  CreateMenus();
  CreateControls();
  CreateShapePane();
  CreatePreviewPane();
  CreateStoryPane();
  CreateFindBar();
  ConnectGrid();
  ChainTabOrder();
  CreateStatusLine();

  // The client area of the design, whatever the frame, the menu and the
  // status line take.
  RECT r{0, 0, Pixels(form::kClientWidthTwips),
         Pixels(form::kClientHeightTwips) + StatusLineHeight()};
  ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, TRUE, 0);
  ::SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The windows go before the fonts, brushes and icons they show: the grid
// and the frames with their own tooltips and children, then the window's
// tooltip (owned by the window, which would take it along), then the window.
frm_Sorvane::~frm_Sorvane() {
  guiTasks_.Close();
  grid_.reset();
  shape_.reset();
  frames_.clear();
  toolTip_.Reset();
  DestroyUnbound();
}

int frm_Sorvane::TwipsPerPixel() { return grid::TwipsPerPixel(96); }

int frm_Sorvane::GridTextPixels(const std::string& cellBytes) {
  if (!grid_ || dpi_ <= 0) return 0;
  // Rounded up: a column a pixel too wide shows the text, one too narrow cuts it.
  return (grid_->TextWidth(cellBytes) * 96 + dpi_ - 1) / dpi_;
}

int frm_Sorvane::PixelTwips() const { return grid::TwipsPerPixel(dpi_); }

HFONT frm_Sorvane::DialogFont(double points, int dpi) {
  return ::CreateFontW(-static_cast<int>((points * dpi + 36) / 72), 0, 0, 0, FW_NORMAL, FALSE,
                       FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg");
}

int frm_Sorvane::Pixels(int twips) { return grid::TwipsToPixels(twips, PixelTwips()); }

const frm_Sorvane::BuiltControl* frm_Sorvane::Find(std::string_view name, int index) const {
  for (const BuiltControl& c : controls_) {
    if (c.spec->name == name && c.spec->index == index) return &c;
  }
  return nullptr;
}

frm_Sorvane::BuiltControl* frm_Sorvane::Find(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  for (BuiltControl& c : controls_) {
    if (c.hwnd == hwnd) return &c;
  }
  return nullptr;
}

const frm_Sorvane::BuiltControl* frm_Sorvane::FindById(int id) const {
  const int at = id - kFirstControlId;
  if (at < 0 || at >= static_cast<int>(controls_.size())) return nullptr;
  return &controls_[static_cast<std::size_t>(at)];
}

HWND frm_Sorvane::Control(std::string_view name, int index) const {
  const BuiltControl* c = Find(name, index);
  return c == nullptr ? nullptr : c->hwnd;
}

UINT frm_Sorvane::MenuItem(std::string_view name, int index) const {
  for (std::size_t i = 0; i < menuNodes_.size(); ++i) {
    const BuiltMenu& node = menuNodes_[i];
    if (node.menu == nullptr && node.spec->name == name && node.spec->index == index)
      return kFirstCommandId + static_cast<UINT>(i);
  }
  return 0;
}

HMENU frm_Sorvane::Menu(std::string_view name) const {
  for (const BuiltMenu& node : menuNodes_) {
    if (node.menu != nullptr && node.spec->name == name) return node.menu;
  }
  return nullptr;
}

HBRUSH frm_Sorvane::BrushOf(const form::Rgb& colour) {
  const std::uint32_t key = (colour.r << 16) | (colour.g << 8) | colour.b;
  OwnedBrush& brush = brushes_[key];
  if (brush == nullptr) brush.Reset(::CreateSolidBrush(Colour(colour)));
  return brush;
}

// ---- Controls ---------------------------------------------------------------------

void frm_Sorvane::CreateControls() {
  highContrast_ = form::WindowUsesHighContrast();
  colours_ = WindowPalette(highContrast_);
  font_.Reset(DialogFont(form::kDialogFontPoints, dpi_));
  toolTip_.Reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(),
                                   nullptr, instance_, nullptr));
  ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 600);

  // In the order of the design, where each frame comes before what it holds;
  // then the tab order of the design, frames included.
  const auto all = form::Controls();
  controls_.reserve(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const ControlSpec& c = all[i];
    HWND parent = c.container.empty() ? Handle() : Control(c.container);
    if (parent == nullptr) parent = Handle();
    HWND w = CreateControl(c, parent, kFirstControlId + static_cast<int>(i));
    controls_.push_back(BuiltControl{&c, w, form::kDialogFontPoints, OwnedFont()});
    if (const std::string tip = form::ToolTipOf(c); !tip.empty() && c.kind != ControlKind::kGrid)
      AddToolTip(w, tip);
  }
}

// Tab as the controls stand (form/tab_order.h): the z-order of the
// children of each parent (the window, a frame) is the dialog manager's
// tab order. The story's label stays just before the story.
void frm_Sorvane::ChainTabOrder() {
  HWND storyLabel = story_ != nullptr ? ::GetWindow(story_, GW_HWNDPREV) : nullptr;
  std::map<HWND, HWND> previous;  // by parent: the last child chained
  const auto chain = [&previous](HWND w) {
    const auto [last, first] = previous.try_emplace(::GetParent(w), HWND_TOP);
    ::SetWindowPos(w, last->second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    last->second = w;
  };
  for (const form::TabStop& stop : form::TabOrder()) {
    HWND w = Control(stop.name, stop.index);
    if (stop.name == "txt_Find" && findBar_) w = findBar_->Handle();
    if (stop.name == "pic_Shape" && shape_) w = shape_->Handle();
    if (stop.name == "txt_Preview") w = preview_;
    if (stop.name == "txt_Story") {
      w = story_;
      if (storyLabel != nullptr) chain(storyLabel);
    }
    if (w != nullptr) chain(w);
  }
}

HWND frm_Sorvane::CreateControl(const ControlSpec& c, HWND parent, int id) {
  const int x = Pixels(c.place.left), y = Pixels(c.place.top);
  const int w = Pixels(c.place.width), h = Pixels(c.place.height);
  const std::wstring caption = Utf8ToWide(c.caption);
  auto* menuId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  HWND hwnd = nullptr;
  switch (c.kind) {
    case ControlKind::kFrame:
      frames_.push_back(std::make_unique<FrameBox>(
          c, parent, id, RECT{x, y, x + w, y + h}, instance_, font_,
          highContrast_ ? BrushOf(colours_.frameBack) : c.back ? BrushOf(*c.back) : nullptr));
      if (highContrast_)
        frames_.back()->SetCaptionColours(ColourRef(colours_.frameText),
                                          ColourRef(colours_.frameBack));
      hwnd = frames_.back()->Handle();
      break;
    case ControlKind::kOptionButton:
      // Not automatic: the form checks the buttons itself.
      hwnd = ::CreateWindowExW(0, L"BUTTON", caption.c_str(),
                               child | WS_TABSTOP | BS_RADIOBUTTON, x, y, w, h, parent,
                               menuId, instance_, nullptr);
      break;
    case ControlKind::kGraphicalButton:
    case ControlKind::kPictureButton:
      // Owner-drawn: the text is never painted, only read as the button's name.
      hwnd = ::CreateWindowExW(0, L"BUTTON", Utf8ToWide(form::AccessibleNameOf(c)).c_str(),
                               child | WS_TABSTOP | BS_OWNERDRAW, x, y, w, h, parent, menuId,
                               instance_, nullptr);
      break;
    case ControlKind::kTextBox:
      hwnd = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", caption.c_str(),
                               child | WS_TABSTOP | ES_AUTOHSCROLL, x, y, w, h, parent,
                               menuId, instance_, nullptr);
      break;
    case ControlKind::kGrid:
      grid_ = std::make_unique<FlexGridWidget>(form_.MSFlexGrid1, parent, id,
                                               RECT{x, y, x + w, y + h}, PixelTwips());
      grid_->RegisterPicture(form::SorvaneForm::kIconPicture, Icon::kEnvelope);
      ::SetWindowTextW(grid_->Handle(), Utf8ToWide(form::kGridAccessibleName).c_str());
      grid_->SetHighContrast(highContrast_);
      return grid_->Handle();
  }
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  return hwnd;
}

void frm_Sorvane::ConnectGrid() {
  GridEvents& e = grid_->Events();
  auto& f = form_;
  e.MouseDown = [&f](int b, int s, int x, int y) { f.MSFlexGrid1_MouseDown(b, s, x, y); };
  e.MouseUp = [&f](int b, int s, int x, int y) { f.MSFlexGrid1_MouseUp(b, s, x, y); };
  e.MouseMove = [&f](int b, int s, int x, int y) { f.MSFlexGrid1_MouseMove(b, s, x, y); };
  e.DblClick = [&f] { f.MSFlexGrid1_DblClick(); };
  e.KeyUp = [&f](int key, int shift) { f.MSFlexGrid1_KeyUp(key, shift); };
  e.KeyDown = [&f](int key, int shift) { f.MSFlexGrid1_KeyDown(key, shift); };
  e.SelChange = [&f] { f.MSFlexGrid1_SelChange(); };
}

void frm_Sorvane::AddToolTip(HWND control, std::string_view text) {
  toolTipTexts_.push_back(Utf8ToWide(text));
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = Handle();
  ti.uId = reinterpret_cast<UINT_PTR>(control);
  ti.lpszText = toolTipTexts_.back().data();
  ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

// Places, fonts and the grid at the window's new `dpi`, then the window at
// `suggested` (screen pixels), as Windows asks.
bool frm_Sorvane::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  // The old fonts go once no control shows them any more.
  const OwnedFont oldFont = std::move(font_);
  std::vector<OwnedFont> oldFitted;
  font_.Reset(DialogFont(form::kDialogFontPoints, dpi_));
  for (BuiltControl& c : controls_) {
    const form::TwipsRect& place = c.spec->place;
    ::SetWindowPos(c.hwnd, nullptr, Pixels(place.left), Pixels(place.top), Pixels(place.width),
                   Pixels(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
    if (c.spec->kind == ControlKind::kGrid) continue;
    ::SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    oldFitted.push_back(std::move(c.fittedFont));
    c.fittedPoints = form::kDialogFontPoints;
  }
  grid_->SetTwipsPerPixel(PixelTwips());
  if (shape_) ::SendMessageW(shape_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
  if (statusLine_ != nullptr)
    ::SendMessageW(statusLine_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
  // A count shown smaller fits its box again at the new size.
  for (BuiltControl& c : controls_) {
    if (c.spec->kind == ControlKind::kTextBox) ShowWhole(c);
  }
  ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                 suggested.right - suggested.left, suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  form_.Form_Resize();  // the grid and panes from their design places again
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return true;
}

// ---- Menus ------------------------------------------------------------------------

void frm_Sorvane::CreateMenus() {
  menuBar_ = ::CreateMenu();
  for (const form::MenuSpec& top : form::MenuBar()) {
    HMENU menu = BuildMenu(top, true);
    ::AppendMenuW(menuBar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu),
                  Utf8ToWide(top.caption).c_str());
  }
  ::SetMenu(Handle(), menuBar_);
  CreateAccelerators();
}

// Every shortcut an item of the inventory names runs that item; one the
// parser does not read stays text in the menu only.
void frm_Sorvane::CreateAccelerators() {
  std::vector<ACCEL> keys;
  for (std::size_t i = 0; i < menuNodes_.size(); ++i) {
    const BuiltMenu& node = menuNodes_[i];
    if (node.menu != nullptr) continue;
    const std::optional<form::Shortcut> key = form::ParseShortcut(node.spec->shortcut);
    if (!key) continue;
    const BYTE modifiers = static_cast<BYTE>((key->ctrl ? FCONTROL : 0) |
                                             (key->shift ? FSHIFT : 0) | (key->alt ? FALT : 0));
    keys.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | modifiers), static_cast<WORD>(key->key),
                         static_cast<WORD>(kFirstCommandId + i)});
  }
  if (!keys.empty())
    accelerators_.Reset(::CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
}

HMENU frm_Sorvane::BuildMenu(const form::MenuSpec& spec, bool popup) {
  HMENU menu = popup ? ::CreatePopupMenu() : ::CreateMenu();
  menuNodes_.push_back(BuiltMenu{&spec, menu});
  for (const form::MenuSpec& item : spec.items) {
    if (!item.items.empty()) {
      HMENU sub = BuildMenu(item, true);
      ::AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub),
                    Utf8ToWide(item.caption).c_str());
      continue;
    }
    if (item.IsSeparator()) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT id = kFirstCommandId + static_cast<UINT>(menuNodes_.size());
    menuNodes_.push_back(BuiltMenu{&item, nullptr});
    std::wstring caption = Utf8ToWide(item.caption);
    if (!item.shortcut.empty()) caption += L"\t" + Utf8ToWide(item.shortcut);
    ::AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), id,
                  caption.c_str());
  }
  return menu;
}

// ---- Messages ---------------------------------------------------------------------

void frm_Sorvane::RunCommand(UINT id) {
  const std::size_t at = id - kFirstCommandId;
  if (id < kFirstCommandId || at >= menuNodes_.size()) return;
  const BuiltMenu& node = menuNodes_[at];
  if (node.menu == nullptr) form_.Click(node.spec->name, node.spec->index);
}

bool frm_Sorvane::OnCommand(int id, int code, HWND control) {
  if (id == IDCANCEL && control == nullptr) {  // Esc, from the dialog manager or a pane
    if (grid_) ::SetFocus(grid_->Handle());
    return true;
  }
  if (control == nullptr) {  // a menu item or an accelerator
    RunCommand(static_cast<UINT>(id));
    return true;
  }
  if (code != BN_CLICKED) return false;
  if (const BuiltControl* c = FindById(id); c != nullptr && c->hwnd == control)
    form_.Click(c->spec->name, c->spec->index);
  return true;
}

HBRUSH frm_Sorvane::OnControlColour(HDC dc, HWND control) {
  const BuiltControl* built = Find(control);
  if (built == nullptr || !built->spec->back) return nullptr;
  const ControlSpec& c = *built->spec;
  if (highContrast_) {
    const bool box = c.kind == ControlKind::kTextBox;
    const grid::Colour back = box ? colours_.cellBack : colours_.frameBack;
    ::SetBkColor(dc, ColourRef(back));
    ::SetTextColor(dc, ColourRef(box ? colours_.cellText : colours_.frameText));
    return BrushOf(back);
  }
  ::SetBkColor(dc, Colour(*c.back));
  if (c.fore) ::SetTextColor(dc, Colour(*c.fore));
  return BrushOf(*c.back);
}

// Graphical buttons show their colour and caption, picture buttons their
// icon on the usual face; both sink while pressed.
bool frm_Sorvane::OnDrawItem(const DRAWITEMSTRUCT& item) {
  const BuiltControl* built = Find(item.hwndItem);
  if (built == nullptr) return false;
  const ControlSpec& c = *built->spec;
  RECT r = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  if (highContrast_) {
    ::FillRect(item.hDC, &r, BrushOf(colours_.frameBack));
  } else if (c.back) {
    ::FillRect(item.hDC, &r, BrushOf(*c.back));
  } else {
    ::FillRect(item.hDC, &r, ::GetSysColorBrush(COLOR_BTNFACE));
  }
  ::DrawEdge(item.hDC, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const int shift = pressed ? 1 : 0;
  if (c.kind == ControlKind::kPictureButton) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int side = grid::ButtonIconSide(w, h);
    const int left = r.left + (w - side) / 2 + shift, top = r.top + (h - side) / 2 + shift;
    DrawIcon(item.hDC, RECT{left, top, left + side, top + side}, IconOf(c.face));
  } else if (!c.caption.empty()) {
    const std::wstring caption = Utf8ToWide(c.caption);
    RECT text{r.left + shift, r.top + shift, r.right + shift, r.bottom + shift};
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, highContrast_ ? ColourRef(colours_.frameText) : RGB(0, 0, 0));
    ::DrawTextW(item.hDC, caption.c_str(), -1, &text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (item.itemState & ODS_FOCUS) {
    RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    ::DrawFocusRect(item.hDC, &focus);
  }
  return true;
}

bool frm_Sorvane::OnSetCursor() {
  if (!busy_) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  return true;
}

// During a scan the form says "not now", stops the scan and calls Close
// once it has returned.
bool frm_Sorvane::OnClose() {
  if (!form_.QueryUnload()) return true;
  form_.Form_Unload();  // closing for good: the place and widths are saved
  ::DestroyWindow(Handle());
  return true;
}

bool frm_Sorvane::OnDestroy() {
  guiTasks_.Close();
  RemoveAlertIcon();
  if (deps_.quitOnClose) ::PostQuitMessage(0);
  return true;
}

int frm_Sorvane::Run() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    HWND hwnd = Handle();
    if (accelerators_ != nullptr && hwnd != nullptr &&
        ::TranslateAcceleratorW(hwnd, accelerators_, &msg))
      continue;
    if (hwnd != nullptr && ::IsDialogMessageW(hwnd, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace sorvane::win32
