// The shape pane against the fake view over a queue on disk: the item
// toggles it, every scan remakes it, and a click in it finds the cell's
// jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "form/queue_shape.h"
#include "form/shape_pane.h"
#include "form/queue_grid.h"
#include "form_fixture.h"
#include "site_settings.h"

namespace form_test {
namespace {

using sorvane::form::QueueShape;
using sorvane::form::ShapeRowKind;

struct AgedJob {
  std::string base;
  std::string to;
  std::chrono::seconds age;
};

// Jobs written with their data file's last write `age` before now. Ages
// sit inside their bucket by minutes, so a test's own running time moves
// none across a bucket's edge.
void WriteAgedJobs(FormRig& rig, const std::vector<AgedJob>& jobs) {
  for (const AgedJob& j : jobs) {
    JobSpec job = Job(j.base);
    job.to = j.to;
    WriteJob(rig.drive, job);
    const auto path = std::filesystem::u8path(rig.drive.Native(QueueFile(j.base + ".QDF")));
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - j.age);
  }
}

using std::chrono::hours;
using std::chrono::minutes;

// a.example: two jobs of 2 minutes, one of 15 (its domain in capitals);
// b.example: one of 3 hours; one job with no address at all.
const std::vector<AgedJob> kQueue = {
    {"A1", "x@a.example", minutes(2)},
    {"A2", "y@a.example", minutes(2)},
    {"A3", "Zed <z@A.Example>", minutes(15)},
    {"B1", "p@b.example", hours(3)},
    {"N1", "nobody", minutes(2)},
};

class ShapePaneTest : public FormTest {
 protected:
  void SetUp() override {
    view.onFindText = [this](const std::string& text) { form.txt_Find_Change(text); };
  }

  int RowsShown() const { return grid.Rows() - grid.FixedRows(); }

  // The text last put into txt_Find.
  std::string LastFindText() const {
    const std::string call = "SetFindText ";
    for (auto it = view.log.rbegin(); it != view.log.rend(); ++it)
      if (it->rfind(call, 0) == 0) return it->substr(call.size());
    return "(none)";
  }

  // The file names of the rows shown, in name order, blank-separated.
  std::string ShownFiles() const {
    std::vector<std::string> files;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) files.push_back(grid.TextMatrix(r, 1));
    std::sort(files.begin(), files.end());
    std::string text;
    for (const std::string& f : files) text += (text.empty() ? "" : " ") + f;
    return text;
  }

  // The row of `label` in the shape the view was given.
  int RowOf(const std::string& label) const {
    for (std::size_t r = 0; r < view.shape.rows.size(); ++r)
      if (view.shape.rows[r].label == label) return static_cast<int>(r);
    ADD_FAILURE() << "no row " << label;
    return -1;
  }
};

TEST_F(ShapePaneTest, TheItemShowsAndHidesTheShapeOfTheGrid) {
  WriteAgedJobs(*this, kQueue);
  Load();
  EXPECT_EQ(view.shapesSet, 0) << "no shape is made while the pane is hidden";

  form.MnuPOPBShape_Click();
  EXPECT_TRUE(view.shapeShown);
  EXPECT_TRUE(view.menuChecked["MnuPOPBShape"]);
  EXPECT_TRUE(form.ShapeOpen());
  ASSERT_EQ(view.shapesSet, 1);
  ASSERT_NE(form.ShapeShown(), nullptr);
  const QueueShape& shape = view.shape;
  ASSERT_EQ(shape.rows.size(), 4u);
  EXPECT_EQ(shape.rows[0].counts.total, 5);
  EXPECT_EQ(shape.rows[1].label, "a.example");
  EXPECT_EQ(shape.rows[1].counts.ages[0], 2);
  EXPECT_EQ(shape.rows[1].counts.ages[2], 1);
  EXPECT_EQ(shape.rows[RowOf("b.example")].counts.ages[6], 1);
  EXPECT_EQ(shape.rows[RowOf("(none)")].kind, ShapeRowKind::kNoDomain);
  EXPECT_EQ(form.ShapeShown()->rows.size(), shape.rows.size());

  form.MnuPOPBShape_Click();
  EXPECT_FALSE(view.shapeShown);
  EXPECT_FALSE(view.menuChecked["MnuPOPBShape"]);
  EXPECT_EQ(form.ShapeShown(), nullptr);
}

