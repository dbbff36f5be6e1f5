// Two processes appending to one site journal at once, as two workstations
// of one machine name would: no line torn, none interleaved, none lost.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment.h"
#include "platform/file_services.h"
#include "journal/journal.h"
#include "site_settings.h"
#include "temp_drive.h"

namespace {

namespace q = sorvane::journal;

constexpr int kLines = 2000;

std::string JobName(int writer, int i) {
  return "W" + std::to_string(writer) + "-" + std::to_string(i) + ".QDF";
}

// Opens its own writer, waits at `gate` until the parent lets every writer
// go, then appends kLines lines of about 4 KiB. The exit status: 0 when all
// were written.
int WriteInChild(int writer, int gate, const std::string& time) {
  q::JournalWriter journal;
  std::string why;
  if (!journal.Open("J:\\site", "MAIL1", why)) return 1;
  char go = 0;
  if (::read(gate, &go, 1) < 0) return 2;  // 0 at the end: the gate opened
  q::JournalEntry e;
  e.time = time;
  e.run = "run-" + std::to_string(writer);
  e.user = "user" + std::to_string(writer);
  e.machine = "MAIL1";
  e.program = "sorvane-queue";
  e.action = "hold";
  e.folder = "P:\\Mercury\\Queue\\" + std::string(4000, static_cast<char>('a' + writer));
  e.outcome = "done";
  for (int i = 0; i < kLines; ++i) {
    e.job = JobName(writer, i);
    if (!journal.Write(e, why)) return 3;
  }
  return 0;
}

TEST(JournalWriters, TwoProcessesAppendWholeLinesToOneFile) {
  support::TempDrive drive('J');
  drive.MakeDir("site");
  const std::string time = q::JournalTimeNow();
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int writer = 0; writer < 2; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(gate[1]);
      ::_exit(WriteInChild(writer, gate[0], time));
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // lets both writers go at once
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  // The bytes themselves: every CR LF ends one whole line.
  const std::vector<std::string> files = drive.List("site");
  ASSERT_EQ(files, std::vector<std::string>{"MAIL1-" + time.substr(0, 10) + ".jsonl"});
  const std::string bytes = drive.Read("site/" + files[0]);
  int next[2] = {0, 0};
  std::size_t start = 0, lines = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "a last line without its end";
    q::JournalEntry e;
    ASSERT_TRUE(q::ParseJournalLine(std::string_view(bytes).substr(start, end - start), e))
        << "line " << lines + 1;
    const int writer = e.user == "user1" ? 1 : 0;
    ASSERT_EQ(e.job, JobName(writer, next[writer])) << "line " << lines + 1;
    ASSERT_EQ(e.folder[20], 'a' + writer);
    ++next[writer];
    ++lines;
    start = end + 2;
  }
  EXPECT_EQ(next[0], kLines);
  EXPECT_EQ(next[1], kLines);

  // And as the reader reads them back.
  const q::JournalRead read =
      q::ReadJournal("J:\\site", {}, sorvane::platform::RealFileServices());
  EXPECT_EQ(read.entries.size(), 2u * kLines);
  EXPECT_TRUE(read.skipped.empty());
}

// The per-user journal on Linux: a native folder with "\\journal" after it
// is made and written where XDG_STATE_HOME says, else under HOME.
TEST(JournalFolder, TheUsersJournalIsMadeUnderTheStateFolder) {
  support::ScopedSettings noSite;
  support::TempDrive home;
  const struct {
    const char* state;
    const char* made;
  } cases[] = {{"xdg/state", "xdg/state/sorvane/journal"},
               {nullptr, ".local/state/sorvane/journal"}};
  for (const auto& c : cases) {
    const std::string state = c.state ? home.Native(c.state) : std::string();
    support::ScopedVariable xdg("XDG_STATE_HOME", c.state ? state.c_str() : nullptr);
    support::ScopedVariable homeVariable("HOME", home.Root().c_str());
    q::JournalWriter writer;
    std::string why;
    ASSERT_TRUE(writer.Open(q::JournalFolder(), "M", why)) << why;
    q::JournalEntry e;
    e.time = q::JournalTimeNow();
    ASSERT_TRUE(writer.Write(e, why)) << why;
    const std::string name = "M-" + e.time.substr(0, 10) + ".jsonl";
    EXPECT_EQ(home.List(c.made), std::vector<std::string>{name}) << c.made;
    // Sealed with the key the writer made in that state folder.
    const std::string key = q::UserJournalKey();
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(home.Read(std::string(c.made) + "/" + name), q::SealedJournalLine(e, key));
  }
}

}  // namespace
