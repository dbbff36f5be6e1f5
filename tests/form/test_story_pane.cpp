// The story pane: toggled by its item, in the preview's place (one of the
// two at a time), it follows the current row's job as the scan read it,
// composes on a thread of its own, cancels the story under way when the row
// changes and never shows a late text of a row left behind; the logs are
// indexed once for the window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/job_story.h"
#include "batch/log_search.h"
#include "form/story_pane.h"
#include "form_fixture.h"

namespace form_test {
namespace {

using sorvane::form::Pane;
using sorvane::form::StoryRequest;
using sorvane::form::StoryState;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Counts the bytes read at offsets from the server's logs.
class CountingBlockReader : public p::BlockReader {
 public:
  CountingBlockReader(std::unique_ptr<p::BlockReader> inner, std::atomic<std::uint64_t>& bytes)
      : inner_(std::move(inner)), bytes_(bytes) {}
  std::int64_t ReadAt(std::uint64_t offset, char* into, std::size_t n) override {
    const std::int64_t got = inner_->ReadAt(offset, into, n);
    if (got > 0) bytes_ += static_cast<std::uint64_t>(got);
    return got;
  }
  int Error() const override { return inner_->Error(); }

 private:
  std::unique_ptr<p::BlockReader> inner_;
  std::atomic<std::uint64_t>& bytes_;
};

// The real file system; once closed, each open of a data file waits for
// Open() (at most a minute, so that a fault fails rather than hangs). Log
// reads are counted.
class GatedFiles : public p::ForwardingFileServices {
 public:
  GatedFiles() : ForwardingFileServices(p::RealFileServices()) {}
  bool ReadsOnSeveralThreads() override { return false; }

  using ForwardingFileServices::OpenForReading;
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (gated_ && EndsWith(path, ".QDF")) {
      ++waiting_;
      changed_.notify_all();
      changed_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; });
    }
    lock.unlock();
    return ForwardingFileServices::OpenForReading(path, check, scratch);
  }
  p::OpenedBlockFile OpenForBlockReading(const std::string& path) override {
    p::OpenedBlockFile opened = ForwardingFileServices::OpenForBlockReading(path);
    if (opened.reader)
      opened.reader = std::make_unique<CountingBlockReader>(std::move(opened.reader), logBytes);
    return opened;
  }

  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    gated_ = true;
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // Waits until `count` reads have stopped at the gate; false after 20 s.
  bool WaitGated(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return waiting_ >= count; });
  }

  std::atomic<std::uint64_t> logBytes{0};

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool gated_ = false;
  bool open_ = true;
  int waiting_ = 0;
};

constexpr char kLog[] = "Mercury\\Logs\\Mercury_C\\MC20261214.LOG";

// A form of its own over three jobs in P:\Mercury\Queue, and the server's
// log naming MOAAAA01, MOCCCC03 and a longer name.
struct StoryRig {
  JournalHome journalHome;
  QueueDrive drive;
  GatedFiles files;
  p::RecordingLauncher launcher;
  FakeView view;
  std::unique_ptr<SorvaneForm> form = std::make_unique<SorvaneForm>(view, files, launcher);

