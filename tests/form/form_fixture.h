// The form over the real file system: a temporary drive P: holding the
// queue tree, job files written as the mail server writes them, file
// services that record what the form lists, deletes and moves, a recording
// launcher and the fake view. Helpers read the grid.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fake_view.h"
#include "form/sorvane_form.h"
#include "grid/flex_grid_model.h"
#include "platform/file_services.h"
#include "platform/launcher.h"
#include "temp_drive.h"

namespace form_test {

namespace p = sorvane::platform;
using sorvane::form::SorvaneForm;
using sorvane::grid::FlexGridModel;

inline constexpr char kQueue[] = "P:\\Mercury\\Queue";
inline constexpr char kWait[] = "P:\\Mercury\\Queue\\Wait";
inline constexpr char kErrors[] = "P:\\Mercury\\Queue\\Errors";

// Drive P: with Mercury\Queue, \Wait and \Errors. Paths are Windows form,
// relative to the drive ("Mercury\\Queue\\A.QDF").
class Drive : public support::TempDrive {
 public:
  Drive() : TempDrive('P') {
    MakeDir("Mercury\\Queue\\Wait");
    MakeDir("Mercury\\Queue\\Errors");
  }
};

// A job as the server writes it: CRLF lines, data file "<base>.QDF" and, when
// `withControl`, "<base>.QCF" whose line 1 carries `re` at position 20 and
// whose "DI: " line names `qif` (no line when empty).
struct JobSpec {
  std::string base;
  std::string from = "alice@example.com";
  std::string to = "bob@example.com";
  std::string subject = "Hello";
  std::string date = "Mon, 12 May 2003 14:33:20 +0200";
  std::string body = "Body text";
  int re = 1;
  std::string qif;
  bool withControl = true;
  std::string folder = "Mercury\\Queue";
};

inline void WriteJob(const Drive& drive, const JobSpec& job) {
  std::string data = "Received: from relay.example.org by mercury.example.local\r\n";
  if (!job.from.empty()) data += "Return-Path: <" + job.from + ">\r\n";
  if (!job.date.empty()) data += "Date: " + job.date + "\r\n";
  if (!job.from.empty()) data += "From: " + job.from + "\r\n";
  if (!job.to.empty()) data += "To: " + job.to + "\r\n";
  if (!job.subject.empty()) data += "Subject: " + job.subject + "\r\n";
  data += "\r\n" + job.body + "\r\n";
  const std::string stem = job.folder + "\\" + job.base;
  drive.Write(stem + ".QDF", data);
  if (!job.withControl) return;
  std::string control = "JOB 0123456789ABCDE" + std::to_string(job.re) + " READY 1\r\n";
  control += "FR: " + job.from + "\r\nTO: " + job.to + "\r\n";
  if (!job.qif.empty()) control += "DI: " + job.qif + "\r\n";
  control += "ST: QUEUED\r\n";
  drive.Write(stem + ".QCF", control);
}

inline JobSpec Job(std::string base) {
  JobSpec job;
  job.base = std::move(base);
  return job;
}

inline std::string QueueFile(const std::string& name) { return "Mercury\\Queue\\" + name; }

// Jobs A, B and C in the normal queue whose data files are 100, 9 and 10
// bytes long: sizes that sort apart as numbers and as text.
inline void WriteSizedJobs(const Drive& drive) {
  const std::pair<const char*, int> jobs[] = {{"A", 100}, {"B", 9}, {"C", 10}};
  for (const auto& [base, size] : jobs) {
    WriteJob(drive, Job(base));
    drive.Write(QueueFile(std::string(base) + ".QDF"), std::string(static_cast<std::size_t>(size), 'x'));
  }
}

// The real file system, recording listings, deletions and renames in order,
// with a hook that runs when a folder is about to be listed.
class RecordingFiles : public p::ForwardingFileServices {
 public:
  RecordingFiles() : ForwardingFileServices(p::RealFileServices()) {}

  bool DeleteOneFile(const std::string& path) override {
    deleted.push_back(path);
    return ForwardingFileServices::DeleteOneFile(path);
  }
  bool RenameNoReplace(const std::string& from, const std::string& to) override {
    renamed.emplace_back(from, to);
    return ForwardingFileServices::RenameNoReplace(from, to);
  }
  bool List(const std::string& folder, std::string_view pattern,
            std::vector<p::DirEntry>& out) override {
    listed.push_back(folder);
    patterns.emplace_back(pattern);
    if (onList) onList(folder);
    return ForwardingFileServices::List(folder, pattern, out);
  }

  int Listings() const { return static_cast<int>(listed.size()); }

