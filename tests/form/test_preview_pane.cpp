// The preview pane: toggled by its item, it follows the current row, reads
// on a thread of its own so a slow share never holds the window, shows only
// the newest row's text, and its thread ends with the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "form_fixture.h"
#include "queue/job_preview.h"

namespace form_test {
namespace {

// The real file system; once `gated`, each open of a data file waits for
// Open() (at most a minute, so that a fault fails rather than hangs),
// noting whether the test had already been given back control then.
class GatedFiles : public p::ForwardingFileServices {
 public:
  GatedFiles() : ForwardingFileServices(p::RealFileServices()) {}
  bool ReadsOnSeveralThreads() override { return false; }

  using ForwardingFileServices::OpenForReading;
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    std::unique_lock<std::mutex> lock(mutex_);
    const bool gatedRead = gated && path.size() > 4 && path.substr(path.size() - 4) == ".QDF";
    if (gatedRead) {
      reads.push_back(path);
      changed_.notify_all();
      changed_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; });
      callerHadReturned.push_back(callerReturned);
    }
    lock.unlock();
    p::OpenedFile opened = ForwardingFileServices::OpenForReading(path, check, scratch);
    lock.lock();
    if (gatedRead) ++finished;
    return opened;
  }

  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    gated = true;
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void CallerReturned() {
    std::lock_guard<std::mutex> lock(mutex_);
    callerReturned = true;
  }
  // Waits until `count` gated reads have begun; false after 20 s.
  bool WaitReads(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return reads.size() >= count; });
  }
  std::vector<std::string> Reads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reads;
  }
  std::vector<bool> CallerHadReturned() {
    std::lock_guard<std::mutex> lock(mutex_);
    return callerHadReturned;
  }
  int Finished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool gated = false;
  bool open_ = true;
  bool callerReturned = false;
  std::vector<std::string> reads;
  std::vector<bool> callerHadReturned;
  int finished = 0;
};

// A form of its own (made and destroyed by the test) over three jobs whose
// subjects are encoded words.
struct PreviewRig {
  JournalHome journalHome;
  QueueDrive drive;
  GatedFiles files;
  p::RecordingLauncher launcher;
  FakeView view;
  std::unique_ptr<SorvaneForm> form = std::make_unique<SorvaneForm>(view, files, launcher);

