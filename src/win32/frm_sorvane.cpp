#include "win32/frm_sorvane.h"

#include <commctrl.h>

#include <algorithm>

#include "grid/queue_grid.h"
#include "grid/twips.h"
#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

constexpr wchar_t kFrameClass[] = L"SorvaneFrame";
constexpr int kFirstControlId = 1000;
constexpr int kFirstCommandId = 2000;

using form::ControlKind;
using form::ControlSpec;

COLORREF Colour(const form::Rgb& c) { return RGB(c.r, c.g, c.b); }

std::string Key(std::string_view name) { return std::string(name); }

bool RegisterClasses(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!::GetClassInfoExW(instance, FrmSorvane::kClassName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = FrmSorvane::kClassName;
    if (::RegisterClassExW(&wc) == 0) return false;
  }
  return FlexGridWindow::Register(instance);
}

}  // namespace

FrmSorvane::FrmSorvane(HINSTANCE instance, WindowDeps deps)
    : instance_(instance),
      deps_(std::move(deps)),
      form_(*this, deps_.files != nullptr ? *deps_.files : platform::RealFileServices(),
            deps_.launcher != nullptr ? *deps_.launcher : platform::RealLauncher()) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);
  RegisterClasses(instance_, &FrmSorvane::Proc);
  WNDCLASSEXW frame{};
  frame.cbSize = sizeof frame;
  if (!::GetClassInfoExW(instance_, kFrameClass, &frame)) {
    frame = WNDCLASSEXW{};
    frame.cbSize = sizeof frame;
    frame.lpfnWndProc = &FrmSorvane::FrameProc;
    frame.hInstance = instance_;
    frame.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    frame.lpszClassName = kFrameClass;
    ::RegisterClassExW(&frame);
  }

  hwnd_ = ::CreateWindowExW(0, kClassName, Widen(form::kDesignCaption).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            instance_, this);

  bigIcon_ = MakeIcon(Icon::kEnvelope, 32);
  smallIcon_ = MakeIcon(Icon::kEnvelope, 16);
  ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

  CreateMenus();
  CreateControls();

  // The client area of the design, whatever the frame and the menu take.
  RECT r{0, 0, Pixels(form::kClientWidthTwips), Pixels(form::kClientHeightTwips)};
  ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, TRUE, 0);
  ::SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

FrmSorvane::~FrmSorvane() {
  grid_.reset();
  if (hwnd_ != nullptr) {
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd_);
  }
  if (toolTip_ != nullptr) ::DestroyWindow(toolTip_);
  if (accelerators_ != nullptr) ::DestroyAcceleratorTable(accelerators_);
  if (font_ != nullptr) ::DeleteObject(font_);
  for (auto& [colour, brush] : brushes_) ::DeleteObject(brush);
  if (bigIcon_ != nullptr) ::DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr) ::DestroyIcon(smallIcon_);
  if (instanceMutex_ != nullptr) ::CloseHandle(instanceMutex_);
}

int FrmSorvane::TwipsPerPixel() {
  HDC dc = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
  ::ReleaseDC(nullptr, dc);
  return grid::TwipsPerPixel(dpi);
}

int FrmSorvane::Pixels(int twips) { return grid::TwipsToPixels(twips, TwipsPerPixel()); }

HWND FrmSorvane::Control(std::string_view name, int index) const {
  const auto it = controls_.find({Key(name), index});
  return it == controls_.end() ? nullptr : it->second;
}

UINT FrmSorvane::CommandId(std::string_view name, int index) const {
  const auto it = commandIds_.find({Key(name), index});
  return it == commandIds_.end() ? 0 : it->second;
}

HMENU FrmSorvane::Menu(std::string_view name) const {
  const auto it = menus_.find(Key(name));
  return it == menus_.end() ? nullptr : it->second;
}

HBRUSH FrmSorvane::BrushOf(const form::Rgb& colour) {
  const std::uint32_t key = (colour.r << 16) | (colour.g << 8) | colour.b;
  HBRUSH& brush = brushes_[key];
  if (brush == nullptr) brush = ::CreateSolidBrush(Colour(colour));
  return brush;
}

// ---- Controls ---------------------------------------------------------------------

