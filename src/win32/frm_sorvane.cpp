// The window's controls and menus, built from the form's inventory, and the
// wiring of every control to the form.
#include "win32/frm_sorvane.h"

#include <commctrl.h>

#include "grid/grid_style.h"
#include "form/queue_grid.h"
#include "grid/twips.h"
#include "win32/dpi.h"
#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

constexpr int kFirstControlId = 1000;
constexpr int kFirstCommandId = 2000;

using form::ControlKind;
using form::ControlSpec;

COLORREF Colour(const form::Rgb& c) { return RGB(c.r, c.g, c.b); }

std::string Key(std::string_view name) { return std::string(name); }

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
    ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  }

  CreateMenus();
  CreateControls();
  ConnectGrid();

  // The client area of the design, whatever the frame and the menu take.
  RECT r{0, 0, Pixels(form::kClientWidthTwips), Pixels(form::kClientHeightTwips)};
  ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, TRUE, 0);
  ::SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

frm_Sorvane::~frm_Sorvane() {
  grid_.reset();
  frames_.clear();
  if (toolTip_ != nullptr) ::DestroyWindow(toolTip_);
  if (accelerators_ != nullptr) ::DestroyAcceleratorTable(accelerators_);
  if (bigIcon_ != nullptr) ::DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr) ::DestroyIcon(smallIcon_);
  if (instanceMutex_ != nullptr) ::CloseHandle(instanceMutex_);
}

int frm_Sorvane::TwipsPerPixel() { return grid::TwipsPerPixel(96); }

int frm_Sorvane::PixelTwips() const { return grid::TwipsPerPixel(dpi_); }

