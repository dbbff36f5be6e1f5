// The grid window's creation, layout, scroll bars, reaction to model changes
// and message dispatch. Painting lives in flex_grid_paint.cpp, input in
// flex_grid_input.cpp; the rules all use live in the grid layer.
#include "win32/flex_grid_widget.h"

#include <algorithm>
#include <utility>

#include "grid/grid_style.h"
#include "grid/twips.h"
#include "win32/flex_grid_accessible.h"
#include "win32/win_text.h"

namespace sorvane::win32 {
namespace {

// Timer ids only need to differ within this window; OnTimer tells the refresh timer from the
// reorder timer by id.
constexpr wchar_t kClassName[] = L"SorvaneFlexGrid";
constexpr UINT_PTR kRefreshTimer = 1;
// Clients hear of a reorder once the changes of a burst are done.
constexpr UINT_PTR kReorderTimer = 2;
// The delay counts from the first change of a burst: ContentChanged doesn't restart the timer
// while reorderPending_ is set, so later changes join the running wait.
constexpr UINT kReorderDelayMs = 50;

RECT ToRECT(const grid::Rect& r) { return RECT{r.left, r.top, r.Right(), r.Bottom()}; }

}  // namespace

FlexGridWidget::FlexGridWidget(grid::FlexGridModel& model, HWND parent, int id,
                               const RECT& place, int twipsPerPixel)
    : model_(model), twipsPerPixel_(twipsPerPixel), pointer_(model), sizer_(model) {
  // The class is registered and the window created in the module instance the parent belongs to.
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterClass(instance, kClassName, CS_DBLCLKS);
  Create(WS_EX_CLIENTEDGE, kClassName, L"",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS, place,
         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);

  MakeFont();
  CreateToolTip(instance);

  // A content change schedules the reorder notice, then asks the pacer for a repaint.
  changed_ = model_.AddChangeListener([this] {
    ContentChanged();
    ModelChanged();
  });
  // Accessibility events for the moved focus and selection go out before the client's SelChange
  // handler runs.
  selChanged_ = model_.AddSelChangeListener([this] {
    ModelChanged();
    SelectionMoved();
    if (events_.SelChange) events_.SelChange();
  });
  // These snapshots are what the first ContentChanged and SelectionMoved compare against, so
  // nothing is reported for the state at creation.
  modelToolTip_ = model_.ToolTipText();
  focusId_ = GridCellId(model_.Cols(), model_.Row(), model_.Col());
  selection_ = GridAccessibleSelection(model_);
  UpdateScrollBars();
}

FlexGridWidget::~FlexGridWidget() {
  // Listeners go first so no model change reaches this object while it is being torn down;
  // DropAccessible returns at once if OnDestroy already ran it.
  changed_.Disconnect();
  selChanged_.Disconnect();
  DropAccessible();
}

void FlexGridWidget::SetTwipsPerPixel(int twipsPerPixel) {
  twipsPerPixel_ = twipsPerPixel;
  MakeFont();
  UpdateScrollBars();
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

// The grid's font at the screen's resolution, and the row height it gives.
void FlexGridWidget::MakeFont() {
  // Example: 15 twips per pixel gives 1440 / 15 = 96 dpi; a zero or negative value counts as 1,
  // giving 1440.
  const int dpi = 1440 / std::max(1, twipsPerPixel_);
  font_.Reset(::CreateFontW(-grid::GridFontPixels(dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                            Utf8ToWide(grid::kGridFontFace).c_str()));
  // Without a DC, rowHeight_ keeps its previous value, 16 before the first successful call.
  if (ScopedGetDC dc(Handle()); dc != nullptr) {
    ScopedSelect font(dc, font_);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    // Row height is the font's full height plus grid::kRowPadding, and never below 1.
    rowHeight_ = std::max(1, static_cast<int>(tm.tmHeight) + grid::kRowPadding);
  }
}

void FlexGridWidget::RegisterPicture(grid::PictureHandle handle, Icon icon) {
  pictures_[handle] = icon;
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void FlexGridWidget::SetRepaintPace(int ms) {
  // A repaint waiting for the old period comes now instead.
  if (pacer_.SetPace(ms)) Refresh();
}

// ---- Geometry and scrolling -------------------------------------------------

const std::vector<int>& FlexGridWidget::ColumnEdges() const {
  // edges_ is mutable so the const Geometry can fill the cache; the cache decides when the edges
  // are recomputed.
  return edges_.Edges(model_, twipsPerPixel_);
}

grid::GridGeometry FlexGridWidget::Geometry() const {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  // A fresh geometry is built on each call from the current client size and scroll_, so callers
  // should not keep one across changes.
  return grid::GridGeometry(model_, ColumnEdges(), rowHeight_,
                            {client.right - client.left, client.bottom - client.top}, scroll_);
}

RECT FlexGridWidget::CellRect(int row, int col) const {
  return ToRECT(Geometry().CellRect(row, col));
}

void FlexGridWidget::EnsureVisible(int row, int col) {
  // Layout is synced first so ScrollToShow works with ranges that match the model.
  SyncLayout();
  ScrollTo(Geometry().ScrollToShow(row, col));
}

void FlexGridWidget::Show(grid::Cell cell) {
  if (!cell.IsNone()) EnsureVisible(cell.row, cell.col);
}

void FlexGridWidget::ScrollTo(grid::ScrollPos to) {
  const grid::ScrollRanges ranges = Geometry().Ranges();
  to.row = std::clamp(to.row, 0, ranges.rowMax);
  to.x = std::clamp(to.x, 0, ranges.xMax);
  // An unchanged position costs no scroll bar update and no repaint.
  if (to == scroll_) return;
  scroll_ = to;
  ::SetScrollPos(Handle(), SB_VERT, scroll_.row, TRUE);
  ::SetScrollPos(Handle(), SB_HORZ, scroll_.x, TRUE);
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

// ---- Model changes ----------------------------------------------------------

void FlexGridWidget::ModelChanged() {
  // kPending means a timed repaint is already on its way, 0 means repaint now, and any other value
  // is the milliseconds left in the pace.
  const int wait = pacer_.Changed(grid::MonotonicMs());
  if (wait == grid::RepaintPacer::kPending) return;
  if (wait == 0) return Refresh();
  ::SetTimer(Handle(), kRefreshTimer, static_cast<UINT>(wait), nullptr);
}

void FlexGridWidget::Refresh() {
  ::KillTimer(Handle(), kRefreshTimer);
  // The repaint time is recorded so the pace for the next change counts from now.
  pacer_.Repainted(grid::MonotonicMs());
  SyncLayout();
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void FlexGridWidget::SyncLayout() {
  // TakeStaleLayout clears the flag it reports, so a burst of changes recomputes the scroll bars
  // once.
  if (pacer_.TakeStaleLayout()) UpdateScrollBars();
}

void FlexGridWidget::UpdateScrollBars() {
  const grid::ScrollRanges ranges = Geometry().Ranges();
  // Clamping first keeps the position valid when rows or columns were removed.
  scroll_.row = std::clamp(scroll_.row, 0, ranges.rowMax);
  scroll_.x = std::clamp(scroll_.x, 0, ranges.xMax);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // Example: rowMax 40 and rowPage 10 give nMax 49; with a page of 10, Windows lets the thumb
  // reach 49 - 10 + 1 = 40, matching rowMax.
  si.nMax = ranges.rowMax + ranges.rowPage - 1;
  si.nPage = static_cast<UINT>(ranges.rowPage);
  si.nPos = scroll_.row;
  ::SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
  si.nMax = ranges.xMax + ranges.xPage - 1;
  si.nPage = static_cast<UINT>(ranges.xPage);
  si.nPos = scroll_.x;
  ::SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
}

bool FlexGridWidget::OnScroll(int bar, int request) {
  SyncLayout();
  const grid::ScrollRanges ranges = Geometry().Ranges();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // The drag position is read here because it holds the full 32-bit value, where the message's
  // word is only 16 bits.
  si.fMask = SIF_TRACKPOS;
  ::GetScrollInfo(Handle(), bar, &si);
  grid::ScrollPos to = scroll_;
  int& value = bar == SB_VERT ? to.row : to.x;
  const int line = bar == SB_VERT ? 1 : grid::kHorizontalScrollStep;
  const int page = bar == SB_VERT ? ranges.rowPage : ranges.xPage;
  switch (request) {
    case SB_LINEUP: value -= line; break;
    case SB_LINEDOWN: value += line; break;
    case SB_PAGEUP: value -= page; break;
    case SB_PAGEDOWN: value += page; break;
    case SB_TOP: value = 0; break;
    case SB_BOTTOM: value = bar == SB_VERT ? ranges.rowMax : ranges.xMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: value = si.nTrackPos; break;
    // Other requests, such as SB_ENDSCROLL, change nothing but still count as handled.
    default: return true;
  }
  // Steps past either end are clamped in ScrollTo.
  ScrollTo(to);
  return true;
}

// ---- Messages ---------------------------------------------------------------

bool FlexGridWidget::OnSize(UINT, int, int) {
  // A resize marks the layout stale so SyncLayout recomputes the ranges right away rather than at
  // the next model change.
  pacer_.LayoutChanged();
  SyncLayout();
  ::InvalidateRect(Handle(), nullptr, FALSE);
  return true;
}

bool FlexGridWidget::OnTimer(UINT_PTR id) {
  if (id == kReorderTimer) {
    ::KillTimer(Handle(), kReorderTimer);
    reorderPending_ = false;
    ::NotifyWinEvent(EVENT_OBJECT_REORDER, Handle(), OBJID_CLIENT, CHILDID_SELF);
    return true;
  }
  // Returning false for other ids leaves them to the base class.
  if (id != kRefreshTimer) return false;
  Refresh();
  return true;
}

bool FlexGridWidget::OnMouseWheel(int delta, WPARAM) {
  // Each 120-unit notch moves three rows: +120 scrolls up 3, -240 scrolls down 6; a partial delta
  // of 60 divides to 0 rows.
  ScrollTo({scroll_.row - delta / WHEEL_DELTA * 3, scroll_.x});
  return true;
}

// Arrows and characters come to the grid instead of serving the dialog's navigation.
std::optional<LRESULT> FlexGridWidget::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

// The focus frame comes and goes; gained, the current cell has the focus.
bool FlexGridWidget::OnFocus(bool gained) {
  ::InvalidateRect(Handle(), nullptr, FALSE);
  if (gained) NotifyFocus();
  return true;
}

// ---- Assistive technology ---------------------------------------------------

// The provider is made on the first request and handed out for each.
std::optional<LRESULT> FlexGridWidget::OnGetObject(WPARAM flags, LONG objectId) {
  // Only the client object is answered; other ids get default handling.
  if (objectId != OBJID_CLIENT) return std::nullopt;
  // accessible_ holds the widget's own reference, released in DropAccessible.
  if (accessible_ == nullptr) accessible_ = new FlexGridAccessible(*this);
  return ::LresultFromObject(__uuidof(IAccessible), flags,
                             static_cast<IAccessible*>(accessible_));
}

// A client may keep the provider after the window is gone: it answers
// "not connected" from then on.
bool FlexGridWidget::OnDestroy() {
  DropAccessible();
  // Returning false lets default processing of WM_DESTROY go on.
  return false;
}

void FlexGridWidget::DropAccessible() {
  if (accessible_ == nullptr) return;
  accessible_->Disconnect();
  // The pointer is nulled before Release so any reentry finds no provider.
  std::exchange(accessible_, nullptr)->Release();
}

// Content, shape or layout changed: the rows may stand elsewhere now, which
// clients hear once for a whole burst of changes (a scan, a sort's rows).
// The tooltip following the pointer changes nothing they read.
void FlexGridWidget::ContentChanged() {
  // When the tooltip text differs, only the snapshot is updated and no reorder is scheduled.
  if (model_.ToolTipText() != modelToolTip_) {
    modelToolTip_ = model_.ToolTipText();
    return;
  }
  // If a reorder wait already runs, this change is covered by it.
  if (std::exchange(reorderPending_, true)) return;
  ::SetTimer(Handle(), kReorderTimer, kReorderDelayMs, nullptr);
}

void FlexGridWidget::SelectionMoved() {
  const LONG focus = GridCellId(model_.Cols(), model_.Row(), model_.Col());
  if (focus != focusId_) {
    focusId_ = focus;
    // Focus is reported only while the grid has keyboard focus; otherwise OnFocus reports it when
    // focus is gained.
    if (::GetFocus() == Handle()) NotifyFocus();
  }
  const grid::SelectionRect now = GridAccessibleSelection(model_);
  // SelectionChange compares the last reported selection with the current one; an event of 0 means
  // nothing to report.
  const SelectionEvent change = SelectionChange(selection_, now, model_.Cols());
  selection_ = now;
  if (change.event != 0) ::NotifyWinEvent(change.event, Handle(), OBJID_CLIENT, change.child);
}

void FlexGridWidget::NotifyFocus() {
  // With no rows there is no cell child, so the window itself is reported as focused.
  const LONG focus = model_.Rows() > 0 ? focusId_ : CHILDID_SELF;
  ::NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), OBJID_CLIENT, focus);
}

}  // namespace sorvane::win32