  std::vector<std::string> listed;
  std::vector<std::string> patterns;
  std::vector<std::string> deleted;
  std::vector<std::pair<std::string, std::string>> renamed;
  std::function<void(const std::string& folder)> onList;
};

// Everything one form needs, in construction order. `form` is built last
// and goes first.
struct FormRig {
  Drive drive;
  RecordingFiles files;
  p::RecordingLauncher launcher;
  FakeView view;
  SorvaneForm form{view, files, launcher};
  FlexGridModel& grid = form.MSFlexGrid1;

  // Form_Load as a first instance; the first scan has run.
  void Load() { ASSERT_TRUE(form.Form_Load()); }
};

// Everything a handler can change, as lines: the files of the three queue
// folders and their bytes, the grid's cells, pictures and selection, the
// command lines started, the form's folder state, what the view was told
// and which folders were listed.
inline std::vector<std::string> Snapshot(const FormRig& rig) {
  std::vector<std::string> out;
  for (const char* folder : {"Mercury\\Queue", "Mercury\\Queue\\Wait", "Mercury\\Queue\\Errors"}) {
    for (const std::string& name : rig.drive.List(folder)) {
      const std::string relative = std::string(folder) + "\\" + name;
      out.push_back("file " + relative + " = " + rig.drive.Read(relative));
    }
  }
  const FlexGridModel& g = rig.form.MSFlexGrid1;
  for (int r = 0; r < g.Rows(); ++r) {
    std::string row = "row";
    for (int c = 0; c < g.Cols(); ++c) {
      row += "|" + g.TextMatrix(r, c);
      if (g.PictureAt(r, c) != 0)
        row += "[pic " + std::to_string(g.PictureAt(r, c)) + " at " +
               std::to_string(g.PictureAlignmentAt(r, c)) + "]";
    }
    out.push_back(row);
  }
  out.push_back("selection " + std::to_string(g.Row()) + "," + std::to_string(g.Col()) + "," +
                std::to_string(g.RowSel()) + "," + std::to_string(g.ColSel()));
  out.push_back("tooltip " + g.ToolTipText());
  for (const std::string& line : rig.launcher.lines) out.push_back("start " + line);
  out.push_back("folders " + rig.form.RootFolder + "|" + rig.form.QueueSubfolder + "|" +
                rig.form.SpecialSubfolder + "|" + rig.form.QueueFolder);
  for (TextBox box : kAllBoxes)
    out.push_back("text " + std::string(NameOf(box)) + " = " + rig.view.texts.at(box));
  for (int group = 1; group <= 3; ++group)
    out.push_back("option " + std::to_string(group) + " = " +
                  std::to_string(rig.view.checked[static_cast<std::size_t>(group)]));
  // The view's calls in order, but for the scan counters, which follow the
  // clock while files pour in.
  for (const std::string& call : rig.view.log)
    if (call.rfind("SetText txt_Info", 0) != 0) out.push_back("view " + call);
  for (const std::string& folder : rig.files.listed) out.push_back("listed " + folder);
  return out;
}

class FormTest : public ::testing::Test, public FormRig {};

template <class Param>
class FormTestWithParam : public FormTest, public ::testing::WithParamInterface<Param> {};

// ---- Reading the grid ----------------------------------------------------------

inline const std::vector<std::string> kHeaders = {
    "N° ", "File Name ", "QIF ", "Re ", "Size: ", "Date: ",
    "Subject: ", "From: ", "To: ", "ReturnPath: "};

inline std::vector<std::string> Headers(const FlexGridModel& grid) {
  std::vector<std::string> texts;
  for (int c = 0; c < grid.Cols(); ++c) texts.push_back(grid.TextMatrix(0, c));
  return texts;
}

// kHeaders with `marker` as the last character of column `col`.
inline std::vector<std::string> HeadersMarked(int col, char marker) {
  std::vector<std::string> texts = kHeaders;
  texts[static_cast<std::size_t>(col)].back() = marker;
  return texts;
}

// The texts of column `col` in the data rows, top down.
inline std::vector<std::string> Column(const FlexGridModel& grid, int col) {
  std::vector<std::string> texts;
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) texts.push_back(grid.TextMatrix(r, col));
  return texts;
}

// Row, Col, RowSel and ColSel compared as one value.
struct Selection {
  int row, col, rowSel, colSel;
  bool operator==(const Selection&) const = default;
};
inline void PrintTo(const Selection& s, std::ostream* os) {
  *os << "{Row " << s.row << ", Col " << s.col << ", RowSel " << s.rowSel << ", ColSel "
      << s.colSel << "}";
}
inline Selection SelectionOf(const FlexGridModel& grid) {
  return {grid.Row(), grid.Col(), grid.RowSel(), grid.ColSel()};
}
// Writes Row, Col, RowSel, ColSel in that order.
inline void Select(FlexGridModel& grid, Selection s) {
  grid.SetRow(s.row);
  grid.SetCol(s.col);
  grid.SetRowSel(s.rowSel);
  grid.SetColSel(s.colSel);
}

}  // namespace form_test