void FrmSorvane::CreateControls() {
  // The controls were designed for an 8-point dialog font.
  const int dpi = 1440 / TwipsPerPixel();
  font_ = ::CreateFontW(-((8 * dpi + 36) / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg");
  toolTip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               instance_, nullptr);
  ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 600);

  // In the order of the design, where each frame comes before what it holds;
  // then the tab order of the design, frames included.
  const auto all = form::Controls();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const ControlSpec& c = all[i];
    HWND parent = c.container.empty() ? hwnd_ : Control(c.container);
    if (parent == nullptr) parent = hwnd_;
    HWND w = CreateControl(c, parent, kFirstControlId + static_cast<int>(i));
    controls_[{Key(c.name), c.index}] = w;
    specOf_[w] = &c;
    controlIds_[kFirstControlId + static_cast<int>(i)] = &c;
    if (const std::string tip = form::ToolTipOf(c); !tip.empty() && c.kind != ControlKind::kGrid)
      AddToolTip(w, tip);
  }
  std::vector<const ControlSpec*> order;
  for (const ControlSpec& c : all) order.push_back(&c);
  std::sort(order.begin(), order.end(),
            [](const auto* a, const auto* b) { return a->tabIndex < b->tabIndex; });
  HWND previous = HWND_TOP;
  for (const ControlSpec* c : order) {
    HWND w = Control(c->name, c->index);
    ::SetWindowPos(w, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = w;
  }
}

HWND FrmSorvane::CreateControl(const ControlSpec& c, HWND parent, int id) {
  const int x = Pixels(c.place.left), y = Pixels(c.place.top);
  const int w = Pixels(c.place.width), h = Pixels(c.place.height);
  const std::wstring caption = Widen(c.caption);
  auto* menuId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  HWND hwnd = nullptr;
  switch (c.kind) {
    case ControlKind::kFrame:
      // A frame of its own class: it fills its colour, which a group box
      // does not, and holds its controls as real children.
      hwnd = ::CreateWindowExW(WS_EX_CONTROLPARENT, kFrameClass, caption.c_str(),
                               child | WS_CLIPCHILDREN, x, y, w, h, parent, menuId,
                               instance_, this);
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
    case ControlKind::kGrid: {
      grid_ = std::make_unique<FlexGridWindow>(form_.MSFlexGrid1, parent, id,
                                               RECT{x, y, x + w, y + h}, TwipsPerPixel());
      grid_->SetPicture(form::SorvaneForm::kIconPicture, Icon::kEnvelope);
      GridEvents& e = grid_->Events();
      auto& f = form_;
      e.MouseDown = [&f](int b, int s, int px, int py) { f.MSFlexGrid1_MouseDown(b, s, px, py); };
      e.MouseUp = [&f](int b, int s, int px, int py) { f.MSFlexGrid1_MouseUp(b, s, px, py); };
      e.MouseMove = [&f](int b, int s, int px, int py) { f.MSFlexGrid1_MouseMove(b, s, px, py); };
      e.DblClick = [&f] { f.MSFlexGrid1_DblClick(); };
      e.KeyUp = [&f](int key, int shift) { f.MSFlexGrid1_KeyUp(key, shift); };
      e.SelChange = [&f] { f.MSFlexGrid1_SelChange(); };
      return grid_->Handle();
    }
  }
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return hwnd;
}

void FrmSorvane::AddToolTip(HWND control, std::string_view text) {
  toolTipTexts_.push_back(Widen(text));
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = hwnd_;
  ti.uId = reinterpret_cast<UINT_PTR>(control);
  ti.lpszText = toolTipTexts_.back().data();
  ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

// ---- Menus ------------------------------------------------------------------------

void FrmSorvane::CreateMenus() {
  menuBar_ = ::CreateMenu();
  for (const form::MenuSpec& top : form::MenuBar()) {
    HMENU menu = BuildMenu(top, true);
    ::AppendMenuW(menuBar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu),
                  Widen(top.caption).c_str());
  }
  ::SetMenu(hwnd_, menuBar_);
  std::vector<ACCEL> keys;
  for (const auto& [id, named] : commands_) {
    const form::MenuSpec* item = form::FindMenu(named.name, named.index);
    if (item != nullptr && item->shortcut == "Ctrl+A")
      keys.push_back(ACCEL{FVIRTKEY | FCONTROL, 'A', static_cast<WORD>(id)});
  }
  if (!keys.empty())
    accelerators_ = ::CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

HMENU FrmSorvane::BuildMenu(const form::MenuSpec& spec, bool popup) {
  HMENU menu = popup ? ::CreatePopupMenu() : ::CreateMenu();
  menus_[Key(spec.name)] = menu;
  for (const form::MenuSpec& item : spec.items) {
    if (!item.items.empty()) {
      HMENU sub = BuildMenu(item, true);
      ::AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub),
                    Widen(item.caption).c_str());
      continue;
    }
    if (item.IsSeparator()) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT id = kFirstCommandId + static_cast<UINT>(commands_.size());
    commands_[id] = Named{item.name, item.index};
    commandIds_[{Key(item.name), item.index}] = id;
    std::wstring caption = Widen(item.caption);
    if (!item.shortcut.empty()) caption += L"\t" + Widen(item.shortcut);
    ::AppendMenuW(menu, MF_STRING, id, caption.c_str());
  }
  return menu;
}

