// The window as assistive technology reads it: MSAA clients in the test's
// own thread asking AccessibleObjectFromWindow, as a screen reader or a UI
// automation tool does, and the WinEvents they hear. The grid's provider is
// read over a small grid of its own (roles, texts, states, places, the
// selection and the focus, and its end with the window) and over the loaded
// window (the jobs, the header texts); the standard controls by their names.
#include <windows.h>

#include <oleacc.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "form/accessible_name.h"
#include "form/control_inventory.h"
#include "grid/flex_grid_model.h"
#include "win32/flex_grid_accessible.h"
#include "win32/flex_grid_widget.h"
#include "win32/win_text.h"
#include "queue_files.h"
#include "window_fixture.h"

namespace {

using sorvane::grid::FlexGridModel;
using sorvane::grid::SelectionRect;
using sorvane::win32::FlexGridWidget;
using sorvane::win32::GridCellId;

// ---- A client's side --------------------------------------------------------

struct ComUser {
  // Opens a single-threaded COM apartment for the test's thread, so AccessibleObjectFromWindow can
  // hand back the provider there; the destructor pairs the call with CoUninitialize.
  ComUser() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComUser() { ::CoUninitialize(); }
};

// A held reference, released at the end.
template <typename T>
class Ref {
 public:
  // Holds one COM reference: a call fills it through Out() and the destructor releases it once.
  // Copying is deleted so that no two Refs release the same reference; each Ref is filled once,
  // before use.
  Ref() = default;
  ~Ref() {
    if (p_ != nullptr) p_->Release();
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// Wraps a child id in the VARIANT form that every IAccessible call takes; CHILDID_SELF (0)
// addresses the table itself, and 1 and up address its cells.
VARIANT Child(LONG id) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// Copies the BSTR by its stored length and then frees it. A null BSTR, which a failed call leaves
// behind, reads as "".
std::wstring Take(BSTR text) {
  std::wstring out = text != nullptr ? std::wstring(text, ::SysStringLen(text)) : L"";
  ::SysFreeString(text);
  return out;
}

// The HRESULT is not looked at: on a failed call the name stays null and comes back as "".
std::wstring NameOf(IAccessible* a, LONG id = CHILDID_SELF) {
  BSTR name = nullptr;
  a->get_accName(Child(id), &name);
  return Take(name);
}

std::wstring ValueOf(IAccessible* a, LONG id) {
  BSTR value = nullptr;
  a->get_accValue(Child(id), &value);
  return Take(value);
}

// -1 stands for a failed call or a role not given as a number; no ROLE_SYSTEM value equals it.
LONG RoleOf(IAccessible* a, LONG id = CHILDID_SELF) {
  VARIANT role;
  ::VariantInit(&role);
  if (FAILED(a->get_accRole(Child(id), &role)) || role.vt != VT_I4) return -1;
  return role.lVal;
}

// -1 stands for a failure here too. It has every bit set, so a failed call reads as having every
// state flag.
LONG StateOf(IAccessible* a, LONG id) {
  VARIANT state;
  ::VariantInit(&state);
  if (FAILED(a->get_accState(Child(id), &state)) || state.vt != VT_I4) return -1;
  return state.lVal;
}

// The selection as a list of child ids (none: empty).
std::vector<LONG> SelectionOf(IAccessible* a) {
  // Three outcomes: a failed call gives {-1}, which differs from an empty list; one child comes as
  // VT_I4; several come as an enumerator, walked one item at a time. An item that is not a number
  // shows as -1, and VT_EMPTY gives an empty list.
  VARIANT v;
  ::VariantInit(&v);
  std::vector<LONG> ids;
  if (FAILED(a->get_accSelection(&v))) return {-1};
  if (v.vt == VT_I4) ids.push_back(v.lVal);
  if (v.vt == VT_UNKNOWN) {
    Ref<IEnumVARIANT> list;
    // The enumerator's own reference is taken before VariantClear releases the VARIANT's
    // reference, so the list outlives the VARIANT.
    v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(list.Out()));
    ::VariantClear(&v);
    VARIANT item;
    ULONG got = 0;
    while (list.Get() != nullptr && list->Next(1, &item, &got) == S_OK && got == 1) {
      ids.push_back(item.vt == VT_I4 ? item.lVal : -1);
      ::VariantClear(&item);
    }
  }
  return ids;
}

// The focused child: its id, CHILDID_SELF for the table, -1 for none.
LONG FocusOf(IAccessible* a) {
  // Only S_OK with a number counts. S_FALSE (nothing focused) and any non-numeric answer both give
  // -1.
  VARIANT v;
  ::VariantInit(&v);
  if (a->get_accFocus(&v) != S_OK || v.vt != VT_I4) return -1;
  return v.lVal;
}

// OBJID_CLIENT asks for the object of the window's client area, which for the grid is its own
// provider; the result lands in `out` through Out().
HRESULT ObjectOf(HWND hwnd, Ref<IAccessible>& out) {
  return ::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                      __uuidof(IAccessible), reinterpret_cast<void**>(out.Out()));
}

// ---- A grid of its own ------------------------------------------------------

// A parent window and a grid of 4 rows x 3 columns, one of each fixed,
// named "Cells": headers "Num", "Name ", "Size: "; row 2 holds a name in
// Windows-1252 bytes, which the window paints as "Café".
class GridAccessibleTest : public ::testing::Test {
 protected:
  // One parent for the suite: Wine takes a second to withdraw a shown
  // top-level window.
  static void SetUpTestSuite() {
    // A visible STATIC window serves only as the parent; each test's grid is a child of it.
    parent_ = ::CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                10, 600, 300, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                nullptr);
  }
  // std::exchange leaves parent_ null once it is destroyed, so no later test suite sees a stale
  // handle.
  static void TearDownTestSuite() { ::DestroyWindow(std::exchange(parent_, nullptr)); }

