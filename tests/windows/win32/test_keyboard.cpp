// The Win32 window worked by keys alone, each key taken as the window's
// message loop takes it (accelerators, then the dialog navigation): the
// find bar by Ctrl+F and Esc, the grid's popup by the Menu key and
// Shift+F10 over the current cell with Hold chosen in it by arrows and
// Enter, Undo's shortcut, Tab through the controls as they stand, the
// shape's cells by arrows and Enter, Esc from a pane back to the grid.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/control_inventory.h"
#include "form/queue_shape.h"
#include "form/shape_pane.h"
#include "form/shortcut.h"
#include "form_fixture.h"
#include "platform/text_win32.h"
#include "win32/frm_sorvane.h"
#include "window_fixture.h"

namespace {

using sorvane::form::Pane;
using sorvane::platform::internal::WideToUtf8;
using sorvane::win32::frm_Sorvane;

struct Popped {
  HMENU menu;
  POINT at;
};

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* base : {"A", "B", "C", "D"}) form_test::WriteJob(drive_, form_test::Job(base));
  }

  void Open() {
    sorvane::win32::SorvaneDeps deps;
    deps.launcher = &launcher_;
    deps.instanceName = L"Local\\Sorvane.keys." + std::to_wstring(::GetCurrentProcessId()) +
                        L"." + std::to_wstring(++windows_);
    deps.quitOnClose = false;
    deps.showPopup = [this](HMENU menu, POINT at) {
      popped_.push_back({menu, at});
      return onPopup_ ? onPopup_(menu, at) : 0u;
    };
    deps.showMessage = [this](const std::wstring& text) { messages_.push_back(text); };
    window_ = std::make_unique<frm_Sorvane>(::GetModuleHandleW(nullptr), deps);
    ASSERT_TRUE(window_->Form_Load());
  }

  HWND Grid() { return window_->MSFlexGrid1().Handle(); }
  sorvane::grid::FlexGridModel& Model() { return window_->form().MSFlexGrid1; }

  // One key pressed and let go on the focused window, as Run() takes it;
  // Shift and Ctrl held meanwhile as asked. F10 is a system key.
  void Press(UINT vk, bool shift = false, bool ctrl = false) {
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    ::SetKeyboardState(state);
    const bool system = vk == VK_F10;
    for (UINT message : {system ? WM_SYSKEYDOWN : WM_KEYDOWN, system ? WM_SYSKEYUP : WM_KEYUP}) {
      MSG msg{::GetFocus(), message, vk, 0, 0, {0, 0}};
      if (::TranslateAcceleratorW(window_->Handle(), window_->Accelerators(), &msg)) continue;
      if (::IsDialogMessageW(window_->Handle(), &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    state[VK_SHIFT] = state[VK_CONTROL] = 0;
    ::SetKeyboardState(state);
  }

  // The name of the focused window: an inventory control's, a pane's.
  std::string FocusName() {
    HWND f = ::GetFocus();
    if (f == nullptr) return "(none)";
    for (const auto& c : sorvane::form::Controls())
      if (window_->Control(c.name, c.index) == f)
        return std::string(c.name) + (c.index != 0 ? "_" + std::to_string(c.index) : "");
    if (f == window_->FindBar().Field()) return "txt_Find";
    if (f == window_->Shape().Canvas()) return "pic_Shape_canvas";
    for (int i = 0; i < 3; ++i)
      if (f == window_->Shape().SwitchButton(i)) return "opt_ShapeBy_" + std::to_string(i);
    if (f == window_->Pane(Pane::kPreview)) return "txt_Preview";
    if (f == window_->Pane(Pane::kStory)) return "txt_Story";
    return "(other)";
  }

  RECT CurrentCellOnScreen() {
    RECT r = window_->MSFlexGrid1().CellRect(Model().Row(), Model().Col());
    ::MapWindowPoints(Grid(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  static inline int windows_ = 0;
  form_test::JournalHome journalHome_;
  support::QueueDrive drive_;
  sorvane::platform::RecordingLauncher launcher_;
  std::vector<Popped> popped_;
  std::function<UINT(HMENU, POINT)> onPopup_;
  std::vector<std::wstring> messages_;
  std::unique_ptr<frm_Sorvane> window_;
};

TEST_F(KeyboardTest, FindBarOpensTakesATermAndClosesByKeys) {
  Open();
  ::SetFocus(Grid());
  Press('F', false, true);
  HWND field = window_->FindBar().Field();
  ASSERT_TRUE(::IsWindowVisible(window_->Pane(Pane::kFindBar)));
  ASSERT_EQ(::GetFocus(), field);
  for (char c : std::string("C.QDF")) {
    MSG msg{field, WM_CHAR, static_cast<WPARAM>(c), 0, 0, {0, 0}};
    ::DispatchMessageW(&msg);
  }
  EXPECT_EQ(form_test::Column(Model(), 1), std::vector<std::string>{"C.QDF"});
  Press(VK_ESCAPE);
  EXPECT_FALSE(::IsWindowVisible(window_->Pane(Pane::kFindBar)));
  EXPECT_EQ(::GetFocus(), Grid());
  EXPECT_EQ(Model().Rows() - Model().FixedRows(), 4);
}

// The current cell moved by keys to the last column: the popup opens in
// that cell, wherever the pointer is; on the header row, "Header".
TEST_F(KeyboardTest, MenuKeyAndShiftF10OpenThePopupOverTheCurrentCell) {
  Open();
  ::SetCursorPos(0, 0);
  ::SetFocus(Grid());
  Press(VK_HOME, false, true);
  for (UINT key : {VK_DOWN, VK_DOWN, VK_END}) Press(key);
  ASSERT_EQ(Model().Row(), 3);
  ASSERT_EQ(Model().Col(), Model().Cols() - 1);
  Press(VK_APPS);
  Press(VK_F10, true);
  ASSERT_EQ(popped_.size(), 2u);
  const RECT cell = CurrentCellOnScreen();
  for (const Popped& p : popped_) {
    EXPECT_EQ(p.menu, window_->Menu("MnuPOPB"));
    EXPECT_TRUE(::PtInRect(&cell, p.at)) << p.at.x << "," << p.at.y << " outside " << cell.left
                                        << "," << cell.top << "," << cell.right << ","
                                        << cell.bottom;
  }
  ::SendMessageW(window_->Control("cmd_HO"), BM_CLICK, 0, 0);
  ::SetFocus(Grid());
  Press(VK_APPS);
  ASSERT_EQ(popped_.size(), 3u);
  EXPECT_EQ(popped_[2].menu, window_->Menu("MnuPOPH"));
  const RECT header = CurrentCellOnScreen();
  EXPECT_TRUE(::PtInRect(&header, popped_[2].at));
}

// In the real menu: its first item lit by the window, eight more Downs to
// Hold past the separators, Enter. Then Undo by its shortcut.
TEST_F(KeyboardTest, HoldChosenByArrowsAndEnterThenUndoByItsShortcut) {
  Open();
  ::ShowWindow(window_->Handle(), SW_SHOW);
  ::SetForegroundWindow(window_->Handle());
  ::SetFocus(Grid());
  onPopup_ = [this](HMENU menu, POINT at) {
    for (int i = 0; i < 8; ++i) ::PostMessageW(window_->Handle(), WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(window_->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    return static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
                                              window_->Handle(), nullptr));
  };
  Press(VK_HOME, false, true);
  Press(VK_DOWN);
  Press(VK_DOWN, true);  // B and C
  Press(VK_APPS);
  EXPECT_EQ(drive_.List("Mercury\\Queue\\Wait"),
            (std::vector<std::string>{"b.qdf", "c.qdf"}));

  const auto* undo = sorvane::form::FindMenu("MnuPOPBUndo");
  ASSERT_NE(undo, nullptr);
  const auto keys = sorvane::form::ParseShortcut(undo->shortcut);
  ASSERT_TRUE(keys.has_value()) << "Undo has a shortcut";
  ::SetFocus(Grid());
  Press(static_cast<UINT>(keys->key), keys->shift, keys->ctrl);
  EXPECT_EQ(drive_.List("Mercury\\Queue\\Wait"), std::vector<std::string>{});
  EXPECT_TRUE(drive_.Exists(support::QueueFile("B.QDF")));
}

// Tab from the first control: the controls as they stand, top to bottom
// and left to right, then the panes around the grid; Shift+Tab back.
TEST_F(KeyboardTest, TabWalksTheControlsAsTheyStand) {
  Open();
  window_->form().MnuPOPBFind_Click();
  window_->form().MnuPOPBShape_Click();
  window_->form().MnuPOPBPreview_Click();
  const std::vector<std::string> expected = {
      // Of a frame's option buttons Tab stops on the checked one; the arrows go
      // among them.
      "Option1_1", "Option2_1", "cmd_GO", "cmd_UP", "Option3_1",
      "txt_Info1", "txt_Info2", "txt_Info3", "cmd_LT", "cmd_HO", "cmd_RT",
      "cmd_DN", "cmd_MAGIC1", "cmd_MAGIC2", "cmd_DELETE", "cmd_FLAG", "cmd_UNFLAG",
      "cmd_ERRORE", "cmd_HOLD", "cmd_RELEASE", "txt_NbSelV", "txt_NbSelH",
      "txt_Find", "MSFlexGrid1", "opt_ShapeBy_0", "pic_Shape_canvas", "txt_Preview",
      "Option1_1"};
  ::SetFocus(window_->Control("Option1", 1));
  std::vector<std::string> seen{FocusName()};
  for (std::size_t i = 1; i < expected.size(); ++i) {
    Press(VK_TAB);
    seen.push_back(FocusName());
  }
  EXPECT_EQ(seen, expected);
  Press(VK_TAB, true);
  EXPECT_EQ(FocusName(), "txt_Preview");
}

// The keys start in the grid; a scan, which disables the window, gives them
// back to GO pressed by Space.
TEST_F(KeyboardTest, KeysStartInTheGridAndComeBackAfterAScan) {
  Open();
  EXPECT_EQ(::GetFocus(), Grid());
  HWND go = window_->Control("cmd_GO");
  ::SetFocus(go);
  form_test::WriteJob(drive_, form_test::Job("F"));
  Press(VK_SPACE);
  EXPECT_EQ(Model().Rows() - Model().FixedRows(), 5);  // the scan ran
  EXPECT_EQ(::GetFocus(), go);
}

// Esc in the preview, the shape or a button: the focus back in the grid,
// the window open.
TEST_F(KeyboardTest, EscFromAPaneGoesBackToTheGrid) {
  Open();
  window_->form().MnuPOPBShape_Click();
  window_->form().MnuPOPBPreview_Click();
  for (HWND from : {window_->Pane(Pane::kPreview), window_->Shape().Canvas(),
                    window_->Control("cmd_GO")}) {
    ::SetFocus(from);
    ASSERT_EQ(::GetFocus(), from);
    Press(VK_ESCAPE);
    EXPECT_EQ(::GetFocus(), Grid());
    EXPECT_TRUE(::IsWindow(window_->Handle()));
  }
}

// From the grid by Tab into the shape's cells: Down to a.example, Right to
// its first age bucket, Enter: the find bar holds that cell's term. A..D
// go to example.com, the larger group, so a.example is the third row.
TEST_F(KeyboardTest, ShapeCellsByArrowsAndEnterFillTheFindBar) {
  for (const char* base : {"X1", "X2"}) {
    auto job = form_test::Job(base);
    job.to = "x@a.example";
    form_test::WriteJob(drive_, job);
  }
  Open();
  window_->form().MnuPOPBShape_Click();
  ::SetFocus(Grid());
  Press(VK_TAB);
  Press(VK_TAB);
  ASSERT_EQ(::GetFocus(), window_->Shape().Canvas());
  const auto& shape = window_->Shape().Shape();
  ASSERT_GE(shape.rows.size(), 3u);
  ASSERT_EQ(shape.rows[2].label, "a.example");
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RIGHT);
  EXPECT_EQ(window_->Shape().CurrentCell(), (sorvane::form::ShapeHit{2, 0}));
  Press(VK_RETURN);
  const auto term = sorvane::form::ShapeFindText(shape, 2, 0);
  ASSERT_TRUE(term.has_value());
  EXPECT_EQ(WideToUtf8(win32_test::WindowText(window_->FindBar().Field())), *term);
  EXPECT_EQ(form_test::Column(Model(), 1), (std::vector<std::string>{"X1.QDF", "X2.QDF"}));
}

}  // namespace
