/*
 * Builds the find bar, a child window holding an edit field and a note, and wires it to the form:
 * each edit of the field goes to txt_Find_Change as UTF-8, and Esc goes to FindBar_Close. The bar
 * lays out its two children on WM_SIZE, draws the note in red for errors, and subclasses the field
 * so Esc reaches it before dialog navigation. The frm_Sorvane part creates the bar, enters it as
 * the find pane, and shows, hides and fills it for the form.
 */
#include "win32/find_bar.h"

#include <commctrl.h>

#include <vector>

#include "form/sorvane_form.h"
#include "platform/text_win32.h"
#include "win32/frm_sorvane.h"
#include "win32/win_text.h"

namespace sorvane::win32 {

namespace {

constexpr wchar_t kClass[] = L"SorvaneFindBar";
constexpr int kFieldId = 1;
constexpr int kNoteId = 2;
constexpr UINT_PTR kSubclassId = 1;
// The field's share of the bar's width; the note has the rest.
constexpr int kFieldPercent = 60;
constexpr int kGap = 4;
constexpr COLORREF kErrorColour = RGB(0xC0, 0, 0);
// The find bar's child id: apart from the inventory's controls and menus.
constexpr int kFindBarId = 1910;
// Its height when nothing has placed it yet, in pixels.
constexpr int kFallbackHeight = 24;

}  // namespace

FindBarWidget::FindBarWidget(HWND parent, int id, HFONT font,
                             std::function<void(const std::string&)> onChange,
                             std::function<void()> onEscape)
    : onChange_(std::move(onChange)), onEscape_(std::move(onEscape)) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterClass(instance, kClass, 0, ::GetSysColorBrush(COLOR_BTNFACE));
  // Created with an empty rectangle and without WS_VISIBLE; ShowFindBar relies on that zero width
  // to tell that the bar was never placed.
  Create(WS_EX_CONTROLPARENT, kClass, L"fra_Find", WS_CHILD | WS_CLIPCHILDREN, RECT{0, 0, 0, 0},
         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
  field_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                             Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFieldId)),
                             instance, nullptr);
  note_ = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0, 0,
                            0, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNoteId)),
                            instance, nullptr);
  ::SendMessageW(field_, EM_SETLIMITTEXT, 0, 0);
  ::SetWindowSubclass(field_, FieldProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  OnSetFont(font, false);
}

void FindBarWidget::SetText(const std::string& text) {
  ::SetWindowTextW(field_, Utf8ToWide(text).c_str());
}

void FindBarWidget::SetNote(const std::string& text, bool isError) {
  noteIsError_ = isError;
  ::SetWindowTextW(note_, Utf8ToWide(text).c_str());
  ::InvalidateRect(note_, nullptr, TRUE);
}

bool FindBarWidget::OnSize(UINT, int width, int height) {
  // Example: a bar 500 wide gives the field 300 and the note 196 starting at 304, with the note
  // sitting 2 pixels lower and shorter.
  const int fieldWidth = width * kFieldPercent / 100;
  ::MoveWindow(field_, 0, 0, fieldWidth, height, TRUE);
  ::MoveWindow(note_, fieldWidth + kGap, 2, width - fieldWidth - kGap, height - 2, TRUE);
  return true;
}

bool FindBarWidget::OnCommand(int id, int code, HWND control) {
  // Only EN_CHANGE from the field is handled; anything else returns false.
  if (id != kFieldId || control != field_ || code != EN_CHANGE) return false;
  const int length = ::GetWindowTextLengthW(field_);
  // The buffer holds one wchar_t more than the length, for the terminator GetWindowTextW writes;
  // the text passed on leaves the terminator out.
  std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
  ::GetWindowTextW(field_, text.data(), length + 1);
  if (onChange_)
    onChange_(platform::internal::WideToUtf8(std::wstring_view(text.data(), static_cast<std::size_t>(length))));
  return true;
}

HBRUSH FindBarWidget::OnControlColour(HDC dc, HWND control) {
  if (control != note_) return nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, noteIsError_ ? kErrorColour : ::GetSysColor(COLOR_BTNTEXT));
  return ::GetSysColorBrush(COLOR_BTNFACE);
}

bool FindBarWidget::OnSetFont(HFONT font, bool redraw) {
  ::SendMessageW(field_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  ::SendMessageW(note_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  return true;
}

// Esc in the field closes the bar: the field asks for every key, so that
// the window's dialog navigation does not take Esc first.
LRESULT CALLBACK FindBarWidget::FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) {
  auto* bar = reinterpret_cast<FindBarWidget*>(self);
  if (message == WM_GETDLGCODE && wParam == VK_ESCAPE)
    return DLGC_WANTALLKEYS | ::DefSubclassProc(hwnd, message, wParam, lParam);
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    if (bar->onEscape_) bar->onEscape_();
    return 0;
  }
  // The Esc and Enter characters that follow the key would make the edit control beep, so they are
  // swallowed.
  if (message == WM_CHAR && (wParam == 27 || wParam == '\r')) return 0;  // no beep
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, FieldProc, kSubclassId);
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// ---- The window's find bar ---------------------------------------------------------

void frm_Sorvane::CreateFindBar() {
  findBar_ = std::make_unique<FindBarWidget>(
      Handle(), kFindBarId, font_.Get(),
      [this](const std::string& text) { form_.txt_Find_Change(text); },
      [this] { form_.FindBar_Close(); });
  // Entered as the kFindBar pane beside the window's other panes.
  panes_[form::Pane::kFindBar] = findBar_->Handle();
}

void frm_Sorvane::ShowFindBar(bool shown) {
  if (!findBar_) return;
  HWND bar = findBar_->Handle();
  // The form places the bar (PlacePane) right after; a bar never placed
  // takes the top strip of the grid's place meanwhile.
  RECT now{};
  ::GetWindowRect(bar, &now);
  // A bar that was never placed has zero width; it is laid over the top 24 pixels of the grid,
  // whose screen rectangle is mapped into the window's client coordinates.
  if (shown && now.right == now.left && grid_) {
    RECT grid{};
    ::GetWindowRect(grid_->Handle(), &grid);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&grid), 2);
    ::SetWindowPos(bar, nullptr, grid.left, grid.top, grid.right - grid.left, kFallbackHeight,
                   SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // Its z-order stays: that is its place in the tab order.
  ::ShowWindow(bar, shown ? SW_SHOWNA : SW_HIDE);
  if (shown) {
    ::SetFocus(findBar_->Field());
    ::SendMessageW(findBar_->Field(), EM_SETSEL, 0, -1);
    return;
  }
  // Hiding the bar gives focus back to the grid when there is one.
  if (grid_) ::SetFocus(grid_->Handle());
}

void frm_Sorvane::SetFindText(const std::string& text) {
  // Both setters do nothing before CreateFindBar has run.
  if (findBar_) findBar_->SetText(text);
}

void frm_Sorvane::SetFindNote(const std::string& text, bool isError) {
  if (findBar_) findBar_->SetNote(text, isError);
}

}  // namespace sorvane::win32
