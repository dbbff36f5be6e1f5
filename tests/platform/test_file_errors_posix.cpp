// Why a file operation failed, and what is known of a file that cannot be
// read: the system's error code and words, the length and last write of an
// unreadable file, time stamps outside the years 1601 to 9999.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "platform/file_services.h"
#include "platform/file_services_posix.h"
#include "platform/paths.h"
#include "platform/system_error.h"
#include "temp_drive.h"

namespace {

namespace fs = std::filesystem;
using sorvane::platform::FileServices;
using sorvane::platform::OpenedFile;
using sorvane::platform::ReadCheck;
using sorvane::platform::RealFileServices;
using sorvane::platform::SystemErrorText;

// A temporary folder standing in for drive E:, under `base`.
class FileErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeRoot(""); }
  void TearDown() override { sorvane::platform::internal::ForceLinkFallbackForTests(false); }
  void MakeRoot(const std::string& base) {
    drive_.emplace('E', base);
    // Another user must reach the files (see AsAnotherUser).
    ASSERT_EQ(::chmod(drive_->Root().c_str(), 0755), 0);
  }
  std::string Native(const std::string& relative) const { return drive_->Native(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    drive_->Write(relative, bytes);
  }

  FileServices& files = RealFileServices();
  std::optional<support::TempDrive> drive_;
};

// Runs `check` in a child process that is not root (root reads files of any
// mode): "" when all held, else what failed.
std::string AsAnotherUser(const std::function<std::string()>& check) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string failure;
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      failure = "cannot become another user";
    } else {
      failure = check();
    }
    if (!failure.empty()) {
      const ssize_t ignored = ::write(pipeFds[1], failure.data(), failure.size());
      static_cast<void>(ignored);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string failure;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child died";
  return failure;
}

TEST(SystemErrorText, GivesTheSystemsWordsWithoutTrailingBlanks) {
  EXPECT_EQ(SystemErrorText(0), "");
  EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
  const std::string unknown = SystemErrorText(987654);
  EXPECT_NE(unknown.find("987654"), std::string::npos) << unknown;
}

