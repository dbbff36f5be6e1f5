// The Win32 window in the test's own process: built as the inventory says,
// and the messages a user's actions produce reach the form once, acting on
// the grid, the controls and the files. The form's rules themselves are
// tested against a fake view in tests/form.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "form/accessible_name.h"
#include "form/control_inventory.h"
#include "form/shortcut.h"
#include "grid/twips.h"
#include "form_fixture.h"
#include "platform/launcher.h"
#include "platform/text_win32.h"
#include "scan_fixtures.h"
#include "win32/frm_sorvane.h"
#include "win32/win_text.h"

namespace {

using form_test::Column;
using support::QueueDrive;
using form_test::Job;
using form_test::Selection;
using form_test::SelectionOf;
using form_test::WriteJob;
using sorvane::form::ControlKind;
using sorvane::win32::frm_Sorvane;

std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  ::GetClassNameW(w, name, 64);
  return name;
}

std::wstring TextOf(HWND w) {
  wchar_t text[512] = {};
  const int n = ::GetWindowTextW(w, text, 512);
  return std::wstring(text, static_cast<std::size_t>(n));
}

// A window over drive P: with jobs A, B, C, D in the normal queue, loaded;
// its journal in a state folder of its own, its messages recorded.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* base : {"A", "B", "C", "D"}) WriteJob(drive_, Job(base));
    sorvane::win32::SorvaneDeps deps;
    deps.launcher = &launcher_;
    deps.instanceName = L"Local\\Sorvane.test." + std::to_wstring(::GetCurrentProcessId()) +
                        L"." + std::to_wstring(++windows_);
    deps.quitOnClose = false;
    deps.showPopup = [this](HMENU menu, POINT) {
      popups_.push_back(menu);
      return choice_;
    };
    deps.showMessage = [this](const std::wstring& text) { messages_.push_back(text); };
    window_ = std::make_unique<frm_Sorvane>(::GetModuleHandleW(nullptr), deps);
    ASSERT_TRUE(window_->Form_Load());
  }

  HWND Grid() { return window_->MSFlexGrid1().Handle(); }
  sorvane::grid::FlexGridModel& Model() { return window_->form().MSFlexGrid1; }
  void Click(std::string_view name, int index = 0) {
    ::SendMessageW(window_->Control(name, index), BM_CLICK, 0, 0);
  }
  void Command(std::string_view item, int index = 0) {
    const UINT id = window_->MenuItem(item, index);
    ASSERT_NE(id, 0u) << item;
    ::SendMessageW(window_->Handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
  POINT CellCenter(int row, int col) {
    window_->MSFlexGrid1().EnsureVisible(row, col);
    const RECT r = window_->MSFlexGrid1().CellRect(row, col);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Mouse(UINT message, WPARAM keys, POINT at) {
    ::SendMessageW(Grid(), message, keys, MAKELPARAM(at.x, at.y));
  }

  static inline int windows_ = 0;
  form_test::JournalHome journalHome_;
  QueueDrive drive_;
  sorvane::platform::RecordingLauncher launcher_;
  std::vector<HMENU> popups_;
  UINT choice_ = 0;
  std::vector<std::wstring> messages_;
  std::unique_ptr<frm_Sorvane> window_;
};

// Every control of the inventory at its place in pixels of `tpp` twips
// each, of its class and caption.
void ExpectEveryControlPlaced(const frm_Sorvane& window, int tpp) {
  for (const sorvane::form::ControlSpec& c : sorvane::form::Controls()) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.index) + ")");
    HWND w = window.Control(c.name, c.index);
    ASSERT_NE(w, nullptr);
    HWND parent = c.container.empty() ? window.Handle() : window.Control(c.container);
    EXPECT_EQ(::GetParent(w), parent);
    RECT r;
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, sorvane::grid::TwipsToPixels(c.place.left, tpp));
    EXPECT_EQ(r.top, sorvane::grid::TwipsToPixels(c.place.top, tpp));
    EXPECT_EQ(r.right - r.left, sorvane::grid::TwipsToPixels(c.place.width, tpp));
    EXPECT_EQ(r.bottom - r.top, sorvane::grid::TwipsToPixels(c.place.height, tpp));
    switch (c.kind) {
      case ControlKind::kFrame: EXPECT_EQ(ClassOf(w), L"SorvaneFrame"); break;
      case ControlKind::kOptionButton:
      case ControlKind::kGraphicalButton:
      case ControlKind::kPictureButton: EXPECT_EQ(ClassOf(w), L"Button"); break;
      case ControlKind::kTextBox: EXPECT_EQ(ClassOf(w), L"Edit"); break;
      case ControlKind::kGrid: EXPECT_EQ(ClassOf(w), L"SorvaneFlexGrid"); break;
    }
    // Text boxes show the form's counters by now; everything else its caption
    // (an owner-drawn button's text is its accessible name, never painted).
    const bool ownerDrawn =
        c.kind == ControlKind::kGraphicalButton || c.kind == ControlKind::kPictureButton;
    if (c.kind != ControlKind::kTextBox && c.kind != ControlKind::kGrid) {
      EXPECT_EQ(TextOf(w), sorvane::win32::Utf8ToWide(
                               ownerDrawn ? sorvane::form::AccessibleNameOf(c) : c.caption));
    }
  }
}

