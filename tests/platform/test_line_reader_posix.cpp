// The POSIX line readers: descriptors, devices, FIFOs and /proc.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_reader_fixtures.h"
#include "platform/line_reader.h"
#include "platform/line_reader_posix.h"

namespace {

using line_reader_test::ContentWithCrAt;
using line_reader_test::TempDir;
using sorvane::platform::LineReader;
using sorvane::platform::OpenNativeLineReader;

TEST(LineReaderTest, ReadErrorIsReported) {
  // /proc/self/mem opens as a regular file but reading address 0 fails.
  auto reader = OpenNativeLineReader("/proc/self/mem");
  ASSERT_TRUE(reader);
  std::string line = "stale";
  EXPECT_EQ(reader->ReadLine(line), LineReader::Status::kError);
  EXPECT_EQ(line, "");
}

TEST(LineReaderTest, OnlyRegularFilesOpen) {
  TempDir dir;
  const std::string fifo = dir.path() + "/pipe.qdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer would block a plain open; it must be refused.
  EXPECT_EQ(OpenNativeLineReader(fifo), nullptr);
  EXPECT_EQ(OpenNativeLineReader(dir.path()), nullptr);
  EXPECT_EQ(OpenNativeLineReader(dir.path() + "/missing.qdf"), nullptr);
  EXPECT_NE(OpenNativeLineReader(dir.Write("ok.qdf", "x")), nullptr);
}


// A descriptor the caller has not checked: files of any length read as
// before, a folder fails at once, a device that never ends fails early.
TEST(LineReaderTest, UncheckedDescriptorReadsRegularFilesWhole) {
  TempDir dir;
  for (const std::size_t crOffset : {10u, 8190u, 30000u, 200000u}) {
    std::vector<std::string> expected;
    const std::string path = dir.Write("u.txt", ContentWithCrAt(crOffset, expected));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto reader = sorvane::platform::LineReaderOnFd(fd, /*knownRegular=*/false);
    std::vector<std::string> lines;
    std::string line;
    LineReader::Status last;
    while ((last = reader->ReadLine(line)) == LineReader::Status::kLine) lines.push_back(line);
    EXPECT_EQ(last, LineReader::Status::kEnd) << crOffset;
    EXPECT_EQ(lines, expected) << crOffset;
  }
}

TEST(LineReaderTest, UncheckedDescriptorOfAFolderFails) {
  TempDir dir;
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  auto reader = sorvane::platform::LineReaderOnFd(fd, /*knownRegular=*/false);
  std::string line = "stale";
  EXPECT_EQ(reader->ReadLine(line), LineReader::Status::kError);
  EXPECT_EQ(line, "");
}

TEST(LineReaderTest, UncheckedDescriptorOfAnEndlessDeviceFails) {
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    const int fd = ::open(device, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto reader = sorvane::platform::LineReaderOnFd(fd, /*knownRegular=*/false);
    std::string line;
    int lines = 0;
    LineReader::Status last;
    while ((last = reader->ReadLine(line)) == LineReader::Status::kLine && lines < 100000) ++lines;
    EXPECT_EQ(last, LineReader::Status::kError) << device;
    // Within the first two reads (8 and 16 KiB): a line per CR at most.
    EXPECT_LE(lines, 24 * 1024) << device;
  }
}

}  // namespace
