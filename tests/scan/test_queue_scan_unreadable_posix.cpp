// A data file that exists but cannot be read reaches the scan's sink with
// what the file system told of it, on the scan's thread and on readers.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>

#include "platform/file_services.h"
#include "platform/system_error.h"
#include "scan/queue_scan.h"
#include "half_read_reader.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
using sorvane::queue::QueueJobInfo;

// The real files, except that named data files fail: the open (as when the
// server holds the file), or a read half-way through the headers.
class LockedFiles : public p::ForwardingFileServices {
 public:
  LockedFiles() : ForwardingFileServices(p::RealFileServices()) {}
  bool ReadsOnSeveralThreads() override { return true; }  // nothing recorded

  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    p::OpenedFile f = ForwardingFileServices::OpenForReading(path, check, scratch);
    if (f.state != p::OpenedFile::State::kOpen) return f;
    if (path.find("LOCKED") != std::string::npos) {
      f.reader.reset();
      f.state = p::OpenedFile::State::kUnreadable;
      f.error = EACCES;
    } else if (path.find("BROKEN") != std::string::npos) {
      f.reader = std::make_unique<support::HalfReadReader>();
    }
    return f;
  }
};

class Jobs : public sorvane::scan::ScanSink {
 public:
  void Job(const QueueJobInfo& job, std::string_view fileName) override {
    jobs[std::string(fileName)] = job;
  }
  std::map<std::string, QueueJobInfo> jobs;
};

class UnreadableInScan : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { drive_.MakeDir("Queue"); }
  void Write(const std::string& name, const std::string& bytes, time_t lastWrite) const {
    const std::string relative = "Queue\\" + name;
    drive_.Write(relative, bytes);
    const std::string path = drive_.Native(relative);
    const timespec times[2] = {{lastWrite, 0}, {lastWrite, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  support::TempDrive drive_{'U'};
};

TEST_P(UnreadableInScan, KeepsLengthLastWriteAndReasonButNoHeader) {
  Write("A.QDF", "Subject: first\r\n\r\n", 1600000000);
  Write("LOCKED.QDF", "Subject: locked\r\n\r\n", 1700000123);
  Write("BROKEN.QDF", "Subject: broken\r\nFrom: x\r\n\r\n", 1700000456);
  Write("Z.QDF", "Subject: last\r\n\r\n", 1600000001);
  LockedFiles files;
  Jobs sink;
  const int readers = GetParam();
  sorvane::scan::ScanQueueFolder("U:\\Queue", sink, files, {readers, readers});

  ASSERT_EQ(sink.jobs.size(), 4u);
  const QueueJobInfo& locked = sink.jobs.at("LOCKED.QDF");
  EXPECT_EQ(locked.Size, 19u);
  EXPECT_TRUE(locked.LastWriteKnown);
  EXPECT_EQ(locked.LastWrite, 1700000123);
  EXPECT_EQ(locked.ReadError, p::SystemErrorText(EACCES));
  EXPECT_EQ(locked.Subject, "");
  const QueueJobInfo& broken = sink.jobs.at("BROKEN.QDF");
  EXPECT_EQ(broken.Size, 28u);
  EXPECT_TRUE(broken.LastWriteKnown);
  EXPECT_EQ(broken.LastWrite, 1700000456);
  EXPECT_EQ(broken.ReadError, p::SystemErrorText(EIO));
  EXPECT_EQ(broken.Subject, "");  // a header block cut short is not shown
  // The jobs around them read as ever.
  EXPECT_EQ(sink.jobs.at("A.QDF").Subject, "first");
  EXPECT_EQ(sink.jobs.at("A.QDF").ReadError, "");
  EXPECT_EQ(sink.jobs.at("Z.QDF").LastWrite, 1600000001);
}

INSTANTIATE_TEST_SUITE_P(Readers, UnreadableInScan, ::testing::Values(1, 3),
                         [](const auto& info) { return "Readers" + std::to_string(info.param); });

}  // namespace