TEST_F(ShapePaneTest, EachScanRemakesTheShownShapeOnly) {
  WriteAgedJobs(*this, kQueue);
  Load();
  form.MnuPOPBShape_Click();
  WriteAgedJobs(*this, {{"B2", "q@b.example", minutes(2)}});
  form.cmd_GO_Click();
  ASSERT_EQ(view.shapesSet, 2);
  EXPECT_EQ(view.shape.rows[0].counts.total, 6);
  EXPECT_EQ(view.shape.rows[RowOf("b.example")].counts.total, 2);

  form.MnuPOPBShape_Click();  // hidden: a scan leaves the view alone
  form.cmd_GO_Click();
  EXPECT_EQ(view.shapesSet, 2);
}

// The shape counts every job in the grid, also those a find hides.
TEST_F(ShapePaneTest, RowsHiddenByAFindStayInTheShape) {
  WriteAgedJobs(*this, kQueue);
  Load();
  form.MnuPOPBFind_Click();
  form.txt_Find_Change("to:b\\.example");
  ASSERT_EQ(RowsShown(), 1);
  form.MnuPOPBShape_Click();
  EXPECT_EQ(view.shape.rows[0].counts.total, 5);
}

// Every cell of the fixture, clicked: the find shows as many jobs as the
// cell counts.
TEST_F(ShapePaneTest, AClickFindsAsManyJobsAsTheCellCounts) {
  WriteAgedJobs(*this, kQueue);
  Load();
  form.MnuPOPBShape_Click();
  const QueueShape shape = view.shape;
  for (std::size_t r = 0; r < shape.rows.size(); ++r) {
    const auto& row = shape.rows[r];
    form.Shape_Click(static_cast<int>(r), -1);
    EXPECT_TRUE(form.FindBarOpen());
    EXPECT_EQ(RowsShown(), row.counts.total) << row.label;
    for (std::size_t b = 0; b < sorvane::form::kShapeBuckets; ++b) {
      form.Shape_Click(static_cast<int>(r), static_cast<int>(b));
      // A find that shows no job leaves the placeholder-free grid empty.
      EXPECT_EQ(RowsShown(), row.counts.ages[b]) << row.label << " bucket " << b;
    }
  }
}

TEST_F(ShapePaneTest, TotalShowsEveryJobAgain) {
  WriteAgedJobs(*this, kQueue);
  Load();
  form.MnuPOPBShape_Click();
  form.Shape_Click(RowOf("b.example"), -1);
  ASSERT_EQ(RowsShown(), 1);
  form.Shape_Click(0, -1);
  EXPECT_NE(view.IndexOf("SetFindText "), -1) << "an empty find text";
  EXPECT_EQ(RowsShown(), 5);
}

// More domains than the pane lists: their "(other)" row finds nothing.
TEST_F(ShapePaneTest, OtherDoesNothing) {
  std::vector<AgedJob> jobs;
  for (int i = 0; i < 22; ++i)
    jobs.push_back({"D" + std::to_string(i), "u@d" + std::to_string(i) + ".example", minutes(2)});
  WriteAgedJobs(*this, jobs);
  Load();
  form.MnuPOPBShape_Click();
  ASSERT_EQ(view.shape.rows.back().kind, ShapeRowKind::kOther);
  const std::size_t calls = view.log.size();
  form.Shape_Click(static_cast<int>(view.shape.rows.size()) - 1, -1);
  form.Shape_Click(static_cast<int>(view.shape.rows.size()) - 1, 0);
  EXPECT_EQ(view.log.size(), calls);
  EXPECT_FALSE(form.FindBarOpen());
}