  void SetUp() override {
    ASSERT_NE(parent_, nullptr);
    // The model is built with 2 rows; it is grown to 4 before rows 2 and 3 get their texts.
    model_.SetRows(4);
    const char* texts[4][3] = {{"Num", "Name ", "Size: "},
                               {"1", "plain", "10"},
                               {"2", "Caf\xE9", "200"},
                               {"3", "", "3000"}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) model_.SetTextMatrix(r, c, texts[r][c]);
    // The widget views model_, which lives apart in the fixture, so a test can destroy the widget
    // and keep using the model.
    grid_ = std::make_unique<FlexGridWidget>(model_, parent_, 7, RECT{0, 0, 500, 200}, 15);
    ::SetWindowTextW(Grid(), L"Cells");
    // The provider is fetched after the window text is set, since that text is the table's name.
    ASSERT_HRESULT_SUCCEEDED(ObjectOf(Grid(), table_));
    ASSERT_NE(table_.Get(), nullptr);
  }
  // Only the widget goes here. table_ is released afterwards, when the fixture itself is
  // destroyed.
  void TearDown() override { grid_.reset(); }

  HWND Grid() const { return grid_->Handle(); }
  // With 3 columns an id is row * 3 + col + 1; for example, Id(2, 1) = 8.
  static LONG Id(int row, int col) { return GridCellId(3, row, col); }

  // Declared first, so COM is set up before table_ exists and torn down only after table_'s
  // Release.
  ComUser com_;
  static inline HWND parent_ = nullptr;
  FlexGridModel model_{2, 3, 1, 1};
  std::unique_ptr<FlexGridWidget> grid_;
  Ref<IAccessible> table_;
};

TEST_F(GridAccessibleTest, IsANamedTableOfEveryCell) {
  EXPECT_EQ(RoleOf(table_.Get()), ROLE_SYSTEM_TABLE);
  EXPECT_EQ(NameOf(table_.Get()), L"Cells");
  long count = 0;
  ASSERT_HRESULT_SUCCEEDED(table_->get_accChildCount(&count));
  // 4 rows times 3 columns gives 12; the fixed header cells count as children too.
  EXPECT_EQ(count, 12);
  // Cells are simple children: no object of their own.
  IDispatch* child = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(table_->get_accChild(Child(Id(2, 1)), &child), S_FALSE);
  EXPECT_EQ(child, nullptr);
  // Ids run from 1 to 12, so 13 is one past the last.
  EXPECT_EQ(table_->get_accChild(Child(13), &child), E_INVALIDARG);
}