// ---- Messages ---------------------------------------------------------------------

void FrmSorvane::RunCommand(UINT id) {
  const auto it = commands_.find(id);
  if (it != commands_.end()) form_.Click(it->second.name, it->second.index);
}

void FrmSorvane::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (lParam == 0) {  // a menu item or the accelerator
    RunCommand(id);
    return;
  }
  if (HIWORD(wParam) != BN_CLICKED) return;
  const auto it = controlIds_.find(static_cast<int>(id));
  if (it != controlIds_.end()) form_.Click(it->second->name, it->second->index);
}

LRESULT FrmSorvane::OnColour(HDC dc, HWND control) {
  const auto it = specOf_.find(control);
  if (it == specOf_.end() || !it->second->back) return 0;
  const ControlSpec& c = *it->second;
  ::SetBkColor(dc, Colour(*c.back));
  if (c.fore) ::SetTextColor(dc, Colour(*c.fore));
  return reinterpret_cast<LRESULT>(BrushOf(*c.back));
}

// Graphical buttons show their colour and caption, picture buttons their
// icon on the usual face; both sink while pressed.
void FrmSorvane::DrawButton(const DRAWITEMSTRUCT& item) {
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
    const int side = std::clamp(std::min(w, h) - 4, 8, 16);
    const int left = r.left + (w - side) / 2 + shift, top = r.top + (h - side) / 2 + shift;
    DrawIcon(item.hDC, RECT{left, top, left + side, top + side}, IconOf(c.face));
  } else if (!c.caption.empty()) {
    const std::wstring caption = Widen(c.caption);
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

LRESULT CALLBACK FrmSorvane::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* created = static_cast<FrmSorvane*>(create->lpCreateParams);
    created->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<FrmSorvane*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

// A frame paints its colour, an etched border and its caption, and passes
// what its controls send on to the window.
LRESULT CALLBACK FrmSorvane::FrameProc(HWND hwnd, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<FrmSorvane*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      if (self != nullptr) return self->Handle(message, wParam, lParam);
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT r;
      ::GetClientRect(hwnd, &r);
      const ControlSpec* c = nullptr;
      if (self != nullptr) {
        const auto it = self->specOf_.find(hwnd);
        if (it != self->specOf_.end()) c = it->second;
      }
      if (c != nullptr && c->back) {
        ::FillRect(dc, &r, self->BrushOf(*c->back));
      } else {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
      }
      HGDIOBJ oldFont = self != nullptr ? ::SelectObject(dc, self->font_) : nullptr;
      TEXTMETRICW tm{};
      ::GetTextMetricsW(dc, &tm);
      RECT border{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
      ::DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
      wchar_t caption[256];
      const int n = ::GetWindowTextW(hwnd, caption, 256);
      if (n > 0) {
        if (c != nullptr && c->back) ::SetBkColor(dc, Colour(*c->back));
        ::SetTextColor(dc, c != nullptr && c->fore ? Colour(*c->fore) : RGB(0, 0, 0));
        ::SetBkMode(dc, OPAQUE);
        ::TextOutW(dc, r.left + 8, r.top, caption, n);
      }
      if (oldFont != nullptr) ::SelectObject(dc, oldFont);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT FrmSorvane::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_SETCURSOR:
      if (busy_) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // During a scan the form asks it to stop; the window closes once the
      // scan has ended (SetBusy(false)).
      if (!form_.QueryUnload()) {
        closePending_ = true;
        return 0;
      }
      ::DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      if (deps_.quitOnClose) ::PostQuitMessage(0);
      hwnd_ = nullptr;
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

int FrmSorvane::Run() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (accelerators_ != nullptr && hwnd_ != nullptr &&
        ::TranslateAcceleratorW(hwnd_, accelerators_, &msg))
      continue;
    if (hwnd_ != nullptr && ::IsDialogMessageW(hwnd_, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace sorvane::win32