// A job to several domains belongs to its first recipient's: the shape
// counts it there and the find of any group shows exactly its count.
TEST_F(ShapePaneTest, AJobOfSeveralDomainsIsInItsFirstRecipientsGroupOnly) {
  WriteAgedJobs(*this, {{"A1", "x@a.example", minutes(2)},
                        {"M1", "q@m.example, r@a.example", minutes(2)}});
  Load();
  form.MnuPOPBShape_Click();
  form.Shape_Click(RowOf("a.example"), -1);
  EXPECT_EQ(LastFindText(), "domain:a.example");
  EXPECT_EQ(ShownFiles(), "A1.QDF");
  form.Shape_Click(RowOf("m.example"), -1);
  EXPECT_EQ(ShownFiles(), "M1.QDF");
}

// Jobs of tricky values: letter case, an encoded display name holding a
// comma, IDN-looking domains, no domain, several recipients; subjects with
// quotes, colons, a leading "-", runs of blanks, encoded words, none.
struct TrickyJob {
  std::string base, from, to, subject;
};
const std::vector<TrickyJob> kTricky = {
    {"T1", "a@X.net", "=?utf-8?q?M=C3=BCller=2C_Hans?= <h@Corp.Example>", "Re: hi"},
    {"T2", "b@x.net", "y@corp.example, z@other.example", "Re:  hi "},
    {"T3", "\"Doe, J\" <j@xn--bcher-kva.example>", "nobody", "say \"hi\" at 10:30"},
    {"T4", "c@", "undisclosed-recipients:;", "-minus"},
    {"T5", "d@x.net", "o@other.example, p@corp.example", "=?utf-8?q?Re=3A_hi?="},
    {"T6", "e@b\xc3\xbc" "cher.example", "q@b\xc3\xbc" "cher.example", ""},
};

// Each key of the switch, each group row of the shape: a click fills the
// find bar with its term and the grid shows exactly the group's jobs.
TEST_F(ShapePaneTest, AClickOnAGroupShowsExactlyItsJobs) {
  for (const TrickyJob& t : kTricky) {
    JobSpec job = Job(t.base);
    job.from = t.from;
    job.to = t.to;
    job.subject = t.subject;
    WriteJob(drive, job);
  }
  Load();
  form.MnuPOPBShape_Click();
  using Groups = std::vector<std::pair<std::string, std::string>>;  // label, files
  const Groups byKey[] = {
      {{"corp.example", "T1.QDF T2.QDF"}, {"(none)", "T3.QDF T4.QDF"},
       {"b\xc3\xbc" "cher.example", "T6.QDF"}, {"other.example", "T5.QDF"}},
      {{"x.net", "T1.QDF T2.QDF T5.QDF"}, {"(none)", "T4.QDF"},
       {"b\xc3\xbc" "cher.example", "T6.QDF"}, {"xn--bcher-kva.example", "T3.QDF"}},
      {{"Re: hi", "T1.QDF T2.QDF T5.QDF"}, {"(no subject)", "T6.QDF"},
       {"-minus", "T4.QDF"}, {"say \"hi\" at 10:30", "T3.QDF"}},
  };
  for (int key = 0; key < 3; ++key) {
    form.opt_ShapeBy_Click(key);
    const QueueShape shape = view.shape;
    ASSERT_EQ(shape.rows.size(), byKey[key].size() + 1) << "key " << key;
    for (const auto& [label, files] : byKey[key]) {
      const int row = RowOf(label);
      form.Shape_Click(row, -1);
      EXPECT_EQ(ShownFiles(), files) << label << ": " << LastFindText();
      EXPECT_EQ(RowsShown(), shape.rows[static_cast<std::size_t>(row)].counts.total) << label;
      EXPECT_FALSE(view.findNoteIsError) << view.findNote;
    }
  }
}