TEST_F(WindowTest, BuildsEveryControlOfTheInventoryWhereItSays) {
  ExpectEveryControlPlaced(*window_, sorvane::grid::TwipsPerPixel(window_->Dpi()));
}

// Moved to a monitor of another DPI, the window places its controls, sizes
// its fonts and the grid's rows at that DPI, and takes the size Windows
// suggests; back at the first DPI all is as it was.
TEST_F(WindowTest, FollowsTheDpiOfItsMonitor) {
  auto fontHeight = [](HWND w) {
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(w, WM_GETFONT, 0, 0)), sizeof font, &font);
    return static_cast<int>(font.lfHeight);
  };
  const int firstDpi = window_->Dpi();
  const int firstRow = window_->MSFlexGrid1().RowHeight();
  auto columnWidth = [&] {
    const RECT cell = window_->MSFlexGrid1().CellRect(0, 1);
    return static_cast<int>(cell.right - cell.left);
  };
  const int firstColumn = columnWidth();
  struct Case {
    int dpi;
    int tpp;
  };
  for (const Case& c : {Case{144, 10}, Case{120, 12}, Case{firstDpi, 1440 / firstDpi}}) {
    SCOPED_TRACE("dpi " + std::to_string(c.dpi));
    // Within the test display, which a window may not outgrow.
    RECT suggested{10, 20, 10 + 600 * c.dpi / 96, 20 + 450 * c.dpi / 96};
    ::SendMessageW(window_->Handle(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                   reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window_->Dpi(), c.dpi);
    EXPECT_EQ(window_->MSFlexGrid1().TwipsPerPixel(), c.tpp);
    // The grid's columns grow with the text: the form's widths stay those of
    // 96 DPI.
    EXPECT_EQ(window_->TwipsPerPixel(), 15);
    EXPECT_NEAR(columnWidth(), firstColumn * c.dpi / firstDpi, 1);
    ExpectEveryControlPlaced(*window_, c.tpp);
    // The counters may show a smaller font; every other control the dialog's.
    for (const sorvane::form::ControlSpec& spec : sorvane::form::Controls()) {
      if (spec.kind == ControlKind::kGrid || spec.kind == ControlKind::kTextBox) continue;
      EXPECT_EQ(fontHeight(window_->Control(spec.name, spec.index)),
                -static_cast<int>((sorvane::form::kDialogFontPoints * c.dpi + 36) / 72))
          << spec.name;
    }
    RECT frame;
    ::GetWindowRect(window_->Handle(), &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.right - frame.left, suggested.right - suggested.left);
    EXPECT_EQ(frame.bottom - frame.top, suggested.bottom - suggested.top);
    if (c.dpi > firstDpi) {
      EXPECT_GT(window_->MSFlexGrid1().RowHeight(), firstRow);
    }
  }
  EXPECT_EQ(window_->MSFlexGrid1().RowHeight(), firstRow);
}