  StoryRig() {
    for (const char* base : {"MOAAAA01", "MOBBBB02", "MOCCCC03"}) {
      JobSpec job = Job(base);
      job.body = std::string("Body of ") + base;
      WriteJob(drive, job);
    }
    drive.Write(kLog,
                "06:00:01 queued MOAAAA01.QDF for delivery\r\n"
                "06:00:02 queued MOAAAA01B.QDF for delivery\r\n"
                "06:00:03 MOCCCC03: 451 try again later\r\n");
    EXPECT_TRUE(form->Form_Load());
  }
  FlexGridModel& Grid() { return form->MSFlexGrid1; }
  int RowOf(const std::string& base) {
    for (int r = Grid().FixedRows(); r < Grid().Rows(); ++r)
      if (Grid().TextMatrix(r, 1) == base + ".QDF") return r;
    return -1;
  }
  void SelectJob(const std::string& base) {
    const int row = RowOf(base);
    ASSERT_GE(row, 1) << base;
    SelectCell(row, 1);
  }
  // As the window does: the grid moves, then raises SelChange.
  void SelectCell(int row, int col) {
    Select(Grid(), {row, col, row, col});
    form->MSFlexGrid1_SelChange();
  }
  static std::string PathOf(const std::string& base) {
    return std::string(QueueDrive::kQueue) + "\\" + base + ".QDF";
  }
  // The story of `base` as the job-story layer tells it, searched afresh.
  std::string StoryOf(const std::string& base) {
    sorvane::batch::LogIndex logs(p::RealFileServices());
    return sorvane::batch::StoryText(sorvane::batch::ReadJobStory(
        p::RealFileServices(), PathOf(base), &logs,
        {"P:\\Mercury\\Logs\\Mercury_C", "P:\\Mercury\\Logs\\Mercury_E"}));
  }
  // Waits for the thread to hand back `count` texts in all, then runs them
  // as the window's thread would.
  void Deliver(int count) {
    ASSERT_TRUE(view.WaitPosted(count));
    view.RunPosted();
  }
};

// Shown, the story takes the preview's place; either item hides the other
// pane and clears its check.
TEST(StoryPane, TheItemTogglesThePaneInThePreviewsPlace) {
  StoryRig rig;
  rig.view.clientWidth = 1000;
  rig.view.clientHeight = 800;
  EXPECT_TRUE(rig.form->Click("MnuPOPBStory"));
  EXPECT_TRUE(rig.view.storyShown);
  EXPECT_TRUE(rig.form->StoryOpen());
  EXPECT_TRUE(rig.view.menuChecked.at("MnuPOPBStory"));
  const auto story = rig.view.panes.at(Pane::kStory);
  EXPECT_GT(story[2], 0);
  EXPECT_GT(story[3], 0);
  EXPECT_LT(rig.view.panes.at(Pane::kGrid)[3], 800);  // the grid gave room

  rig.form->MnuPOPBPreview_Click();
  EXPECT_TRUE(rig.view.previewShown);
  EXPECT_FALSE(rig.view.storyShown);
  EXPECT_FALSE(rig.form->StoryOpen());
  EXPECT_FALSE(rig.view.menuChecked.at("MnuPOPBStory"));
  EXPECT_EQ(rig.view.panes.at(Pane::kPreview), story);

  rig.form->MnuPOPBStory_Click();
  EXPECT_TRUE(rig.view.storyShown);
  EXPECT_FALSE(rig.view.previewShown);
  EXPECT_FALSE(rig.view.menuChecked.at("MnuPOPBPreview"));
  EXPECT_EQ(rig.view.panes.at(Pane::kStory), story);

  rig.form->MnuPOPBStory_Click();
  EXPECT_FALSE(rig.view.storyShown);
  EXPECT_FALSE(rig.view.menuChecked.at("MnuPOPBStory"));
  const auto hidden = rig.view.panes.at(Pane::kStory);
  EXPECT_EQ(hidden[2] * hidden[3], 0);
}

TEST(StoryPane, FollowsTheCurrentRowWithItsJobsStory) {
  StoryRig rig;
  rig.SelectJob("MOCCCC03");
  rig.form->MnuPOPBStory_Click();
  rig.Deliver(1);
  const std::string text = rig.view.StoryText();
  EXPECT_EQ(text, rig.StoryOf("MOCCCC03"));
  EXPECT_TRUE(Contains(text, "Body of MOCCCC03")) << text;
  EXPECT_TRUE(Contains(text, ":3: 06:00:03 MOCCCC03: 451 try again later")) << text;
  EXPECT_FALSE(Contains(text, "MOAAAA01")) << text;

  rig.SelectJob("MOAAAA01");
  EXPECT_TRUE(Contains(rig.view.StoryText(), "Reading the story of "));
  rig.Deliver(2);
  EXPECT_EQ(rig.view.StoryText(), rig.StoryOf("MOAAAA01"));
  EXPECT_TRUE(Contains(rig.view.StoryText(), ":1: 06:00:01 queued MOAAAA01.QDF"));
  EXPECT_FALSE(Contains(rig.view.StoryText(), "MOAAAA01B")) << rig.view.StoryText();

  // Another column of the same row composes nothing again.
  const std::size_t texts = rig.view.storyTexts.size();
  rig.SelectCell(rig.RowOf("MOAAAA01"), 4);
  EXPECT_EQ(rig.view.storyTexts.size(), texts);
  // The header row shows nothing.
  rig.SelectCell(0, 1);
  EXPECT_EQ(rig.view.StoryText(), "");
}

