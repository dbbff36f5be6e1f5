// The Win32 window: the checked item "Decoded text" rewrites the grid's
// header columns; names show whole in the grid's font; the widths and the
// panes open at close come back in the next window.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "form/queue_grid.h"
#include "form/window_state.h"
#include "grid/column_sizing.h"
#include "window_fixture.h"

namespace win32_test {
namespace {

using sorvane::form::QueueCol;

// kBroken is kEncoded without its trailing "=?=", so it is not a complete encoded word. kGesaeuse
// is the UTF-8 text the decoded view is expected to show for kEncoded.
constexpr char kEncoded[] = "=?UTF-8?B?R2Vzw6R1c2U=?=";
constexpr char kBroken[] = "=?UTF-8?B?R2Vzw6R1c2U";
constexpr char kGesaeuse[] = "Ges\xC3\xA4use";

// One job has the encoded subject and an explicit QIF name; the other has the broken subject. Both
// are written before the window opens.
class Restart : public LoadedWindowTest {
 protected:
  void SetUp() override {
    support::JobSpec enc = support::Job("WWWWWWWW");
    enc.subject = kEncoded;
    enc.qif = "WWWWWWWW.QIF";
    drive_.Write(enc);
    support::JobSpec brk = support::Job("BRK");
    brk.subject = kBroken;
    drive_.Write(brk);
    OpenWindow();
  }

  // Returns -1 when no row carries the name.
  static int RowOf(const sorvane::grid::FlexGridModel& grid, const std::string& name) {
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
      if (grid.TextMatrix(r, QueueCol::kFileName) == name) return r;
    return -1;
  }

  static std::string SubjectOf(sorvane::win32::frm_Sorvane& w, const std::string& name) {
    const auto& grid = w.form().MSFlexGrid1;
    return grid.TextMatrix(RowOf(grid, name), QueueCol::kSubject);
  }

  // GetMenuState returns -1 for an unknown item, and all bits set would include MF_CHECKED, so
  // that case is ruled out first.
  static bool Checked(sorvane::win32::frm_Sorvane& w, std::string_view item) {
    const UINT state = ::GetMenuState(w.Menu("MnuPOPB"), w.MenuItem(item), MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
  }
};

TEST_F(Restart, DecodedTextIsACheckedItemThatRewritesTheCells) {
  ASSERT_NE(window_->MenuItem("MnuPOPBDecoded"), 0u);
  EXPECT_FALSE(Checked(*window_, "MnuPOPBDecoded"));
  // The item starts unchecked, and the cell holds the raw encoded subject.
  EXPECT_EQ(SubjectOf(*window_, "WWWWWWWW.QDF"), kEncoded);
  Command("MnuPOPBDecoded");
  EXPECT_TRUE(window_->form().DecodedText());
  EXPECT_TRUE(Checked(*window_, "MnuPOPBDecoded"));
  EXPECT_EQ(SubjectOf(*window_, "WWWWWWWW.QDF"), kGesaeuse);
  // A broken encoded word is left as it is, not decoded.
  EXPECT_EQ(SubjectOf(*window_, "BRK.QDF"), kBroken);
  Command("MnuPOPBDecoded");
  EXPECT_FALSE(Checked(*window_, "MnuPOPBDecoded"));
  // Unchecking rewrites the cell back to the raw text.
  EXPECT_EQ(SubjectOf(*window_, "WWWWWWWW.QDF"), kEncoded);
}

TEST_F(Restart, NamesShowWholeInTheGridsFont) {
  const auto& grid = window_->form().MSFlexGrid1;
  const int dpi = window_->Dpi();
  for (const auto& [col, text] :
       {std::pair<int, std::string>{QueueCol::kFileName, "WWWWWWWW.QDF"},
        std::pair<int, std::string>{QueueCol::kQif, "WWWWWWWW.QIF"}}) {
    EXPECT_EQ(grid.TextMatrix(RowOf(grid, "WWWWWWWW.QDF"), col), text);
    // The column in this screen's pixels against the text measured there.
    const int shown = grid.ColWidth(col) * dpi / 1440;
    EXPECT_GE(shown, sorvane::grid::CellWidthFor(window_->MSFlexGrid1().TextWidth(text))) << text;
  }
}

TEST_F(Restart, WidthsAndPanesComeBackInTheNextWindow) {
  Command("MnuPOPBDecoded");
  Command("MnuPOPBShape");
  ASSERT_TRUE(window_->form().ShapeOpen());
  // A distinctive width, so the restored value cannot come from a default.
  window_->form().MSFlexGrid1.SetColWidth(QueueCol::kSubject, 4444);
  ::SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
  // WM_CLOSE is sent synchronously, so the state file is read only after the closing window wrote
  // it.
  const sorvane::form::SavedWindowState saved =
      sorvane::form::ReadWindowState(sorvane::form::WindowStatePath());
  EXPECT_EQ(saved.panes.decoded, std::optional<bool>(true));
  EXPECT_EQ(saved.panes.shape, std::optional<bool>(true));

  // A fresh window reads the same state file.
  auto again = MakeWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->form().DecodedText());
  EXPECT_TRUE(Checked(*again, "MnuPOPBDecoded"));
  EXPECT_EQ(SubjectOf(*again, "WWWWWWWW.QDF"), kGesaeuse);
  EXPECT_TRUE(again->form().ShapeOpen());
  EXPECT_TRUE(ShownWithRoom(again->Pane(sorvane::form::Pane::kShape)));
  EXPECT_EQ(again->form().MSFlexGrid1.ColWidth(QueueCol::kSubject), 4444);
  // The find bar was never opened, so restoring the panes must not open it.
  EXPECT_FALSE(again->form().FindBarOpen());
}

}  // namespace
}  // namespace win32_test