HFONT frm_Sorvane::DialogFont(double points, int dpi) {
  return ::CreateFontW(-static_cast<int>((points * dpi + 36) / 72), 0, 0, 0, FW_NORMAL, FALSE,
                       FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg");
}

int frm_Sorvane::Pixels(int twips) { return grid::TwipsToPixels(twips, PixelTwips()); }

HWND frm_Sorvane::Control(std::string_view name, int index) const {
  const auto it = controls_.find({Key(name), index});
  return it == controls_.end() ? nullptr : it->second;
}

UINT frm_Sorvane::MenuItem(std::string_view name, int index) const {
  const auto it = commandIds_.find({Key(name), index});
  return it == commandIds_.end() ? 0 : it->second;
}

HMENU frm_Sorvane::Menu(std::string_view name) const {
  const auto it = menus_.find(Key(name));
  return it == menus_.end() ? nullptr : it->second;
}

HBRUSH frm_Sorvane::BrushOf(const form::Rgb& colour) {
  const std::uint32_t key = (colour.r << 16) | (colour.g << 8) | colour.b;
  OwnedBrush& brush = brushes_[key];
  if (brush == nullptr) brush.Reset(::CreateSolidBrush(Colour(colour)));
  return brush;
}

// ---- Controls ---------------------------------------------------------------------

void frm_Sorvane::CreateControls() {
  font_.Reset(DialogFont(form::kDialogFontPoints, dpi_));
  toolTip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               instance_, nullptr);
  ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 600);

  // In the order of the design, where each frame comes before what it holds;
  // then the tab order of the design, frames included.
  const auto all = form::Controls();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const ControlSpec& c = all[i];
    HWND parent = c.container.empty() ? Handle() : Control(c.container);
    if (parent == nullptr) parent = Handle();
    HWND w = CreateControl(c, parent, kFirstControlId + static_cast<int>(i));
    controls_[{Key(c.name), c.index}] = w;
    specOf_[w] = &c;
    controlIds_[kFirstControlId + static_cast<int>(i)] = &c;
    if (const std::string tip = form::ToolTipOf(c); !tip.empty() && c.kind != ControlKind::kGrid)
      AddToolTip(w, tip);
  }
  HWND previous = HWND_TOP;
  for (const ControlSpec* c : form::ControlsInTabOrder()) {
    HWND w = Control(c->name, c->index);
    ::SetWindowPos(w, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = w;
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
      frames_.push_back(std::make_unique<FrameBox>(c, parent, id, RECT{x, y, x + w, y + h},
                                                   instance_, font_,
                                                   c.back ? BrushOf(*c.back) : nullptr));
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
      hwnd = ::CreateWindowExW(0, L"BUTTON", caption.c_str(),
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

void frm_Sorvane::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  // The old fonts go once no control shows them any more.
  const OwnedFont oldFont = std::move(font_);
  const auto oldFitted = std::move(fittedFonts_);
  fittedFonts_.clear();
  font_.Reset(DialogFont(form::kDialogFontPoints, dpi_));
  for (const auto& [w, c] : specOf_) {
    ::SetWindowPos(w, nullptr, Pixels(c->place.left), Pixels(c->place.top),
                   Pixels(c->place.width), Pixels(c->place.height),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (c->kind != ControlKind::kGrid)
      ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  }
  grid_->SetTwipsPerPixel(PixelTwips());
  // A count shown smaller fits its box again at the new size.
  for (const auto& [w, c] : specOf_) {
    if (c->kind == ControlKind::kTextBox) ShowWhole(w);
  }
  ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                 suggested.right - suggested.left, suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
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
  std::vector<ACCEL> keys;
  for (const auto& [id, named] : commands_) {
    const form::MenuSpec* item = form::FindMenu(named.name, named.index);
    if (item != nullptr && item->shortcut == "Ctrl+A")
      keys.push_back(ACCEL{FVIRTKEY | FCONTROL, 'A', static_cast<WORD>(id)});
  }
  if (!keys.empty())
    accelerators_ = ::CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

HMENU frm_Sorvane::BuildMenu(const form::MenuSpec& spec, bool popup) {
  HMENU menu = popup ? ::CreatePopupMenu() : ::CreateMenu();
  menus_[Key(spec.name)] = menu;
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
    const UINT id = kFirstCommandId + static_cast<UINT>(commands_.size());
    commands_[id] = Named{item.name, item.index};
    commandIds_[{Key(item.name), item.index}] = id;
    std::wstring caption = Utf8ToWide(item.caption);
    if (!item.shortcut.empty()) caption += L"\t" + Utf8ToWide(item.shortcut);
    ::AppendMenuW(menu, MF_STRING, id, caption.c_str());
  }
  return menu;
}

// ---- Messages ---------------------------------------------------------------------

void frm_Sorvane::RunCommand(UINT id) {
  const auto it = commands_.find(id);
  if (it != commands_.end()) form_.Click(it->second.name, it->second.index);
}

void frm_Sorvane::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (lParam == 0) {  // a menu item or the accelerator
    RunCommand(id);
    return;
  }
  if (HIWORD(wParam) != BN_CLICKED) return;
  const auto it = controlIds_.find(static_cast<int>(id));
  if (it != controlIds_.end()) form_.Click(it->second->name, it->second->index);
}

LRESULT frm_Sorvane::OnColour(HDC dc, HWND control) {
  const auto it = specOf_.find(control);
  if (it == specOf_.end() || !it->second->back) return 0;
  const ControlSpec& c = *it->second;
  ::SetBkColor(dc, Colour(*c.back));
  if (c.fore) ::SetTextColor(dc, Colour(*c.fore));
  return reinterpret_cast<LRESULT>(BrushOf(*c.back));
}

// Graphical buttons show their colour and caption, picture buttons their
// icon on the usual face; both sink while pressed.
void frm_Sorvane::DrawButton(const DRAWITEMSTRUCT& item) {
  const auto it = specOf_.find(item.hwndItem);
  if (it == specOf_.end()) return;
  const ControlSpec& c = *it->second;
  RECT r = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  if (c.back) {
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
    ::SetTextColor(item.hDC, RGB(0, 0, 0));
    ::DrawTextW(item.hDC, caption.c_str(), -1, &text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (item.itemState & ODS_FOCUS) {
    RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    ::DrawFocusRect(item.hDC, &focus);
  }
}

LRESULT frm_Sorvane::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      return 0;
    case WM_DRAWITEM:
      DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      if (LRESULT brush = OnColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
        return brush;
      break;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SETCURSOR:
      if (busy_) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // During a scan the form says "not now", stops the scan and calls
      // Close once it has returned.
      if (form_.QueryUnload()) ::DestroyWindow(Handle());
      return 0;
    case WM_DESTROY:
      if (deps_.quitOnClose) ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return Wnd::OnMessage(message, wParam, lParam);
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