// The server holds the file, or its mode forbids reading: the open fails,
// yet the file is there, with a length and a last write.
TEST_F(FileErrorsTest, UnreadableFileKeepsLengthLastWriteAndTheReason) {
  Write("Queue/LOCKED.QDF", "Subject: locked\r\n\r\n");
  const std::string path = Native("Queue/LOCKED.QDF");
  const timespec times[2] = {{1700000000, 0}, {1700000123, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const std::string failure = AsAnotherUser([this] {
    // The name in other letters: the open's letter-case look-up finds it.
    const OpenedFile f = files.OpenForReading("E:\\Queue\\locked.qdf", ReadCheck::kSizeAndKind);
    if (f.state != OpenedFile::State::kUnreadable) return std::string("not kUnreadable");
    if (f.error != EACCES) return "error " + std::to_string(f.error);
    if (f.size != 19) return "size " + std::to_string(f.size);
    if (!f.lastWriteKnown || f.lastWrite != 1700000123)
      return "last write " + std::to_string(f.lastWrite);
    if (f.reader) return std::string("a reader");
    return std::string();
  });
  EXPECT_EQ(failure, "");
}

struct StampCase {
  const char* name;
  std::int64_t seconds;
  bool known;
};

void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }

const StampCase kStamps[] = {
    {"1601-01-01", -11644473600, true},
    {"just before 1601", -11644473601, false},
    {"1970", 0, true},
    {"9999-12-31T23:59:59", 253402300799, true},
    {"10000-01-01", 253402300800, false},
    {"far future", std::numeric_limits<std::int64_t>::max() / 2, false},
    {"far past", std::numeric_limits<std::int64_t>::min() / 2, false},
};

class LastWriteRange : public ::testing::TestWithParam<StampCase> {};

TEST_P(LastWriteRange, OnlyYears1601To9999AreBelieved) {
  EXPECT_EQ(sorvane::platform::internal::LastWriteInRange(GetParam().seconds), GetParam().known);
}

INSTANTIATE_TEST_SUITE_P(Stamps, LastWriteRange, ::testing::ValuesIn(kStamps));

// A file dated where the file system allows it (tmpfs keeps 64-bit
// seconds): the open reports the stamp as unknown outside the range, for
// an open file and for one that cannot be opened.
class LastWriteOnDisk : public FileErrorsTest, public ::testing::WithParamInterface<StampCase> {
 protected:
  void SetUp() override {
    if (fs::is_directory("/dev/shm")) {
      MakeRoot("/dev/shm");
    } else {
      FileErrorsTest::SetUp();
    }
  }
};

TEST_P(LastWriteOnDisk, OutOfRangeIsUnknown) {
  Write("Queue/A.QDF", "Subject: a\r\n\r\n");
  const std::string path = Native("Queue/A.QDF");
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(GetParam().seconds), 0}};
  struct stat st;
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0 || ::stat(path.c_str(), &st) != 0 ||
      st.st_mtime != GetParam().seconds)
    GTEST_SKIP() << "the file system does not keep this time stamp";
  const OpenedFile open = files.OpenForReading("E:\\Queue\\A.QDF", ReadCheck::kSizeAndKind);
  ASSERT_EQ(open.state, OpenedFile::State::kOpen);
  EXPECT_EQ(open.lastWriteKnown, GetParam().known);
  EXPECT_EQ(open.lastWrite, GetParam().known ? GetParam().seconds : 0);
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const StampCase c = GetParam();
  EXPECT_EQ(AsAnotherUser([&] {
              const OpenedFile f = files.OpenForReading("E:\\Queue\\A.QDF", ReadCheck::kSizeAndKind);
              if (f.state != OpenedFile::State::kUnreadable) return std::string("not kUnreadable");
              if (f.lastWriteKnown != c.known) return std::string("known differs");
              if (f.lastWrite != (c.known ? c.seconds : 0)) return std::string("stamp differs");
              return std::string();
            }),
            "");
}

INSTANTIATE_TEST_SUITE_P(Stamps, LastWriteOnDisk, ::testing::ValuesIn(kStamps));

// Deletes and moves that fail say why, in the system's code.
TEST_F(FileErrorsTest, RefusedDeleteGivesTheSystemsCode) {
  Write("Queue/A.QDF", "a");
  fs::create_directories(Native("Queue/DIR.QDF"));
  struct Case {
    const char* path;
    int error;
  };
  const Case cases[] = {
      {"E:\\Queue\\NONE.QDF", ENOENT},
      {"E:\\Queue\\DIR.QDF", EISDIR},
  };
  for (const Case& c : cases) {
    int error = -1;
    EXPECT_FALSE(files.DeleteOneFile(c.path, &error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  int untouched = -1;
  EXPECT_TRUE(files.DeleteOneFile("E:\\Queue\\A.QDF", &untouched));
  EXPECT_EQ(untouched, -1);
}

class RefusedRename : public FileErrorsTest, public ::testing::WithParamInterface<bool> {};

// With renameat2 and with the link fallback alike.
TEST_P(RefusedRename, GivesTheSystemsCode) {
  sorvane::platform::internal::ForceLinkFallbackForTests(GetParam());
  Write("Queue/A.QDF", "a");
  Write("Queue/Wait/a.qdf", "other");
  struct Case {
    const char* from;
    const char* to;
    int error;
  };
  const Case cases[] = {
      {"E:\\Queue\\A.QDF", "E:\\Queue\\Wait\\a.qdf", EEXIST},
      {"E:\\Queue\\NONE.QDF", "E:\\Queue\\Wait\\none.qdf", ENOENT},
      {"E:\\Queue\\Wait", "E:\\Queue\\Wait2", EISDIR},
  };
  for (const Case& c : cases) {
    int error = -1;
    EXPECT_FALSE(files.RenameNoReplace(c.from, c.to, &error)) << c.from;
    EXPECT_EQ(error, c.error) << c.from;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, RefusedRename, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LinkFallback" : "Renameat2"; });

}  // namespace