TEST_F(WindowTest, TitledCentredAndSizedAsDesigned) {
  EXPECT_EQ(TextOf(window_->Handle()), L"Sorvane");
  EXPECT_TRUE(::IsWindowVisible(window_->Handle()));
  RECT client;
  ::GetClientRect(window_->Handle(), &client);
  const int tpp = sorvane::grid::TwipsPerPixel(window_->Dpi());
  EXPECT_EQ(client.right, sorvane::grid::TwipsToPixels(sorvane::form::kClientWidthTwips, tpp));
  // The design's client area, and the status line below it.
  RECT bar{};
  ::GetWindowRect(window_->StatusLine(), &bar);
  EXPECT_EQ(client.bottom - (bar.bottom - bar.top),
            sorvane::grid::TwipsToPixels(sorvane::form::kClientHeightTwips, tpp));
  RECT frame;
  ::GetWindowRect(window_->Handle(), &frame);
  EXPECT_EQ(frame.left, (::GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
}

TEST_F(WindowTest, MenuBarAndAcceleratorFollowTheMenuTree) {
  HMENU bar = ::GetMenu(window_->Handle());
  ASSERT_NE(bar, nullptr);
  const auto& tree = sorvane::form::MenuBar();
  ASSERT_EQ(::GetMenuItemCount(bar), static_cast<int>(tree.size()));
  for (int i = 0; i < static_cast<int>(tree.size()); ++i) {
    wchar_t caption[64] = {};
    ::GetMenuStringW(bar, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(caption),
              sorvane::win32::Utf8ToWide(tree[static_cast<std::size_t>(i)].caption));
  }
}

// Every item of the inventory that names a shortcut has an accelerator of
// that key and those modifiers, as the shortcut parser reads it, and no
// other accelerator exists.
TEST_F(WindowTest, AcceleratorsAreTheShortcutsOfTheMenuTree) {
  struct Key {
    WORD key;
    BYTE modifiers;
    WORD cmd;
    bool operator<(const Key& o) const { return std::tie(cmd, key, modifiers) < std::tie(o.cmd, o.key, o.modifiers); }
    bool operator==(const Key&) const = default;
  };
  std::vector<Key> expected;
  std::vector<const sorvane::form::MenuSpec*> todo;
  for (const auto& top : sorvane::form::MenuBar()) todo.push_back(&top);
  while (!todo.empty()) {
    const sorvane::form::MenuSpec* m = todo.back();
    todo.pop_back();
    for (const auto& item : m->items) todo.push_back(&item);
    if (m->shortcut.empty()) continue;
    const auto parsed = sorvane::form::ParseShortcut(m->shortcut);
    ASSERT_TRUE(parsed) << m->shortcut;
    const BYTE modifiers = static_cast<BYTE>((parsed->ctrl ? FCONTROL : 0) |
                                             (parsed->shift ? FSHIFT : 0) |
                                             (parsed->alt ? FALT : 0));
    expected.push_back(Key{static_cast<WORD>(parsed->key), modifiers,
                           static_cast<WORD>(window_->MenuItem(m->name, m->index))});
  }
  ASSERT_FALSE(expected.empty());
  std::vector<ACCEL> table(64);
  table.resize(static_cast<std::size_t>(::CopyAcceleratorTableW(
      window_->Accelerators(), table.data(), static_cast<int>(table.size()))));
  std::vector<Key> actual;
  for (const ACCEL& a : table) {
    EXPECT_EQ(a.fVirt & FVIRTKEY, FVIRTKEY);
    actual.push_back(Key{a.key, static_cast<BYTE>(a.fVirt & (FCONTROL | FSHIFT | FALT)), a.cmd});
  }
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
}

// Ctrl+A pressed over the grid runs Select All through the message loop's
// accelerator translation; A alone does not.
TEST_F(WindowTest, CtrlASelectsEveryJob) {
  BYTE state[256] = {};
  ::GetKeyboardState(state);
  auto press = [&](bool ctrl) {
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    ::SetKeyboardState(state);
    MSG msg{Grid(), WM_KEYDOWN, 'A', 0, 0, {}};
    return ::TranslateAcceleratorW(window_->Handle(), window_->Accelerators(), &msg) != 0;
  };
  EXPECT_FALSE(press(false));
  EXPECT_NE(SelectionOf(Model()), (Selection{1, 1, 4, 9}));
  EXPECT_TRUE(press(true));
  state[VK_CONTROL] = 0;
  ::SetKeyboardState(state);
  EXPECT_EQ(SelectionOf(Model()), (Selection{1, 1, 4, 9}));
}

TEST_F(WindowTest, FirstScanFillsTheGridAndTheCounters) {
  EXPECT_EQ(Column(Model(), 1), (std::vector<std::string>{"A.QDF", "B.QDF", "C.QDF", "D.QDF"}));
  EXPECT_EQ(TextOf(window_->Control("txt_Info1")), L" 4");
  EXPECT_EQ(TextOf(window_->Control("txt_Info3")), L"0");
}

// A queue of 100,000 jobs counts "100 000": the box shows all of it from its
// start, in a smaller font when the dialog font is too wide; a short count
// goes back to the dialog font.
TEST_F(WindowTest, CounterShowsAWholeSixDigitCount) {
  sorvane::form::FormView& view = *window_;
  HWND box = window_->Control("txt_Info1");
  auto fontOf = [&] { return reinterpret_cast<HFONT>(::SendMessageW(box, WM_GETFONT, 0, 0)); };
  const HFONT design = fontOf();
  view.SetText(sorvane::form::TextBox::txt_Info1, "100 000");
  EXPECT_EQ(TextOf(box), L"100 000");
  RECT format{};
  ::SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  HDC dc = ::GetDC(box);
  HGDIOBJ old = ::SelectObject(dc, fontOf());
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, L"100 000", 7, &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(box, dc);
  EXPECT_LE(extent.cx, format.right - format.left);
  const LRESULT first =
      ::SendMessageW(box, EM_CHARFROMPOS, 0, MAKELPARAM(format.left + 1, format.top + 1));
  EXPECT_EQ(LOWORD(first), 0);  // the first digit at the left edge

  view.SetText(sorvane::form::TextBox::txt_Info1, " 4");
  EXPECT_EQ(fontOf(), design);
}

// --help and --version print their text and end without a window.
TEST(WindowCommandLine, HelpAndVersionPrintAndExit) {
  const std::filesystem::path exe =
      std::filesystem::path(sorvane::platform::internal::ExecutableFolder()) / SORVANE_EXE;
  const std::string scratch = std::filesystem::temp_directory_path().string();
  const std::pair<const char*, std::string> cases[] = {
      {"--help", "usage: sorvane\n"}, {"--version", "sorvane " SORVANE_VERSION "\n"}};
  for (const auto& [argument, starts] : cases) {
    const scan_test::RunResult run = scan_test::RunTool(exe.string(), {argument}, scratch);
    EXPECT_EQ(run.exitCode, 0) << argument;
    EXPECT_EQ(run.out.substr(0, starts.size()), starts) << argument;
  }
}

TEST_F(WindowTest, OptionClickRescansTheWaitQueueAndChecksOnlyThatButton) {
  WriteJob(drive_, [] {
    auto j = Job("W");
    j.folder = "Mercury\\Queue\\Wait";
    return j;
  }());
  Click("Option3", 2);
  EXPECT_EQ(window_->form().QueueFolder, "P:\\Mercury\\Queue\\Wait");
  EXPECT_EQ(Column(Model(), 1), (std::vector<std::string>{"W.QDF"}));
  EXPECT_EQ(::SendMessageW(window_->Control("Option3", 2), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(window_->Control("Option3", 1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  Click("Option2", 1);  // back to the normal queue, no special subfolder
  EXPECT_EQ(::SendMessageW(window_->Control("Option3", 1), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Column(Model(), 1).size(), 4u);
}

// A drag over rows 2 and 3, then the HOLD button: exactly those two jobs move
// into the wait queue; a name already taken there is not replaced.
TEST_F(WindowTest, DragThenHoldMovesExactlyTheSelectedJobs) {
  drive_.Write("Mercury\\Queue\\Wait\\b.qdf", "already here");
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, CellCenter(2, 1));
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, CellCenter(3, 1));
  Mouse(WM_LBUTTONUP, 0, CellCenter(3, 1));
  EXPECT_EQ(SelectionOf(Model()), (Selection{2, 1, 3, 1}));
  EXPECT_EQ(TextOf(window_->Control("txt_NbSelV")), L"2");
  Click("cmd_HOLD");
  EXPECT_EQ(Column(Model(), 1), (std::vector<std::string>{"A.QDF", "D.QDF"}));
  EXPECT_EQ(drive_.Read("Mercury\\Queue\\Wait\\b.qdf"), "already here");
  EXPECT_TRUE(drive_.Exists("Mercury\\Queue\\Wait\\c.qdf"));
  EXPECT_FALSE(drive_.Exists("Mercury\\Queue\\B.QDF"));
  EXPECT_EQ(drive_.List("Mercury\\Queue\\Wait").size(), 3u);  // b, c and B's collision name
  EXPECT_EQ(SelectionOf(Model()), (Selection{0, 0, 0, 0}));
}

TEST_F(WindowTest, MenuCommandsActOnTheSelection) {
  form_test::Select(Model(), {1, 1, 1, 1});
  Command("MnuPOPBErrore");
  EXPECT_TRUE(drive_.Exists("Mercury\\Queue\\Errors\\a.qdf"));
  form_test::Select(Model(), {1, 1, 1, 1});  // B now
  Command("MnuPOPBDelete");
  EXPECT_FALSE(drive_.Exists("Mercury\\Queue\\B.QDF"));
  EXPECT_FALSE(drive_.Exists("Mercury\\Queue\\B.QCF"));
  EXPECT_EQ(Column(Model(), 1), (std::vector<std::string>{"C.QDF", "D.QDF"}));
}

// "Undo" is the last item of the Body popup (and of the menu bar's copy),
// greyed until a command can be undone; chosen then, it brings the held
// jobs back and greys again.
TEST_F(WindowTest, UndoFollowsReleaseInThePopupAndUndoesAHold) {
  HMENU body = window_->Menu("MnuPOPB");
  ASSERT_NE(body, nullptr);
  const UINT undo = window_->MenuItem("MnuPOPBUndo");
  ASSERT_NE(undo, 0u);
  // Release, a separator, then Undo.
  const UINT release = window_->MenuItem("MnuPOPBRelease");
  int releaseAt = -1;
  for (int i = 0; i < ::GetMenuItemCount(body); ++i)
    if (::GetMenuItemID(body, i) == release) releaseAt = i;
  ASSERT_GE(releaseAt, 0);
  EXPECT_EQ(::GetMenuItemID(body, releaseAt + 2), undo);
  wchar_t caption[32] = {};
  ::GetMenuStringW(body, undo, caption, 32, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(caption), L"Undo\tCtrl+Z");
  auto greyed = [&] { return (::GetMenuState(body, undo, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  EXPECT_TRUE(greyed());

  form_test::Select(Model(), {1, 1, 2, 1});
  Command("MnuPOPBHold");
  EXPECT_EQ(Column(Model(), 1), (std::vector<std::string>{"C.QDF", "D.QDF"}));
  EXPECT_FALSE(greyed());

  Command("MnuPOPBUndo");
  EXPECT_EQ(Column(Model(), 1),
            (std::vector<std::string>{"A.QDF", "B.QDF", "C.QDF", "D.QDF"}));
  EXPECT_EQ(drive_.List("Mercury\\Queue\\Wait"), std::vector<std::string>{});
  EXPECT_TRUE(greyed());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(WindowTest, MagicCommandsStartTheEditorOnTheRowsFiles) {
  form_test::Select(Model(), {2, 1, 2, 1});
  Command("MnuPOPBMagic2");
  Click("cmd_MAGIC1");
  EXPECT_EQ(launcher_.lines, (std::vector<std::string>{
                                 "EditPad.exe P:\\Mercury\\Queue\\B.QDF",
                                 "EditPad.exe P:\\Mercury\\Queue\\B.qcf",
                                 "EditPad.exe P:\\Mercury\\Queue\\B.QDF"}));
}

TEST_F(WindowTest, HeaderClicksSortAndMark) {
  for (int i = 0; i < 2; ++i) {
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, CellCenter(0, 1));
    Mouse(WM_LBUTTONUP, 0, CellCenter(0, 1));
  }
  EXPECT_EQ(Model().TextMatrix(0, 1), "File Name-");
  EXPECT_EQ(Column(Model(), 1), (std::vector<std::string>{"D.QDF", "C.QDF", "B.QDF", "A.QDF"}));
}

TEST_F(WindowTest, RightClickShowsBodyAndRunsTheChosenItem) {
  form_test::Select(Model(), {4, 1, 4, 1});
  choice_ = window_->MenuItem("MnuPOPBRelease");
  Mouse(WM_RBUTTONDOWN, MK_RBUTTON, CellCenter(1, 2));
  ASSERT_EQ(popups_, (std::vector<HMENU>{window_->Menu("MnuPOPB")}));
  // Release in the normal queue leaves the file, and the row goes.
  EXPECT_TRUE(drive_.Exists("Mercury\\Queue\\D.QDF"));
  EXPECT_EQ(Column(Model(), 1), (std::vector<std::string>{"A.QDF", "B.QDF", "C.QDF"}));
}

TEST_F(WindowTest, DeleteKeyAndNavigationButtons) {
  Click("cmd_HO");
  Click("cmd_DN");
  Click("cmd_RT");
  EXPECT_EQ(SelectionOf(Model()), (Selection{1, 1, 1, 1}));
  ::SendMessageW(Grid(), WM_KEYUP, VK_DELETE, 0);
  EXPECT_FALSE(drive_.Exists("Mercury\\Queue\\A.QDF"));
  Command("MnuPOPBSelectAll");
  EXPECT_EQ(SelectionOf(Model()), (Selection{1, 1, 3, 9}));
  EXPECT_EQ(TextOf(window_->Control("txt_NbSelV")), L"3");
}

TEST_F(WindowTest, SecondStartActivatesTheFirstAndNeverShows) {
  sorvane::win32::SorvaneDeps deps;
  // The same single-instance name as the first window.
  deps.instanceName = L"Local\\Sorvane.test." + std::to_wstring(::GetCurrentProcessId()) +
                      L"." + std::to_wstring(windows_);
  deps.launcher = &launcher_;
  deps.quitOnClose = false;
  frm_Sorvane second(::GetModuleHandleW(nullptr), deps);
  EXPECT_FALSE(second.Form_Load());
  EXPECT_FALSE(::IsWindowVisible(second.Handle()));
  EXPECT_EQ(TextOf(second.Handle()), L"Totally Unwanted Instance");
  EXPECT_EQ(second.form().QueueFolder, "");
}

// The instance mutex goes with its window: a start after the first window
// has closed is the one instance again.
TEST_F(WindowTest, AStartAfterTheFirstWindowClosedRuns) {
  sorvane::win32::SorvaneDeps deps;
  deps.instanceName = L"Local\\Sorvane.test." + std::to_wstring(::GetCurrentProcessId()) +
                      L"." + std::to_wstring(windows_);
  deps.launcher = &launcher_;
  deps.quitOnClose = false;
  window_.reset();
  frm_Sorvane next(::GetModuleHandleW(nullptr), deps);
  EXPECT_TRUE(next.Form_Load());
  EXPECT_EQ(TextOf(next.Handle()), L"Sorvane");
}

// The real file system, closing the window as soon as the folder is listed.
class CloseWhileListing : public sorvane::platform::ForwardingFileServices {
 public:
  CloseWhileListing() : ForwardingFileServices(sorvane::platform::RealFileServices()) {}
  using ForwardingFileServices::List;
  bool List(const std::string& folder, std::string_view pattern,
            std::vector<sorvane::platform::DirEntry>& out,
            const sorvane::platform::KeepListing& keepGoing) override {
    if (window != nullptr) ::PostMessageW(window, WM_CLOSE, 0, 0);
    return ForwardingFileServices::List(folder, pattern, out, keepGoing);
  }
  HWND window = nullptr;
};

// The close box works during a scan: the scan stops after the entry it is
// on, and the window closes once the scan has returned.
TEST(WindowClose, ClosingDuringAScanStopsItAndThenCloses) {
  QueueDrive drive;
  for (const char* base : {"A", "B", "C", "D"}) WriteJob(drive, Job(base));
  CloseWhileListing files;
  sorvane::platform::RecordingLauncher launcher;
  sorvane::win32::SorvaneDeps deps;
  deps.files = &files;
  deps.launcher = &launcher;
  deps.instanceName = L"Local\\Sorvane.test.close." + std::to_wstring(::GetCurrentProcessId());
  deps.quitOnClose = false;
  frm_Sorvane window(::GetModuleHandleW(nullptr), deps);
  HWND handle = window.Handle();
  files.window = handle;
  ASSERT_TRUE(window.Form_Load());
  EXPECT_EQ(Column(window.form().MSFlexGrid1, 1), (std::vector<std::string>{"A.QDF"}));
  MSG msg;
  for (int i = 0; i < 100 && ::IsWindow(handle); ++i) {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::Sleep(10);
  }
  EXPECT_FALSE(::IsWindow(handle));
}

}  // namespace
