// The form over the real file system: a temporary drive P: holding the
// queue tree, job files written as the mail server writes them, file
// services that record what the form lists, deletes and moves, a recording
// launcher and the fake view, and a per-user state folder of its own for the
// journal the commands keep. Helpers read the grid.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "environment.h"
#include "grid_selection.h"

#include "fake_view.h"
#include "form/sorvane_form.h"
#include "grid/flex_grid_model.h"
#include "platform/file_services.h"
#include "platform/launcher.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace form_test {

namespace p = sorvane::platform;
using sorvane::form::SorvaneForm;
using sorvane::grid::FlexGridModel;

using support::Job;
using support::JobSpec;
using support::QueueDrive;
using support::QueueFile;
using support::WriteJob;
using support::WriteSizedJobs;

// The real file system, recording listings, deletions and renames in order,
// with hooks that run when a folder is about to be listed and a file about
// to be renamed.
class RecordingFiles : public p::ForwardingFileServices {
 public:
  RecordingFiles() : ForwardingFileServices(p::RealFileServices()) {}
  // The records are for one thread.
  bool ReadsOnSeveralThreads() override { return false; }

  using ForwardingFileServices::DeleteOneFile;
  using ForwardingFileServices::RenameNoReplace;
  bool DeleteOneFile(const std::string& path, int* error) override {
    deleted.push_back(path);
    return ForwardingFileServices::DeleteOneFile(path, error);
  }
  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override {
    renamed.emplace_back(from, to);
    if (onRename) onRename(from, to);
    return ForwardingFileServices::RenameNoReplace(from, to, error);
  }
  bool List(const std::string& folder, std::string_view pattern,
            std::vector<p::DirEntry>& out,
            const p::KeepListing& keepGoing) override {
    listed.push_back(folder);
    patterns.emplace_back(pattern);
    if (onList) onList(folder);
    return ForwardingFileServices::List(folder, pattern, out, keepGoing);
  }

  int Listings() const { return static_cast<int>(listed.size()); }

  std::vector<std::string> listed;
  std::vector<std::string> patterns;
  std::vector<std::string> deleted;
  std::vector<std::pair<std::string, std::string>> renamed;
  std::function<void(const std::string& folder)> onList;
  std::function<void(const std::string& from, const std::string& to)> onRename;
};

// The per-user state folder (where the journal goes by default) in a fresh
// temporary folder while the object lives: XDG_STATE_HOME on Linux, APPDATA
// on Windows, so that no test writes to the real home. Both put back at the
// end.
struct JournalHome {
  support::TempDrive folder;
  support::ScopedVariable xdg{"XDG_STATE_HOME", folder.Root().c_str()};
  support::ScopedVariable appData{"APPDATA", folder.Root().c_str()};
};

// Everything one form needs, in construction order. `form` is built last
// and goes first.
struct FormRig {
  JournalHome journalHome;
  QueueDrive drive;
  RecordingFiles files;
  p::RecordingLauncher launcher;
  FakeView view;
  SorvaneForm form{view, files, launcher};
  FlexGridModel& grid = form.MSFlexGrid1;

  // Form_Load as a first instance; the first scan has run.
  void Load() { ASSERT_TRUE(form.Form_Load()); }

  // Watch ticks until `seen` holds, at most about a second: Windows (and
  // Wine) tell of a folder change a moment after it, so the watch may see
  // it a tick or two later. At least one tick.
  void TickUntil(const std::function<bool()>& seen) {
    form.tmr_Watch_Timer();
    for (int tick = 0; tick < 200 && !seen(); ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      form.tmr_Watch_Timer();
    }
  }
};

// Everything a handler can change, as lines: the files of the three queue
// folders and their bytes, the grid's cells, pictures and selection, the
// command lines started, the form's folder state, what the view was told
// and which folders were listed.
inline std::vector<std::string> Snapshot(const FormRig& rig) {
  std::vector<std::string> out;
  for (const std::string& folder :
       {QueueDrive::Queue(), QueueDrive::Wait(), QueueDrive::Errors()}) {
    for (const std::string& name : rig.drive.List(folder)) {
      const std::string relative = folder + "\\" + name;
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
  // The journal's folder, read by Undo, is the rig's own: named alike in any rig.
  const std::string& home = rig.journalHome.folder.Root();
  for (const std::string& folder : rig.files.listed)
    out.push_back("listed " + (folder.rfind(home, 0) == 0
                                   ? "<journal home>" + folder.substr(home.size())
                                   : folder));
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
using Selection = grid_test::Sel;
inline Selection SelectionOf(const FlexGridModel& grid) { return grid_test::SelOf(grid); }
using grid_test::Select;

inline std::vector<std::string> Counters(const FakeView& view) {
  return {view.texts.at(sorvane::form::TextBox::txt_Info1),
          view.texts.at(sorvane::form::TextBox::txt_Info2),
          view.texts.at(sorvane::form::TextBox::txt_Info3)};
}

// Jobs `bases` in `folder` of the drive, each with its own subject.
inline void WriteJobs(const QueueDrive& drive, const std::string& folder,
                      const std::vector<std::string>& bases) {
  for (const std::string& base : bases) {
    JobSpec job = Job(base);
    job.folder = folder;
    job.subject = "Subject " + base;
    WriteJob(drive, job);
  }
}

}  // namespace form_test