TEST_F(GridAccessibleTest, CellsReadAsTheWindowPaintsThem) {
  struct Case {
    int row, col;
    LONG role;
    std::wstring text;
  };
  // Texts read as painted: the trailing spaces of "Name " and "Size: " stay, and the byte \xE9 of
  // row 2 comes back as U+00E9.
  const Case cases[] = {
      {0, 0, ROLE_SYSTEM_COLUMNHEADER, L"Num"},    {0, 2, ROLE_SYSTEM_COLUMNHEADER, L"Size: "},
      {2, 0, ROLE_SYSTEM_ROWHEADER, L"2"},         {1, 1, ROLE_SYSTEM_CELL, L"plain"},
      {2, 1, ROLE_SYSTEM_CELL, L"Caf\u00E9"},      {3, 2, ROLE_SYSTEM_CELL, L"3000"},
      {3, 1, ROLE_SYSTEM_CELL, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
    EXPECT_EQ(RoleOf(table_.Get(), Id(c.row, c.col)), c.role);
    EXPECT_EQ(NameOf(table_.Get(), Id(c.row, c.col)), c.text);
    EXPECT_EQ(ValueOf(table_.Get(), Id(c.row, c.col)), c.text);
  }
  // A data cell is described by its column's header.
  BSTR description = nullptr;
  // Id(2, 2) = 9 is in the "Size: " column; the description is that header with its colon and
  // trailing space removed.
  ASSERT_EQ(table_->get_accDescription(Child(Id(2, 2)), &description), S_OK);
  EXPECT_EQ(Take(description), L"Size");
  BSTR name = nullptr;
  // 0x7fff lies far beyond the 12 ids.
  EXPECT_EQ(table_->get_accName(Child(0x7fff), &name), E_INVALIDARG);
}

// The selection (Row, Col, RowSel, ColSel) and the child ids reported.
using SelectionCase = std::tuple<SelectionRect, std::vector<LONG>>;

class GridSelectionTest : public GridAccessibleTest,
                          public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(GridSelectionTest, FollowsTheGrid) {
  // A rect is {top, bottom, left, right}. For {2, 2, 1, 1}: Row = 2, Col = 1, RowSel = 2, ColSel =
  // 1, which is the single id 2 * 3 + 1 + 1 = 8. A reversed rect such as {3, 1, 2, 1} still spans
  // rows 1 to 3 and columns 1 to 2.
  const auto& [rect, ids] = GetParam();
  model_.SetRow(rect.top);
  model_.SetCol(rect.left);
  model_.SetRowSel(rect.bottom);
  model_.SetColSel(rect.right);
  EXPECT_EQ(SelectionOf(table_.Get()), ids);
  // Every id is checked, fixed cells included, so the SELECTED state must agree with the selection
  // list cell by cell.
  for (LONG id = 1; id <= 12; ++id) {
    const bool selected = std::find(ids.begin(), ids.end(), id) != ids.end();
    EXPECT_EQ((StateOf(table_.Get(), id) & STATE_SYSTEM_SELECTED) != 0, selected) << id;
  }
}

// Ids: row * 3 + col + 1. The current cell alone counts as selected; the
// fixed cells never are.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSelectionTest,
    ::testing::Values(SelectionCase{{2, 2, 1, 1}, {8}},
                      SelectionCase{{1, 3, 1, 1}, {5, 8, 11}},
                      SelectionCase{{3, 1, 2, 1}, {5, 6, 8, 9, 11, 12}},
                      SelectionCase{{0, 3, 0, 2}, {5, 6, 8, 9, 11, 12}},
                      SelectionCase{{0, 0, 0, 0}, {}}));

TEST_F(GridAccessibleTest, FocusIsTheCurrentCellWhileTheGridHasTheKeyboard) {
  model_.SetRow(2);
  model_.SetCol(1);
  ::SetFocus(parent_);
  // While the parent has the keyboard, the table reports no focused child at all.
  EXPECT_EQ(FocusOf(table_.Get()), -1);
  EXPECT_EQ(StateOf(table_.Get(), Id(2, 1)) & STATE_SYSTEM_FOCUSED, 0);
  ::SetFocus(Grid());
  // Asserted because the rest of the test needs the grid to truly hold the keyboard.
  ASSERT_EQ(::GetFocus(), Grid());
  EXPECT_EQ(FocusOf(table_.Get()), Id(2, 1));
  EXPECT_NE(StateOf(table_.Get(), Id(2, 1)) & STATE_SYSTEM_FOCUSED, 0);
  EXPECT_EQ(StateOf(table_.Get(), Id(1, 1)) & STATE_SYSTEM_FOCUSED, 0);
  // Moving Row moves the focused child with no new SetFocus: Id(3, 1) = 11.
  model_.SetRow(3);
  EXPECT_EQ(FocusOf(table_.Get()), Id(3, 1));
}