// The rows move under the current row: the story is the one of the job the
// row holds now, whatever row it held at the scan.
TEST(StoryPane, AfterASortTheRowsOwnJobIsTold) {
  StoryRig rig;
  rig.SelectJob("MOAAAA01");
  rig.form->MnuPOPBStory_Click();
  rig.Deliver(1);
  rig.SelectCell(0, 1);  // a click on the header: then the sort
  rig.form->MnuPOPHSortD_Click();
  ASSERT_EQ(rig.Grid().TextMatrix(1, 1), "MOCCCC03.QDF");
  rig.SelectCell(1, 1);
  rig.Deliver(2);
  EXPECT_EQ(rig.view.StoryText(), rig.StoryOf("MOCCCC03"));
}

// The path and the server's root come from the job, never from the cells
// or the form's folder: rows may come from other queue folders.
TEST(StoryPane, TheJobsOwnFolderNotTheFormsGivesThePathAndTheLogs) {
  StoryRig rig;
  rig.form->QueueFolder = "Q:\\Elsewhere\\Queue";
  rig.SelectJob("MOCCCC03");
  rig.form->MnuPOPBStory_Click();
  rig.Deliver(1);
  EXPECT_EQ(rig.view.StoryText(), rig.StoryOf("MOCCCC03"));
  EXPECT_TRUE(Contains(rig.view.StoryText(), "451 try again later"));
}

TEST(StoryPane, AJobGoneSaysItsFilesAreNotThere) {
  StoryRig rig;
  std::remove(rig.drive.Native(QueueFile("MOBBBB02.QDF")).c_str());
  std::remove(rig.drive.Native(QueueFile("MOBBBB02.QCF")).c_str());
  rig.SelectJob("MOBBBB02");
  rig.form->MnuPOPBStory_Click();
  rig.Deliver(1);
  const std::string text = rig.view.StoryText();
  EXPECT_EQ(text, rig.StoryOf("MOBBBB02"));
  EXPECT_TRUE(Contains(text, "(not there)")) << text;
  EXPECT_FALSE(Contains(text, "Body of MOBBBB02")) << text;
}

// MOAAAA01's story hangs on a slow share; the user moves to MOBBBB02: MOAAAA01's late
// text is never shown, MOBBBB02's is.
TEST(StoryPane, ALateStoryOfARowLeftBehindNeverShows) {
  StoryRig rig;
  rig.SelectJob("MOAAAA01");
  rig.files.Close();
  rig.form->MnuPOPBStory_Click();
  ASSERT_TRUE(rig.files.WaitGated(1));
  rig.SelectJob("MOBBBB02");
  rig.files.Open();
  rig.Deliver(1);
  // Whatever MOAAAA01's thread posted by now is run too.
  rig.view.WaitPosted(2, std::chrono::milliseconds(200));
  rig.view.RunPosted();
  for (const std::string& text : rig.view.storyTexts) {
    EXPECT_FALSE(Contains(text, "Body of MOAAAA01")) << text;
    EXPECT_FALSE(Contains(text, "queued MOAAAA01.QDF")) << text;
  }
  EXPECT_EQ(rig.view.StoryText(), rig.StoryOf("MOBBBB02"));
}