TEST_F(ShapePaneTest, TheSwitchRegroupsTheShownShape) {
  WriteAgedJobs(*this, kQueue);
  Load();
  form.opt_ShapeBy_Click(2);  // hidden: remembered, nothing made
  EXPECT_EQ(view.shapesSet, 0);
  form.MnuPOPBShape_Click();
  EXPECT_EQ(view.shape.by, sorvane::batch::GroupBy::kSubject);
  ASSERT_EQ(view.shape.rows.size(), 2u);
  EXPECT_EQ(view.shape.rows[1].label, "Hello");
  form.opt_ShapeBy_Click(1);
  EXPECT_EQ(view.shapesSet, 2);
  EXPECT_EQ(view.shape.by, sorvane::batch::GroupBy::kSenderDomain);
  EXPECT_EQ(view.shape.rows[1].label, "example.com");
  form.Shape_Click(1, -1);
  EXPECT_EQ(LastFindText(), "from-domain:example.com");
  for (int index : {-1, 3}) {
    form.opt_ShapeBy_Click(index);
    EXPECT_EQ(view.shapesSet, 2) << index;
    EXPECT_EQ(view.shape.by, sorvane::batch::GroupBy::kSenderDomain);
  }
}

// Two remailers listed together ("All"): the shape comes by server, then
// the chosen key, and a click on a server's group shows exactly that
// server's jobs of the group.
class ShapeOfServersTest : public ShapePaneTest {
 protected:
  ShapeOfServersTest() {
    for (const char* f : {"Mercury\\Queue\\Wait", "Mercury\\Queue\\Errors"}) second.MakeDir(f);
  }
  // "name@server" of every row shown, sorted, blank-separated.
  std::string ShownAtServers() const {
    std::vector<std::string> names;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
      names.push_back(grid.TextMatrix(r, 1) + "@" +
                      grid.TextMatrix(r, sorvane::form::kServerCol));
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
  }
  support::ScopedSettings settings{sorvane::platform::SettingsFromText(
      "[Remailers]\nP:\\Mercury = mx1.example.org\nQ:\\Mercury = MX2.example.org\n")};
  support::TempDrive second{'Q'};
};

TEST_F(ShapeOfServersTest, GroupsComeUnderTheirServer) {
  for (const auto& [onSecond, base, to] :
       std::vector<std::tuple<bool, std::string, std::string>>{{false, "A1", "x@a.example"},
                                                                {false, "B1", "y@b.example"},
                                                                {true, "A2", "z@A.example"},
                                                                {true, "A3", "w@a.example"}}) {
    JobSpec job = Job(base);
    job.to = to;
    WriteJob(onSecond ? second : drive, job);
  }
  Load();
  form.Option1_Click(3);  // All
  form.MnuPOPBShape_Click();
  ASSERT_TRUE(view.shape.byServer);
  std::vector<std::string> labels;
  for (const auto& row : view.shape.rows) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"TOTAL", "mx1.example.org", "  a.example",
                                              "  b.example", "mx2.example.org",
                                              "  a.example"}));
  const std::pair<int, std::string> clicks[] = {
      {2, "A1.QDF@mx1.example.org"},
      {5, "A2.QDF@MX2.example.org A3.QDF@MX2.example.org"},
      {4, "A2.QDF@MX2.example.org A3.QDF@MX2.example.org"},
      {1, "A1.QDF@mx1.example.org B1.QDF@mx1.example.org"},
  };
  for (const auto& [row, shown] : clicks) {
    form.Shape_Click(row, -1);
    EXPECT_EQ(ShownAtServers(), shown) << LastFindText();
  }
  EXPECT_EQ(LastFindText(), "server:mx1.example.org");
  form.Shape_Click(5, -1);
  EXPECT_EQ(LastFindText(), "server:mx2.example.org domain:a.example");
}

TEST_F(ShapePaneTest, AClickWhileHiddenDoesNothing) {
  WriteAgedJobs(*this, kQueue);
  Load();
  form.Shape_Click(1, -1);
  EXPECT_FALSE(form.FindBarOpen());
  EXPECT_EQ(RowsShown(), 5);
}

TEST_F(ShapePaneTest, AgesAreTakenByTheFormsClock) {
  WriteAgedJobs(*this, kQueue);
  Load();
  // A day later every job is in the last bucket.
  form.SetShapeClock([] { return sorvane::form::SystemSeconds() + 24 * 3600; });
  form.MnuPOPBShape_Click();
  EXPECT_EQ(view.shape.rows[0].counts.ages[sorvane::form::kShapeBuckets - 1], 5);
}

}  // namespace
}  // namespace form_test