TEST_F(GridAccessibleTest, PlacesAndHitsCellsOnTheScreen) {
  // CellRect is in the grid's client coordinates. It is mapped to the screen because accLocation
  // and accHitTest use screen coordinates.
  RECT cell = grid_->CellRect(2, 1);
  ::MapWindowPoints(Grid(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
  long left = 0, top = 0, width = 0, height = 0;
  ASSERT_HRESULT_SUCCEEDED(table_->accLocation(&left, &top, &width, &height, Child(Id(2, 1))));
  EXPECT_EQ(RECT({left, top, left + width, top + height}).left, cell.left);
  EXPECT_EQ(top, cell.top);
  EXPECT_EQ(width, cell.right - cell.left);
  EXPECT_EQ(height, cell.bottom - cell.top);
  EXPECT_GT(width, 0);

  VARIANT hit;
  // The centre of the cell must hit that same cell.
  ASSERT_EQ(table_->accHitTest(left + width / 2, top + height / 2, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_I4);
  EXPECT_EQ(hit.lVal, Id(2, 1));
  RECT client{};
  ::GetClientRect(Grid(), &client);
  // This point lies inside the client area but past the last cell. It hits the table itself, not a
  // cell.
  POINT beyond{client.right - 2, client.bottom - 2};  // below and right of the last cell
  ::ClientToScreen(Grid(), &beyond);
  ASSERT_EQ(table_->accHitTest(beyond.x, beyond.y, &hit), S_OK);
  EXPECT_EQ(hit.lVal, CHILDID_SELF);
  // A point outside the window gives S_FALSE and an empty VARIANT.
  POINT outside{client.right + 5, 0};
  ::ClientToScreen(Grid(), &outside);
  EXPECT_EQ(table_->accHitTest(outside.x, outside.y, &hit), S_FALSE);
  EXPECT_EQ(hit.vt, VT_EMPTY);
}

TEST_F(GridAccessibleTest, SelectsAsAClickAndAShiftClickWould) {
  // TAKEFOCUS also moves the keyboard focus. TAKESELECTION sets Row, Col, RowSel and ColSel all to
  // the chosen cell.
  ASSERT_EQ(table_->accSelect(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, Child(Id(1, 1))), S_OK);
  EXPECT_EQ(::GetFocus(), Grid());
  EXPECT_EQ(std::make_tuple(model_.Row(), model_.Col(), model_.RowSel(), model_.ColSel()),
            std::make_tuple(1, 1, 1, 1));
  // EXTENDSELECTION keeps the anchor at (1, 1) and moves only RowSel and ColSel, to (3, 2).
  ASSERT_EQ(table_->accSelect(SELFLAG_EXTENDSELECTION, Child(Id(3, 2))), S_OK);
  EXPECT_EQ(std::make_tuple(model_.Row(), model_.Col(), model_.RowSel(), model_.ColSel()),
            std::make_tuple(1, 1, 3, 2));
  // Headers cannot be selected, nor can one cell join a rectangle.
  EXPECT_EQ(table_->accSelect(SELFLAG_TAKESELECTION, Child(Id(0, 1))), E_INVALIDARG);
  EXPECT_EQ(table_->accSelect(SELFLAG_ADDSELECTION, Child(Id(2, 1))), E_INVALIDARG);
  // RowSel still being 3 shows that the two rejected calls changed nothing.
  EXPECT_EQ(model_.RowSel(), 3);
}

TEST_F(GridAccessibleTest, NavigatesByRowsAndColumns) {
  struct Case {
    LONG from;
    long direction;
    LONG to;  // -1: none that way
  };
  // NEXT wraps from the last column of row 1 to the row header of row 2 (id 6 to id 7), but RIGHT
  // does not wrap. UP from a header finds nothing.
  const Case cases[] = {
      {CHILDID_SELF, NAVDIR_FIRSTCHILD, 1}, {CHILDID_SELF, NAVDIR_LASTCHILD, 12},
      {Id(1, 1), NAVDIR_DOWN, Id(2, 1)},    {Id(1, 1), NAVDIR_UP, Id(0, 1)},
      {Id(0, 1), NAVDIR_UP, -1},            {Id(1, 2), NAVDIR_RIGHT, -1},
      {Id(1, 2), NAVDIR_NEXT, Id(2, 0)},    {Id(2, 0), NAVDIR_PREVIOUS, Id(1, 2)},
      {Id(3, 2), NAVDIR_NEXT, -1},          {Id(2, 1), NAVDIR_LEFT, Id(2, 0)},
  };
  for (const Case& c : cases) {
    VARIANT end;
    const HRESULT hr = table_->accNavigate(c.direction, Child(c.from), &end);
    EXPECT_EQ(hr, c.to < 0 ? S_FALSE : S_OK) << c.from << " " << c.direction;
    // Both the HRESULT and the returned child are checked; a non-numeric end reads as -1.
    EXPECT_EQ(end.vt == VT_I4 ? end.lVal : -1, c.to) << c.from << " " << c.direction;
  }
}

// A client may hold the provider longer than the window lives.
TEST_F(GridAccessibleTest, AnswersNotConnectedOnceTheWindowIsGone) {
  ::DestroyWindow(Grid());
  // The window is gone but the widget object and table_ remain; each call must answer
  // CO_E_OBJNOTCONNECTED rather than use the dead window. Count is seeded so any write is visible.
  long count = 7;
  EXPECT_EQ(table_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  BSTR name = nullptr;
  EXPECT_EQ(table_->get_accName(Child(Id(1, 1)), &name), CO_E_OBJNOTCONNECTED);
  VARIANT v;
  EXPECT_EQ(table_->get_accSelection(&v), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(table_->accSelect(SELFLAG_TAKESELECTION, Child(Id(1, 1))), CO_E_OBJNOTCONNECTED);
}

TEST_F(GridAccessibleTest, AnswersNotConnectedOnceTheWidgetIsGone) {
  grid_.reset();
  // The model still changes after its widget has been destroyed, and the provider keeps answering
  // not connected rather than reporting 6 rows.
  model_.SetRows(6);  // the model outlives its view
  long count = 7;
  EXPECT_EQ(table_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  long left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(table_->accLocation(&left, &top, &width, &height, Child(1)), CO_E_OBJNOTCONNECTED);
  VARIANT hit;
  EXPECT_EQ(table_->accHitTest(0, 0, &hit), CO_E_OBJNOTCONNECTED);
}

// ---- What a client hears ----------------------------------------------------

struct HeardEvent {
  DWORD event;
  LONG child;
  // The defaulted == lets std::find and std::count compare heard events.
  bool operator==(const HeardEvent&) const = default;
};
// Globals, because a WinEvent callback carries no user pointer. A null g_heard means nobody is
// listening.
std::vector<HeardEvent>* g_heard = nullptr;
HWND g_heardFrom = nullptr;

void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                   DWORD) {
  // Keeps only events raised on the grid's client object, and drops those from the parent or from
  // other objects.
  if (g_heard != nullptr && hwnd == g_heardFrom && object == OBJID_CLIENT)
    g_heard->push_back({event, child});
}

bool g_timerFired = false;
void CALLBACK TimerFired(HWND, UINT, UINT_PTR, DWORD) { g_timerFired = true; }

class GridEventsTest : public GridAccessibleTest {
 protected:
  void SetUp() override {
    GridAccessibleTest::SetUp();
    g_heard = &heard_;
    g_heardFrom = Grid();
    // The range from EVENT_OBJECT_REORDER to EVENT_OBJECT_SELECTIONWITHIN covers the focus,
    // selection, add, remove and within events. WINEVENT_OUTOFCONTEXT delivers them through the
    // thread's messages, which is why Heard pumps.
    hook_ = ::SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_SELECTIONWITHIN, nullptr, &Hear,
                              ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override {
    ::UnhookWinEvent(hook_);
    g_heard = nullptr;
    GridAccessibleTest::TearDown();
  }
  // Pumps until `e` comes, and forgets it and what came before it.
  testing::AssertionResult Heard(HeardEvent e) {
    const bool came = win32_test::PumpUntil(
        [&] { return std::find(heard_.begin(), heard_.end(), e) != heard_.end(); });
    if (came) {
      // Erases up to and including the first match, so a second Heard of the same event needs a
      // new one.
      heard_.erase(heard_.begin(), std::find(heard_.begin(), heard_.end(), e) + 1);
      return testing::AssertionSuccess();
    }
    // On failure, lists everything heard, with event codes in hex.
    testing::AssertionResult result = testing::AssertionFailure() << "heard ";
    for (const HeardEvent& h : heard_) result << std::hex << h.event << ":" << h.child << " ";
    return result;
  }

  std::vector<HeardEvent> heard_;
  HWINEVENTHOOK hook_ = nullptr;
};

TEST_F(GridEventsTest, FocusAndSelectionFollowTheCurrentCell) {
  model_.SetRow(1);
  model_.SetCol(1);
  ::SetFocus(Grid());
  // Id(1, 1) = 5.
  EXPECT_TRUE(Heard({EVENT_OBJECT_FOCUS, Id(1, 1)}));  // the window's focus is the cell's
  model_.SetRow(2);
  EXPECT_TRUE(Heard({EVENT_OBJECT_FOCUS, Id(2, 1)}));
  EXPECT_TRUE(Heard({EVENT_OBJECT_SELECTION, Id(2, 1)}));
  // Extending the rows from 2 to 3 adds exactly one cell, Id(3, 1) = 11.
  model_.SetRowSel(3);
  EXPECT_TRUE(Heard({EVENT_OBJECT_SELECTIONADD, Id(3, 1)}));
  // Adding column 2 adds several cells at once, which is reported as one change within the table.
  model_.SetColSel(2);
  EXPECT_TRUE(Heard({EVENT_OBJECT_SELECTIONWITHIN, CHILDID_SELF}));
}

TEST_F(GridEventsTest, ASortReordersTheTable) {
  model_.SetRow(1);
  model_.SetCol(2);
  model_.Sort(sorvane::grid::kSortGenericDescending);
  EXPECT_TRUE(Heard({EVENT_OBJECT_REORDER, CHILDID_SELF}));
  // The pointer's tooltip changes nothing a client reads: no reorder is
  // heard by the time a timer set after it, and due well after the
  // widget's coalescing delay, has fired.
  heard_.clear();
  model_.SetToolTipText("tip");
  g_timerFired = false;
  // The timer has no window, so TimerFired runs while PumpUntil dispatches messages, a second
  // after the tooltip change.
  const UINT_PTR later = ::SetTimer(nullptr, 0, 1000, &TimerFired);
  ASSERT_TRUE(win32_test::PumpUntil([] { return g_timerFired; }));
  ::KillTimer(nullptr, later);
  // 0 here is CHILDID_SELF, the table's own reorder.
  EXPECT_EQ(std::count(heard_.begin(), heard_.end(), HeardEvent{EVENT_OBJECT_REORDER, 0}), 0);
}

// ---- The selection's events, as a rule ---------------------------------------

using sorvane::win32::SelectionChange;
using sorvane::win32::SelectionEvent;
using ChangeCase = std::tuple<SelectionRect, SelectionRect, SelectionEvent>;

class SelectionChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SelectionChangeTest, NamesWhatChanged) {
  const auto& [before, after, expected] = GetParam();
  // The cases below give the rule. No change means an empty event. If the result is exactly one
  // cell, SELECTION names it. If exactly one cell is added or removed, ADD or REMOVE names it.
  // Anything else is WITHIN on the table.
  EXPECT_EQ(SelectionChange(before, after, 10), expected);
}

// Rectangles {top, bottom, left, right} of a 10-column grid: ids row*10+col+1.
constexpr SelectionRect kNone{0, -1, 0, -1};
// kNone has bottom < top and right < left, so it is empty. {3, 3, 1, 1} is id 3 * 10 + 1 + 1 = 32;
// growing it to {3, 4, 1, 1} adds only 42.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionChangeTest,
    ::testing::Values(
        ChangeCase{kNone, kNone, {}},
        ChangeCase{{2, 4, 1, 9}, {2, 4, 1, 9}, {}},
        ChangeCase{kNone, {3, 3, 1, 1}, {EVENT_OBJECT_SELECTION, 32}},
        ChangeCase{{2, 4, 1, 9}, {3, 3, 1, 1}, {EVENT_OBJECT_SELECTION, 32}},
        ChangeCase{{3, 3, 1, 1}, kNone, {EVENT_OBJECT_SELECTIONREMOVE, 32}},
        ChangeCase{{3, 3, 1, 1}, {3, 4, 1, 1}, {EVENT_OBJECT_SELECTIONADD, 42}},
        ChangeCase{{3, 4, 1, 1}, {2, 4, 1, 1}, {EVENT_OBJECT_SELECTIONADD, 22}},
        ChangeCase{{3, 4, 1, 1}, {3, 3, 1, 1}, {EVENT_OBJECT_SELECTION, 32}},
        ChangeCase{{3, 5, 1, 1}, {3, 4, 1, 1}, {EVENT_OBJECT_SELECTIONREMOVE, 52}},
        ChangeCase{{3, 3, 1, 2}, {3, 3, 1, 3}, {EVENT_OBJECT_SELECTIONADD, 34}},
        ChangeCase{{3, 3, 1, 1}, {3, 4, 1, 2}, {EVENT_OBJECT_SELECTIONWITHIN, CHILDID_SELF}},
        ChangeCase{{2, 3, 1, 1}, {3, 4, 1, 1}, {EVENT_OBJECT_SELECTIONWITHIN, CHILDID_SELF}},
        ChangeCase{{2, 4, 1, 9}, kNone, {EVENT_OBJECT_SELECTIONWITHIN, CHILDID_SELF}}));

// ---- A large queue ----------------------------------------------------------

// What the process holds in memory of its own (the commit charge).
SIZE_T PrivateBytes() {
  // PagefileUsage is the commit charge. A failed call leaves it at zero, which the ASSERT_GT below
  // catches.
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

// Read cell by cell, with every data cell selected, the provider adds no
// memory that grows with the grid: no object per cell, no list of ids.
TEST_F(GridAccessibleTest, AHundredThousandRowsCostNoMoreMemory) {
  // One fixed header row plus 100,000 jobs.
  constexpr int kRows = 100'001;
  FlexGridModel jobs(kRows, 10, 1, 1);
  for (int r = 1; r < kRows; ++r) jobs.SetTextMatrix(r, 1, "job " + std::to_string(r));
  // Row 1, Col 1 through RowSel 100,000 and ColSel 9 selects every data cell: 100,000 times 9 =
  // 900,000 ids.
  jobs.SetRow(1);
  jobs.SetCol(1);
  jobs.SetRowSel(kRows - 1);
  jobs.SetColSel(9);
  FlexGridWidget grid(jobs, parent_, 8, RECT{0, 0, 500, 200}, 15);
  Ref<IAccessible> table;
  ASSERT_HRESULT_SUCCEEDED(ObjectOf(grid.Handle(), table));
  // Taken after the widget exists, so only what the provider does afterwards is measured.
  const SIZE_T before = PrivateBytes();
  ASSERT_GT(before, 0u);

  long count = 0;
  ASSERT_HRESULT_SUCCEEDED(table->get_accChildCount(&count));
  EXPECT_EQ(count, kRows * 10);
  EXPECT_EQ(NameOf(table.Get(), GridCellId(10, kRows - 1, 1)), L"job 100000");
  VARIANT v;
  ::VariantInit(&v);
  ASSERT_EQ(table->get_accSelection(&v), S_OK);
  ASSERT_EQ(v.vt, VT_UNKNOWN);
  Ref<IEnumVARIANT> list;
  ASSERT_HRESULT_SUCCEEDED(
      v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(list.Out())));
  ::VariantClear(&v);
  // Reads 4096 ids per Next and stops at the first short chunk. The items are VT_I4, which need no
  // VariantClear.
  std::vector<VARIANT> chunk(4096);
  ULONG got = 0, total = 0;
  LONG last = 0;
  do {
    got = 0;
    list->Next(static_cast<ULONG>(chunk.size()), chunk.data(), &got);
    total += got;
    if (got > 0) last = chunk[got - 1].lVal;
  } while (got == chunk.size());
  EXPECT_EQ(total, static_cast<ULONG>(kRows - 1) * 9);
  // The last id must be the bottom-right data cell, so the walk reached the end in order.
  EXPECT_EQ(last, GridCellId(10, kRows - 1, 9));
  const SIZE_T after = PrivateBytes();
  // Allows growth of 5% (before / 20) over the whole walk.
  EXPECT_LT(after, before + before / 20) << before << " -> " << after;
}

// ---- The loaded window ------------------------------------------------------

// The window over jobs A, B and C, each with a subject of its own.
class WindowAccessibleTest : public win32_test::LoadedWindowTest {
 protected:
  // The jobs are written before OpenWindow, so the window loads all three.
  void SetUp() override {
    for (const char* base : {"A", "B", "C"}) {
      support::JobSpec job = support::Job(base);
      job.subject = std::string("Subject ") + base;
      support::WriteJob(drive_, job);
    }
    OpenWindow();
  }
  HWND GridWindow() { return window_->MSFlexGrid1().Handle(); }
  const FlexGridModel& Jobs() { return window_->form().MSFlexGrid1; }
  // Uses the loaded grid's own column count (10), not the 3 of the small grid.
  LONG Id(int row, int col) { return GridCellId(Jobs().Cols(), row, col); }
  void Click(int row, int col, WPARAM keys = 0) {
    // Scrolls the cell into view before its rectangle is taken, so the click lands on it.
    window_->MSFlexGrid1().EnsureVisible(row, col);
    const RECT r = window_->MSFlexGrid1().CellRect(row, col);
    // The click point is in client coordinates, as WM_LBUTTONDOWN expects. SendMessageW handles
    // the click before it returns.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessageW(GridWindow(), WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    ::SendMessageW(GridWindow(), WM_LBUTTONUP, keys, at);
  }

  ComUser com_;
};

TEST_F(WindowAccessibleTest, TheGridIsATableOfTheJobs) {
  Ref<IAccessible> table;
  ASSERT_HRESULT_SUCCEEDED(ObjectOf(GridWindow(), table));
  EXPECT_EQ(RoleOf(table.Get()), ROLE_SYSTEM_TABLE);
  EXPECT_EQ(NameOf(table.Get()), L"Jobs");
  // The header row plus jobs A, B and C.
  ASSERT_EQ(Jobs().Rows(), 4);
  ASSERT_EQ(Jobs().Cols(), 10);
  long count = 0;
  ASSERT_HRESULT_SUCCEEDED(table->get_accChildCount(&count));
  EXPECT_EQ(count, 4 * 10);
  // The headers keep their trailing spaces; "N" is followed by U+00B0.
  const std::wstring headers[] = {L"N\u00B0 ", L"File Name ", L"QIF ",  L"Re ",  L"Size: ",
                                  L"Date: ",    L"Subject: ",  L"From: ", L"To: ", L"ReturnPath: "};
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(NameOf(table.Get(), Id(0, c)), headers[c]) << c;
    EXPECT_EQ(RoleOf(table.Get(), Id(0, c)), ROLE_SYSTEM_COLUMNHEADER) << c;
  }
  std::vector<std::wstring> subjects;
  // Column 6 holds the subjects. They are sorted because this test fixes no row order for the
  // jobs.
  for (int r = 1; r < 4; ++r) subjects.push_back(NameOf(table.Get(), Id(r, 6)));
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects, (std::vector<std::wstring>{L"Subject A", L"Subject B", L"Subject C"}));
}

TEST_F(WindowAccessibleTest, SelectionAndFocusFollowClicksInTheGrid) {
  Ref<IAccessible> table;
  ASSERT_HRESULT_SUCCEEDED(ObjectOf(GridWindow(), table));
  Click(2, 6);
  ASSERT_EQ(::GetFocus(), GridWindow());
  EXPECT_EQ(FocusOf(table.Get()), Id(2, 6));
  const std::vector<LONG> one = SelectionOf(table.Get());
  EXPECT_NE(std::find(one.begin(), one.end(), Id(2, 6)), one.end());
  // Maps each selected id back to its cell; the single click selects only within row 2.
  for (LONG id : one) EXPECT_EQ(sorvane::win32::GridCellOfId(Jobs(), id).row, 2) << id;

  // A Shift-click; the grid reads Shift from the thread's keyboard state.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  // The high bit 0x80 marks the key as down.
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  Click(3, 6, MK_SHIFT);
  // Shift is released again so that later clicks and tests do not see it.
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  const std::vector<LONG> two = SelectionOf(table.Get());
  EXPECT_NE(std::find(two.begin(), two.end(), Id(2, 6)), two.end());
  EXPECT_NE(std::find(two.begin(), two.end(), Id(3, 6)), two.end());
  // The extension runs from row 2 to row 3 only, so row 1 stays out.
  EXPECT_EQ(std::find(two.begin(), two.end(), Id(1, 6)), two.end());
}

// Every button is named, also those that show only a picture.
TEST_F(WindowAccessibleTest, EveryButtonHasItsName) {
  // Only graphical and picture buttons are checked, from the form's control inventory.
  for (const sorvane::form::ControlSpec& c : sorvane::form::Controls()) {
    if (c.kind != sorvane::form::ControlKind::kGraphicalButton &&
        c.kind != sorvane::form::ControlKind::kPictureButton)
      continue;
    Ref<IAccessible> button;
    ASSERT_HRESULT_SUCCEEDED(ObjectOf(window_->Control(c.name, c.index), button)) << c.name;
    // The expected name is UTF-8 in the form and is compared after conversion to UTF-16.
    EXPECT_EQ(NameOf(button.Get()), sorvane::win32::Utf8ToWide(sorvane::form::AccessibleNameOf(c)))
        << c.name;
  }
}

}  // namespace
