// The find bar in the Win32 window: Ctrl+F's item opens it with the focus
// in the field, typing narrows the grid, a bad text is said beside the
// field, Esc shows every job again with the selection kept, and Hold on
// found rows moves only them. The find's rules are tested on the form.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "window_fixture.h"

namespace {

using Names = std::vector<std::string>;

std::string Text(HWND hwnd) {
  wchar_t text[256] = {};
  ::GetWindowTextW(hwnd, text, 256);
  std::string out;
  for (const wchar_t* c = text; *c; ++c) out.push_back(static_cast<char>(*c));
  return out;
}

// A loaded window over JOB1..JOB5; JOB2 and JOB4 are invoices.
class FindBarWindowTest : public win32_test::LoadedWindowTest {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 5; ++i) {
      auto job = form_test::Job("JOB" + std::to_string(i));
      job.subject = (i % 2 == 0 ? "Invoice " : "Subject ") + std::to_string(i);
      form_test::WriteJob(drive_, job);
    }
    OpenWindow();
  }

  HWND Bar() { return PaneOf(sorvane::form::Pane::kFindBar); }
  HWND Field() { return window_->FindBar().Field(); }
  void Type(const wchar_t* text) { ::SetWindowTextW(Field(), text); }
  Names Jobs() { return form_test::Column(window_->form().MSFlexGrid1, 1); }
};

TEST_F(FindBarWindowTest, ItemOpensTheBarAndTypingNarrows) {
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FALSE(::IsWindowVisible(Bar()));
  Command("MnuPOPBFind");
  EXPECT_TRUE(::IsWindowVisible(Bar()));
  EXPECT_EQ(::GetFocus(), Field());
  Type(L"invoice");
  EXPECT_EQ(Jobs(), (Names{"JOB2.QDF", "JOB4.QDF"}));
  EXPECT_EQ(Text(window_->FindBar().Note()), "2 of 5");
}

TEST_F(FindBarWindowTest, ABadTextIsSaidBesideTheField) {
  Command("MnuPOPBFind");
  Type(L"invoice");
  Type(L"invoice subject:(");
  EXPECT_TRUE(window_->FindBar().NoteIsError());
  EXPECT_EQ(Text(window_->FindBar().Note()).rfind("at 9: subject: invalid pattern", 0), 0u);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Jobs(), (Names{"JOB2.QDF", "JOB4.QDF"}));
}

TEST_F(FindBarWindowTest, EscShowsEveryJobKeepingTheSelection) {
  Command("MnuPOPBFind");
  Type(L"invoice");
  form_test::Select(window_->form().MSFlexGrid1, {2, 1, 2, 3});  // JOB4
  ::SendMessageW(Field(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(window_->form().FindBarOpen());
  EXPECT_FALSE(::IsWindowVisible(Bar()));
  EXPECT_EQ(Jobs(), (Names{"JOB1.QDF", "JOB2.QDF", "JOB3.QDF", "JOB4.QDF", "JOB5.QDF"}));
  EXPECT_EQ(form_test::SelectionOf(window_->form().MSFlexGrid1),
            (form_test::Selection{4, 1, 4, 3}));
}

TEST_F(FindBarWindowTest, HoldOnFoundRowsMovesOnlyThem) {
  Command("MnuPOPBFind");
  Type(L"invoice");
  Command("MnuPOPBSelectAll");
  Command("MnuPOPBHold");
  EXPECT_EQ(drive_.List("Mercury\\Queue\\Wait"), (Names{"job2.qdf", "job4.qdf"}));
}

}  // namespace
