// Leftovers on a real temporary drive P: with the three queue folders: the
// control and QIF files a held and deleted job leaves behind, empty data
// files, what keeps a file off the list, and the checks a delete makes again.
#include "batch/leftovers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/paths.h"
#include "platform/system_error.h"
#include "queue/job_ops.h"
#include "queue/safe_rename.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;
namespace s = sorvane::batch;
using s::LeftoverKind;
using s::LeftoverStatus;
using support::QueueDrive;
using support::TempDrive;

constexpr char kDriveRoot[] = "P:\\Mercury\\";

const q::JobFolders kRoot{"P:\\Mercury", "\\Queue", QueueDrive::kQueue};

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The queue drive with Queue, Wait and Errors (Wait left out on request); a
// file is named by its folder's last component and its name ("Queue\\A.QCF",
// "Wait\\a.qdf"); other paths are relative to ROOT.
class Drive {
 public:
  explicit Drive(bool withWait = true) {
    if (withWait) return;
    std::filesystem::remove(drive_.Native(QueueDrive::Wait()));
    p::ForgetFolderCache();
  }

  void Write(const std::string& file, const std::string& bytes) const {
    drive_.Write(OnDrive(file), bytes);
  }
  // A control file as the server writes it, naming `qif` on line 3 when given.
  void Control(const std::string& file, const std::string& qif = "") const {
    std::string text = "JOB 0123456789ABCDE1 READY 1\r\nFR: a@example.com\r\n";
    if (!qif.empty()) text += "DI: " + qif + "\r\n";
    Write(file, text + "ST: QUEUED\r\n");
  }
  void Remove(const std::string& file) const {
    std::filesystem::remove(drive_.Native(OnDrive(file)));
    p::ForgetFolderCache();
  }
  bool Exists(const std::string& file) const { return drive_.Exists(OnDrive(file)); }
  // Sets the last write of `file` to `secondsAgo` before now.
  void Age(const std::string& file, int secondsAgo) const {
    std::filesystem::last_write_time(
        drive_.Native(OnDrive(file)),
        std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
  }
  std::vector<std::string> Tree() const { return support::Tree(drive_); }

 private:
  static std::string OnDrive(const std::string& file) {
    const bool special = file.rfind("Wait\\", 0) == 0 || file.rfind("Errors\\", 0) == 0;
    return (special ? "Mercury\\Queue\\" : "Mercury\\") + file;
  }

  QueueDrive drive_;
};

// "Queue\\A.QCF control file" for each leftover, in order.
std::vector<std::string> Shown(const s::LeftoverList& list) {
  std::vector<std::string> out;
  for (const s::Leftover& l : list.items) {
    std::string path = l.Path();
    if (path.rfind(kDriveRoot, 0) == 0) path.erase(0, std::string(kDriveRoot).size());
    out.push_back(path + " " + std::string(s::NameOf(l.kind)));
  }
  return out;
}

s::LeftoverList Listed(p::FileServices& fs = p::RealFileServices()) {
  s::LeftoverList list;
  EXPECT_TRUE(s::ListLeftovers(kRoot, fs, list));
  return list;
}

const s::Leftover& Find(const s::LeftoverList& list, const std::string& name) {
  for (const s::Leftover& l : list.items)
    if (l.name == name) return l;
  ADD_FAILURE() << "no leftover " << name;
  static const s::Leftover none;
  return none;
}

TEST(Leftovers, AHeldThenDeletedJobLeavesItsControlAndQifFiles) {
  Drive d;
  d.Write("Queue\\A.QDF", "Subject: held\r\n\r\nbody\r\n");
  d.Control("Queue\\A.QCF", "A0000001.QIF");
  d.Write("Queue\\A0000001.QIF", "qif bytes");
  p::FileServices& fs = p::RealFileServices();
  // Hold, then delete the held job from Wait, as the window does.
  ASSERT_EQ(q::MoveJob(kRoot, q::TargetQueue::kWait, "A.QDF", fs).outcome, q::MoveOutcome::kMoved);
  ASSERT_TRUE(q::DeleteJob(QueueDrive::kWait, "a.qdf", "A0000001.QIF", fs).data.outcome ==
              q::FileOutcome::kDeleted);

  const s::LeftoverList list = Listed();
  EXPECT_EQ(Shown(list), (std::vector<std::string>{"Queue\\A.QCF control file",
                                                   "Queue\\A0000001.QIF QIF file"}));
  EXPECT_TRUE(list.ControlFilesJudged());
  const s::Leftover& qif = Find(list, "A0000001.QIF");
  EXPECT_EQ(qif.controlName, "A.QCF");
  EXPECT_EQ(qif.size, 9u);
  EXPECT_TRUE(qif.lastWriteKnown);
  EXPECT_LE(std::abs(qif.lastWrite - Now()), 60);

  for (const s::Leftover& l : list.items) {
    SCOPED_TRACE(l.name);
    const s::LeftoverOutcome o = s::DeleteLeftover(l, fs, q::RunMode::kChange);
    EXPECT_EQ(o.status, LeftoverStatus::kDeleted) << o.text;
    EXPECT_EQ(o.text, "deleted");
  }
  EXPECT_FALSE(d.Exists("Queue\\A.QCF"));
  EXPECT_FALSE(d.Exists("Queue\\A0000001.QIF"));
  EXPECT_TRUE(Listed().items.empty());
}

// A job whose data file is in any of the three folders, under its own name
// in any letter case, keeps its control and QIF files off the list.
TEST(Leftovers, ALiveJobInAnyFolderIsNotListed) {
  const struct {
    const char* data;
    const char* control;
  } cases[] = {
      {"Queue\\A.QDF", "Queue\\A.QCF"},   {"Wait\\a.qdf", "Queue\\A.QCF"},
      {"Errors\\a.qdf", "Queue\\A.QCF"},  {"Wait\\A.QDF", "Wait\\A.QCF"},
      {"Errors\\A.QDF", "Queue\\a.qcf"},  {"Queue\\a.Qdf", "Errors\\A.qCF"},
      // Claimed by a delete that was cut short: its undo needs the files.
      {"Queue\\A.QDF.deleting", "Queue\\A.QCF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.data) + " + " + c.control);
    Drive d;
    d.Write(c.data, "Subject: live\r\n\r\nbody\r\n");
    const std::string control = c.control;
    d.Control(control, "A0000001.QIF");
    d.Write(control.substr(0, control.rfind('\\')) + "\\A0000001.QIF", "qif");
    const s::LeftoverList list = Listed();
    EXPECT_EQ(Shown(list), std::vector<std::string>{});
  }
}

TEST(Leftovers, AQifFileAnyLiveJobNamesIsKept) {
  const struct {
    const char* liveQif;  // what the live job's control file names
    bool listed;
  } cases[] = {
      {"S0000001.QIF", false},
      {"s0000001.qif", false},  // letter case ignored
      {"S0000002.QIF", true},   // another file: the leftover's QIF goes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.liveQif);
    Drive d;
    d.Control("Queue\\X.QCF", "S0000001.QIF");  // leftover
    d.Write("Wait\\y.qdf", "Subject: held\r\n\r\nbody\r\n");
    d.Control("Queue\\Y.QCF", c.liveQif);  // live, held
    d.Write("Queue\\S0000001.QIF", "shared");
    std::vector<std::string> want{"Queue\\X.QCF control file"};
    if (c.listed) want.insert(want.begin(), "Queue\\S0000001.QIF QIF file");
    EXPECT_EQ(Shown(Listed()), want);
  }
}

// A live control file that cannot be read may name the QIF file: it stays.
TEST(Leftovers, AnUnreadableLiveControlFileKeepsTheQifFiles) {
  struct Locked : p::ForwardingFileServices {
    using ForwardingFileServices::ForwardingFileServices;
    using FileServices::OpenForReading;
    p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                                 p::ReadScratch* scratch) override {
      if (path != std::string(QueueDrive::kQueue) + "\\Y.QCF")
        return ForwardingFileServices::OpenForReading(path, check, scratch);
      p::OpenedFile f;
      f.state = p::OpenedFile::State::kUnreadable;
      return f;
    }
  };
  Drive d;
  d.Control("Queue\\X.QCF", "S0000001.QIF");
  d.Write("Queue\\Y.QDF", "Subject: live\r\n\r\nbody\r\n");
  d.Control("Queue\\Y.QCF", "S0000001.QIF");
  d.Write("Queue\\S0000001.QIF", "shared");
  Locked fs(p::RealFileServices());
  EXPECT_EQ(Shown(Listed(fs)), std::vector<std::string>{"Queue\\X.QCF control file"});
}

// A control file is hostile text: a "DI: " line naming a data or control
// file, a wildcard or a path is no QIF file to delete.
TEST(Leftovers, AQifNameThatIsNoQifFileIsNeverListed) {
  for (const char* name : {"LIVE.QDF", "live.qdf", "LIVE.QDF. ", "OTHER.QCF", "..\\LIVE.QDF",
                           ".HIDDEN.QIF"}) {
    SCOPED_TRACE(name);
    Drive d;
    d.Write("Queue\\LIVE.QDF", "Subject: live\r\n\r\nbody\r\n");
    d.Write("Queue\\OTHER.QDF", "Subject: live\r\n\r\nbody\r\n");
    d.Control("Queue\\OTHER.QCF");
    d.Write("LIVE.QDF", "outside the queue");
    d.Write("Queue\\.HIDDEN.QIF", "hidden");
    d.Control("Queue\\X.QCF", name);
    EXPECT_EQ(Shown(Listed()), std::vector<std::string>{"Queue\\X.QCF control file"});
  }
}

TEST(Leftovers, EmptyDataFilesInFolderThenListingOrder) {
  Drive d;
  d.Write("Queue\\a.QDF", "");
  d.Control("Queue\\a.QCF");  // live: its empty data file is there
  d.Control("Queue\\C.QCF");
  d.Control("Queue\\B.QCF", "A1.QIF");
  d.Write("Queue\\A1.QIF", "q");
  d.Write("Queue\\D.QDF", "Subject: not empty\r\n\r\nbody\r\n");
  d.Write("Errors\\Z.QDF", "");
  d.Write("Wait\\m.qdf", "");
  d.Control("Errors\\Y.QCF");
  const s::LeftoverList list = Listed();
  EXPECT_EQ(Shown(list), (std::vector<std::string>{
                             "Queue\\a.QDF empty data file", "Queue\\A1.QIF QIF file",
                             "Queue\\B.QCF control file", "Queue\\C.QCF control file",
                             "Queue\\Wait\\m.qdf empty data file",
                             "Queue\\Errors\\Y.QCF control file",
                             "Queue\\Errors\\Z.QDF empty data file"}));
  const s::Leftover& empty = Find(list, "m.qdf");
  EXPECT_EQ(empty.size, 0u);
  EXPECT_TRUE(empty.lastWriteKnown);
  EXPECT_EQ(empty.folder, QueueDrive::kWait);
  EXPECT_EQ(Find(list, "Y.QCF").folder, QueueDrive::kErrors);
}

TEST(Leftovers, AMissingWaitFolderIsSkipped) {
  Drive d(/*withWait=*/false);
  d.Control("Queue\\A.QCF");
  d.Write("Errors\\E.QDF", "");
  EXPECT_EQ(Shown(Listed()), (std::vector<std::string>{"Queue\\A.QCF control file",
                                                       "Queue\\Errors\\E.QDF empty data file"}));
}

TEST(Leftovers, AFolderThatCannotBeListedFailsTheListing) {
  // Wait there but unlistable: the held job's control file must not look
  // like a leftover.
  struct NoWaitListing : p::ForwardingFileServices {
    using ForwardingFileServices::ForwardingFileServices;
    using FileServices::List;
    bool List(const std::string& folder, std::string_view pattern,
              std::vector<p::DirEntry>& out, const p::KeepListing& keepGoing) override {
      if (folder == QueueDrive::kWait) return false;
      return ForwardingFileServices::List(folder, pattern, out, keepGoing);
    }
  };
  Drive d;
  d.Write("Wait\\a.qdf", "Subject: held\r\n\r\nbody\r\n");
  d.Control("Queue\\A.QCF");
  NoWaitListing fs(p::RealFileServices());
  s::LeftoverList list;
  EXPECT_FALSE(s::ListLeftovers(kRoot, fs, list));
  EXPECT_TRUE(list.items.empty());
  EXPECT_EQ(list.unlistedFolder, QueueDrive::kWait);
}

TEST(Leftovers, NoQueueFolderFailsTheListing) {
  TempDrive empty('P');
  empty.MakeDir("Mercury");
  s::LeftoverList list;
  EXPECT_FALSE(s::ListLeftovers(kRoot, p::RealFileServices(), list));
  EXPECT_EQ(list.unlistedFolder, QueueDrive::kQueue);
}

TEST(Leftovers, AStopEndsTheListingEmpty) {
  Drive d;
  d.Control("Queue\\A.QCF");
  s::LeftoverList list;
  int asked = 0;
  EXPECT_FALSE(s::ListLeftovers(kRoot, p::RealFileServices(), list, [&] {
    ++asked;
    return false;
  }));
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(list.items.empty());
  EXPECT_TRUE(list.unlistedFolder.empty());
}

// A held job whose data file took a collision name cannot be matched to its
// control file: the listing says so, and such control files are kept.
TEST(Leftovers, ACollisionNameLeavesControlFilesUnjudged) {
  Drive d;
  d.Write("Wait\\~colK3Z9.qdf", "Subject: held\r\n\r\nbody\r\n");
  d.Control("Queue\\A.QCF", "A0000001.QIF");
  d.Write("Queue\\A0000001.QIF", "qif");
  d.Write("Queue\\E.QDF", "");
  d.Age("Queue\\E.QDF", 3600);
  const s::LeftoverList list = Listed();
  EXPECT_FALSE(list.ControlFilesJudged());
  EXPECT_EQ(list.collisionDataFiles,
            std::vector<std::string>{std::string(QueueDrive::kWait) + "\\~colK3Z9.qdf"});
  ASSERT_EQ(list.items.size(), 3u);
  for (const s::Leftover& l : list.items) {
    SCOPED_TRACE(l.name);
    const s::LeftoverOutcome o = s::DeleteLeftover(l, p::RealFileServices(), q::RunMode::kChange);
    const bool empty = l.kind == LeftoverKind::kEmptyDataFile;
    EXPECT_EQ(l.judged, empty);
    EXPECT_EQ(o.status, empty ? LeftoverStatus::kDeleted : LeftoverStatus::kKept) << o.text;
  }
  EXPECT_TRUE(d.Exists("Queue\\A.QCF"));
  EXPECT_TRUE(d.Exists("Queue\\A0000001.QIF"));
}

// Each leftover is judged again at its delete: what changed since the
// listing decides.
TEST(Leftovers, ADeleteJudgesTheFileAgain) {
  const struct {
    const char* what;
    const char* file;  // the leftover acted on
    void (*change)(const Drive&);
    LeftoverStatus status;
  } cases[] = {
      {"control file, data file back in Wait", "A.QCF",
       [](const Drive& d) { d.Write("Wait\\a.qdf", "x"); }, LeftoverStatus::kKept},
      {"control file, data file back under its own name", "A.QCF",
       [](const Drive& d) { d.Write("Queue\\A.QDF", "x"); }, LeftoverStatus::kKept},
      {"QIF file, its control file live again", "A0000001.QIF",
       [](const Drive& d) { d.Write("Errors\\a.qdf", "x"); }, LeftoverStatus::kKept},
      // A delete claimed the job and was cut short: undo needs these files.
      {"control file, its data file claimed by a delete", "A.QCF",
       [](const Drive& d) { d.Write("Queue\\A.QDF.deleting", "x"); }, LeftoverStatus::kKept},
      {"QIF file, its job's data file claimed by a delete", "A0000001.QIF",
       [](const Drive& d) { d.Write("Queue\\A.QDF.deleting", "x"); }, LeftoverStatus::kKept},
      {"QIF file, its control file gone", "A0000001.QIF",
       [](const Drive& d) { d.Remove("Queue\\A.QCF"); }, LeftoverStatus::kDeleted},
      {"empty data file, now written", "E.QDF",
       [](const Drive& d) {
         d.Write("Queue\\E.QDF", "Subject: now\r\n");
         d.Age("Queue\\E.QDF", 3600);
       },
       LeftoverStatus::kKept},
      {"empty data file, written again just now", "E.QDF",
       [](const Drive& d) { d.Write("Queue\\E.QDF", ""); }, LeftoverStatus::kKept},
      {"empty data file, unchanged and old", "E.QDF", [](const Drive&) {},
       LeftoverStatus::kDeleted},
      {"control file, removed meanwhile", "A.QCF", [](const Drive& d) { d.Remove("Queue\\A.QCF"); },
       LeftoverStatus::kGone},
      {"control file, now a folder", "A.QCF",
       [](const Drive& d) {
         d.Remove("Queue\\A.QCF");
         d.Write("Queue\\A.QCF\\inner", "x");
       },
       LeftoverStatus::kKept},
      {"empty data file, now a folder", "E.QDF",
       [](const Drive& d) {
         d.Remove("Queue\\E.QDF");
         d.Write("Queue\\E.QDF\\inner", "x");
       },
       LeftoverStatus::kKept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drive d;
    d.Control("Queue\\A.QCF", "A0000001.QIF");
    d.Write("Queue\\A0000001.QIF", "qif");
    d.Write("Queue\\E.QDF", "");
    d.Age("Queue\\E.QDF", 3600);
    const s::LeftoverList list = Listed();
    ASSERT_EQ(list.items.size(), 3u);
    const s::Leftover leftover = Find(list, c.file);
    c.change(d);
    const bool before = d.Exists("Queue\\" + std::string(c.file));
    const s::LeftoverOutcome o =
        s::DeleteLeftover(leftover, p::RealFileServices(), q::RunMode::kChange);
    EXPECT_EQ(o.status, c.status) << o.text;
    EXPECT_EQ(d.Exists("Queue\\" + std::string(c.file)),
              before && c.status != LeftoverStatus::kDeleted);
  }
}

TEST(Leftovers, AnEmptyDataFileMustBeTenMinutesOld) {
  Drive d;
  d.Write("Queue\\E.QDF", "");
  const s::Leftover l = Find(Listed(), "E.QDF");
  ASSERT_TRUE(l.lastWriteKnown);
  const struct {
    std::int64_t age;
    LeftoverStatus status;
  } cases[] = {{-5, LeftoverStatus::kKept},
               {0, LeftoverStatus::kKept},
               {599, LeftoverStatus::kKept},
               {600, LeftoverStatus::kDeleted}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    const s::LeftoverOutcome o =
        s::DeleteLeftover(l, p::RealFileServices(), q::RunMode::kDryRun, l.lastWrite + c.age);
    EXPECT_EQ(o.status, c.status) << o.text;
  }
  // An unknown time is never old enough.
  struct NoTime : p::ForwardingFileServices {
    using ForwardingFileServices::ForwardingFileServices;
    using FileServices::OpenForReading;
    p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                                 p::ReadScratch* scratch) override {
      p::OpenedFile f = ForwardingFileServices::OpenForReading(path, check, scratch);
      f.lastWriteKnown = false;
      f.lastWrite = 0;
      return f;
    }
  } noTime(p::RealFileServices());
  EXPECT_EQ(s::DeleteLeftover(l, noTime, q::RunMode::kChange, Now() + 86400).status,
            LeftoverStatus::kKept);
  EXPECT_TRUE(d.Exists("Queue\\E.QDF"));
}

TEST(Leftovers, ADryRunDeletesNothing) {
  Drive d;
  d.Control("Queue\\A.QCF", "A0000001.QIF");
  d.Write("Queue\\A0000001.QIF", "qif");
  d.Write("Wait\\e.qdf", "");
  d.Age("Wait\\e.qdf", 3600);
  const std::vector<std::string> tree = d.Tree();
  const s::LeftoverList list = Listed();
  ASSERT_EQ(list.items.size(), 3u);
  for (const s::Leftover& l : list.items) {
    SCOPED_TRACE(l.name);
    const s::LeftoverOutcome o = s::DeleteLeftover(l, p::RealFileServices(), q::RunMode::kDryRun);
    EXPECT_EQ(o.status, LeftoverStatus::kDeleted);
    EXPECT_EQ(o.text, "would delete");
  }
  EXPECT_EQ(d.Tree(), tree);
}

// A leftover handed in by a caller is checked too: a name that leaves its
// folder, or one of the wrong kind, reaches no file call.
TEST(Leftovers, ANameThatIsNoLeftoversIsRefused) {
  Drive d;
  d.Write("LIVE.QCF", "outside");
  d.Write("Queue\\LIVE.QDF", "live");
  d.Write("Queue\\.H.QCF", "hidden");
  const struct {
    LeftoverKind kind;
    const char* name;
  } cases[] = {
      {LeftoverKind::kControlFile, "..\\LIVE.QCF"}, {LeftoverKind::kControlFile, ".."},
      {LeftoverKind::kControlFile, "LIVE.QDF"},     {LeftoverKind::kQifFile, "LIVE.QDF"},
      {LeftoverKind::kEmptyDataFile, "A.QCF"},      {LeftoverKind::kControlFile, ".H.QCF"},
      {LeftoverKind::kControlFile, ""},
  };
  const std::vector<std::string> tree = d.Tree();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s::Leftover l;
    l.kind = c.kind;
    l.folder = QueueDrive::kQueue;
    l.name = c.name;
    l.controlName = "X.QCF";
    l.queue = kRoot;
    EXPECT_EQ(s::DeleteLeftover(l, p::RealFileServices(), q::RunMode::kChange, Now() + 86400)
                  .status,
              LeftoverStatus::kRefused);
  }
  EXPECT_EQ(d.Tree(), tree);
}