  PreviewRig() {
    for (const char* base : {"AAA", "BBB", "CCC"}) {
      JobSpec job = Job(base);
      job.subject = std::string("=?utf-8?B?w6l0w6k=?= ") + base;  // "été AAA"
      job.body = std::string("Body of ") + base;
      WriteJob(drive, job);
    }
    EXPECT_TRUE(form->Form_Load());
  }
  FlexGridModel& Grid() { return form->MSFlexGrid1; }
  // The data row of the job `base`; -1 when none.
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
  std::string PathOf(const std::string& base) {
    return form->QueueFolder + "\\" + base + ".QDF";
  }
  // Waits for the thread to hand back `count` results in all, then runs
  // them as the window's thread would.
  void Deliver(int count) {
    ASSERT_TRUE(view.WaitPosted(count));
    view.RunPosted();
  }
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Shown, the pane is placed at once, with room of its own.
TEST(PreviewPane, TheItemTogglesThePaneItsCheckAndItsPlace) {
  PreviewRig rig;
  rig.view.clientWidth = 1000;
  rig.view.clientHeight = 800;
  EXPECT_TRUE(rig.form->Click("MnuPOPBPreview"));
  EXPECT_TRUE(rig.view.previewShown);
  EXPECT_TRUE(rig.view.menuChecked.at("MnuPOPBPreview"));
  const auto shown = rig.view.panes.at(sorvane::form::Pane::kPreview);
  EXPECT_GT(shown[2], 0);
  EXPECT_GT(shown[3], 0);
  rig.form->MnuPOPBPreview_Click();
  EXPECT_FALSE(rig.view.previewShown);
  EXPECT_FALSE(rig.view.menuChecked.at("MnuPOPBPreview"));
  const auto hidden = rig.view.panes.at(sorvane::form::Pane::kPreview);
  EXPECT_EQ(hidden[2] * hidden[3], 0);
}

TEST(PreviewPane, FollowsTheCurrentRowWithDecodedText) {
  PreviewRig rig;
  rig.SelectJob("BBB");
  rig.form->MnuPOPBPreview_Click();
  rig.Deliver(1);
  EXPECT_TRUE(Contains(rig.view.PreviewText(), "Subject: \u00e9t\u00e9 BBB\n")) << rig.view.PreviewText();
  EXPECT_TRUE(Contains(rig.view.PreviewText(), "\n\nBody of BBB\n"));
  // Exactly what the queue layer makes of the file.
  EXPECT_EQ(rig.view.PreviewText(), sorvane::queue::ReadJobPreview(rig.files, rig.PathOf("BBB")));

  rig.SelectJob("CCC");
  EXPECT_TRUE(Contains(rig.view.PreviewText(), "Reading "));
  rig.Deliver(2);
  EXPECT_TRUE(Contains(rig.view.PreviewText(), "Body of CCC")) << rig.view.PreviewText();

  // Another column of the same row reads nothing again.
  const std::size_t texts = rig.view.previewTexts.size();
  rig.SelectCell(rig.RowOf("CCC"), 4);
  EXPECT_EQ(rig.view.previewTexts.size(), texts);
}

TEST(PreviewPane, HiddenItReadsNothingAndShownAgainItReadsAfresh) {
  PreviewRig rig;
  rig.SelectJob("AAA");
  rig.form->MnuPOPBPreview_Click();
  rig.Deliver(1);
  rig.form->MnuPOPBPreview_Click();  // hidden
  const std::size_t texts = rig.view.previewTexts.size();
  rig.SelectJob("BBB");
  EXPECT_EQ(rig.view.previewTexts.size(), texts);
  EXPECT_FALSE(rig.view.WaitPosted(2, std::chrono::milliseconds(100)));
  rig.form->MnuPOPBPreview_Click();  // shown on row BBB
  rig.Deliver(2);
  EXPECT_TRUE(Contains(rig.view.PreviewText(), "Body of BBB"));
}

TEST(PreviewPane, TheHeaderRowAndAnEmptyGridShowNothing) {
  PreviewRig rig;
  rig.SelectJob("AAA");
  rig.form->MnuPOPBPreview_Click();
  rig.Deliver(1);
  ASSERT_NE(rig.view.PreviewText(), "");
  rig.SelectCell(0, 1);
  EXPECT_EQ(rig.view.PreviewText(), "");
  rig.SelectJob("BBB");
  // An empty grid: the header row and the placeholder row "001".
  rig.form->SetupGrid();
  ASSERT_EQ(rig.Grid().Rows(), 2);
  ASSERT_EQ(rig.Grid().TextMatrix(1, 1), "");
  rig.SelectCell(1, 1);
  EXPECT_EQ(rig.view.PreviewText(), "");
  // The read of BBB asked for in between, if it began, comes back too late.
  rig.view.WaitPosted(2, std::chrono::milliseconds(200));
  rig.view.RunPosted();
  EXPECT_EQ(rig.view.PreviewText(), "");
}

// The read waits at the gate while the test goes on: the calls into the
// form have returned before it was let through, though each read on a slow
// share would take as long as the gate stays shut.
TEST(PreviewPane, ASlowReadDoesNotHoldTheCallIntoTheForm) {
  PreviewRig rig;
  rig.SelectJob("AAA");
  rig.files.Close();
  rig.form->MnuPOPBPreview_Click();
  rig.files.CallerReturned();
  ASSERT_TRUE(rig.files.WaitReads(1));
  rig.files.Open();
  rig.Deliver(1);
  EXPECT_EQ(rig.files.CallerHadReturned(), std::vector<bool>{true});
  EXPECT_TRUE(Contains(rig.view.PreviewText(), "Body of AAA"));
}

// While AAA's read hangs, the user moves on to BBB then CCC: BBB is never
// read, and only CCC's text is ever shown.
TEST(PreviewPane, OnlyTheNewestRequestIsReadAndShown) {
  PreviewRig rig;
  rig.SelectJob("AAA");
  rig.files.Close();
  rig.form->MnuPOPBPreview_Click();
  ASSERT_TRUE(rig.files.WaitReads(1));
  rig.SelectJob("BBB");
  rig.SelectJob("CCC");
  rig.files.Open();
  rig.Deliver(2);
  EXPECT_EQ(rig.files.Reads(), (std::vector<std::string>{rig.PathOf("AAA"), rig.PathOf("CCC")}));
  for (const std::string& text : rig.view.previewTexts) {
    EXPECT_FALSE(Contains(text, "Body of AAA")) << text;
    EXPECT_FALSE(Contains(text, "Body of BBB")) << text;
  }
  EXPECT_TRUE(Contains(rig.view.PreviewText(), "Body of CCC"));
}

// The form goes while a read hangs and another waits: the thread finishes
// the read under way before the form is gone, never starts the waiting
// one, and its late result is dropped.
TEST(PreviewPane, TheThreadEndsWithTheForm) {
  PreviewRig rig;
  rig.SelectJob("AAA");
  rig.files.Close();
  rig.form->MnuPOPBPreview_Click();
  ASSERT_TRUE(rig.files.WaitReads(1));
  rig.SelectJob("BBB");
  const std::string pathOfAAA = rig.PathOf("AAA");
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rig.files.Open();
  });
  rig.form.reset();
  opener.join();
  EXPECT_EQ(rig.files.Finished(), 1);  // joined: the read had ended
  EXPECT_EQ(rig.files.Reads(), std::vector<std::string>{pathOfAAA});
  const std::size_t texts = rig.view.previewTexts.size();
  EXPECT_EQ(rig.view.RunPosted(), 1);
  EXPECT_EQ(rig.view.previewTexts.size(), texts);
}

}  // namespace
}  // namespace form_test