// The window keeps one index of the logs: the second story reads only
// the part of a large log that may name its job, not the whole log again.
TEST(StoryPane, TheLogsAreIndexedOnceForTheWindow) {
  StoryRig rig;
  std::string big;
  const std::string filler = "06:00:00 connection from 192.0.2.1 closed normally\n";
  while (big.size() < 2 * 1024 * 1024) big += filler;
  rig.drive.Write(kLog,
                  "06:00:01 queued MOAAAA01.QDF\n" + big + "06:59:59 MOCCCC03: 451 later\n");
  rig.SelectJob("MOAAAA01");
  rig.form->MnuPOPBStory_Click();
  rig.Deliver(1);
  const std::uint64_t first = rig.files.logBytes.load();
  EXPECT_GE(first, big.size());  // the first search read the whole log
  rig.SelectJob("MOCCCC03");
  rig.Deliver(2);
  EXPECT_TRUE(Contains(rig.view.StoryText(), "451 later")) << rig.view.StoryText();
  EXPECT_LT(rig.files.logBytes.load() - first, big.size() / 2);
}

// ---- The state alone, with a composer that waits for its cancel ----

// Each compose notes its path and waits until cancelled (at most a minute)
// unless its path ends in "!"; it notes whether it saw the cancel.
struct WaitingComposer {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> started;
  std::vector<bool> sawCancel;

  std::string Compose(const StoryRequest& request, const std::atomic<bool>& cancel) {
    std::unique_lock<std::mutex> lock(mutex);
    started.push_back(request.path);
    changed.notify_all();
    if (!EndsWith(request.path, "!")) {
      changed.wait_for(lock, std::chrono::minutes(1), [&] { return cancel.load(); });
    }
    sawCancel.push_back(cancel.load());
    changed.notify_all();
    return "story of " + request.path;
  }
  bool WaitStarted(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20),
                            [&] { return started.size() >= count; });
  }
  // The flag is set without the lock: poke the waiter until it sees it.
  bool WaitEnded(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    for (int i = 0; i < 2000 && sawCancel.size() < count; ++i) {
      changed.notify_all();
      changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    return sawCancel.size() >= count;
  }
};

std::shared_ptr<StoryState> StateOver(FakeView& view, WaitingComposer& composer) {
  auto state = std::make_shared<StoryState>(
      view, [&composer](const StoryRequest& request, const std::atomic<bool>& cancel) {
        return composer.Compose(request, cancel);
      });
  state->shown = true;
  return state;
}

TEST(StoryState, ANewRowCancelsTheStoryUnderWay) {
  FakeView view;
  WaitingComposer composer;
  auto state = StateOver(view, composer);
  state->Request({"P:\\Q\\MOAAAA01.QDF", {}});
  ASSERT_TRUE(composer.WaitStarted(1));
  state->Request({"P:\\Q\\MOBBBB02.QDF!", {}});
  ASSERT_TRUE(composer.WaitEnded(2));
  ASSERT_TRUE(view.WaitPosted(1));
  view.RunPosted();
  EXPECT_EQ(composer.started,
            (std::vector<std::string>{"P:\\Q\\MOAAAA01.QDF", "P:\\Q\\MOBBBB02.QDF!"}));
  EXPECT_EQ(composer.sawCancel, (std::vector<bool>{true, false}));
  EXPECT_EQ(view.StoryText(), "story of P:\\Q\\MOBBBB02.QDF!");
}

// Hidden (Forget) and gone, the story under way is cancelled too: the
// state's end does not wait for a long log search.
TEST(StoryState, ForgetAndTheStatesEndCancelTheStoryUnderWay) {
  FakeView view;
  WaitingComposer composer;
  auto state = StateOver(view, composer);
  state->Request({"P:\\Q\\MOAAAA01.QDF", {}});
  ASSERT_TRUE(composer.WaitStarted(1));
  state->Forget();
  ASSERT_TRUE(composer.WaitEnded(1));
  state->Request({"P:\\Q\\MOBBBB02.QDF", {}});
  ASSERT_TRUE(composer.WaitStarted(2));
  std::thread poker([&] { composer.WaitEnded(2); });
  state.reset();
  poker.join();
  EXPECT_EQ(composer.sawCancel, (std::vector<bool>{true, true}));
  view.RunPosted();
  for (const std::string& text : view.storyTexts) EXPECT_NE(text.rfind("story of", 0), 0u) << text;
}

}  // namespace
}  // namespace form_test