// A delete the system refuses says why in the system's own words; one that
// gives no reason still says the file stayed.
TEST(Leftovers, AFailedDeleteSaysTheSystemsReason) {
  struct Refusing : p::ForwardingFileServices {
    Refusing(p::FileServices& inner, int code) : ForwardingFileServices(inner), code_(code) {}
    using FileServices::DeleteOneFile;
    bool DeleteOneFile(const std::string&, int* error) override {
      if (error != nullptr) *error = code_;
      return false;
    }
    int code_;
  };
  // 5 is EIO on POSIX and ERROR_ACCESS_DENIED on Windows: a reason on both.
  const struct {
    int code;
    std::string text;
  } cases[] = {
      {5, "failed: " + p::SystemErrorText(5)},
      {0, "failed: still there after the delete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Drive d;
    d.Control("Queue\\A.QCF");
    const s::Leftover l = Find(Listed(), "A.QCF");
    Refusing fs(p::RealFileServices(), c.code);
    const s::LeftoverOutcome o = s::DeleteLeftover(l, fs, q::RunMode::kChange);
    EXPECT_EQ(o.status, LeftoverStatus::kFailed);
    EXPECT_EQ(o.text, c.text);
    EXPECT_GT(o.text.size(), std::string("failed: ").size());
    EXPECT_TRUE(d.Exists("Queue\\A.QCF"));
  }
}

}  // namespace
