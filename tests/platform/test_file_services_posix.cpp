#include "platform/file_services.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_services_posix.h"
#include "platform/paths.h"
#include "temp_drive.h"

namespace {

namespace fs = std::filesystem;
using sorvane::platform::FileServices;
using sorvane::platform::OpenedFile;
using sorvane::platform::ReadCheck;
using sorvane::platform::RealFileServices;
using sorvane::platform::internal::MoveByLink;

// A temporary folder standing in for drive F:.
class FileServicesTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& relative) const { return root_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories(fs::path(Native(relative)).parent_path());
    std::ofstream(Native(relative), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& relative) const {
    struct stat st;
    return ::lstat(Native(relative).c_str(), &st) == 0;
  }
  // A small tree used by the look-up tables.
  void MakeTree() const {
    Write("Queue/AB.QDF", "1234567");
    Write("Queue/.hidden.qdf", "x");
    Write("Queue/empty.qdf", "");
    fs::create_directories(Native("Queue/Wait"));
    fs::create_directories(Native("Queue/DIR.QDF"));
    fs::create_symlink(Native("Queue/AB.QDF"), Native("Queue/link.qdf"));
    fs::create_directory_symlink(Native("Queue/Wait"), Native("Queue/waitlink"));
    fs::create_symlink(Native("Queue/none"), Native("Queue/dead.qdf"));
  }

  // A reader for the lines only, as the job reader opens control files.
  std::unique_ptr<sorvane::platform::LineReader> Lines(const std::string& path) {
    return files.OpenForReading(path, ReadCheck::kLinesOnly).reader;
  }

  FileServices& files = RealFileServices();
  support::TempDrive drive_{'F'};
  const std::string root_ = drive_.Root();
};

struct LookupCase {
  const char* path;
  bool fileExists;
  bool pathExists;
  long long length;  // the size OpenForReading gives; -1: not opened
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.path; }

class LookupTest : public FileServicesTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, FileExistsPathExistsAndLength) {
  MakeTree();
  const LookupCase& c = GetParam();
  EXPECT_EQ(files.FileExists(c.path), c.fileExists);
  EXPECT_EQ(files.PathExists(c.path), c.pathExists);
  const OpenedFile opened = files.OpenForReading(c.path, ReadCheck::kSizeAndKind);
  if (c.length < 0) {
    EXPECT_NE(opened.state, OpenedFile::State::kOpen);
    EXPECT_EQ(opened.size, 0u);
  } else {
    ASSERT_EQ(opened.state, OpenedFile::State::kOpen);
    EXPECT_EQ(opened.size, static_cast<std::uint64_t>(c.length));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(LookupCase{"F:\\Queue\\AB.QDF", true, true, 7},
                      LookupCase{"F:\\queue\\ab.qdf", true, true, 7},
                      LookupCase{"F:\\Queue\\empty.qdf", true, true, 0},
                      LookupCase{"F:\\Queue\\.hidden.qdf", false, true, -1},
                      LookupCase{"F:\\Queue\\missing.qdf", false, false, -1},
                      LookupCase{"F:\\Queue\\Wait", false, true, -1},
                      LookupCase{"F:\\Queue\\DIR.QDF", false, true, -1},
                      LookupCase{"F:\\Queue\\link.qdf", true, true, 7},
                      LookupCase{"F:\\Queue\\waitlink", false, true, -1},
                      LookupCase{"F:\\Queue\\dead.qdf", false, false, -1},
                      LookupCase{"F:\\Nope\\AB.QDF", false, false, -1},
                      LookupCase{"F:\\Queue\\AB.QDF\\x", false, false, -1},
                      LookupCase{"", false, false, -1}));

TEST_F(FileServicesTest, OpenForReadingReadsLinesThroughWindowsPath) {
  Write("Queue/AB.QCF", "line one\r\nline two\r");
  OpenedFile opened = files.OpenForReading("F:\\QUEUE\\ab.qcf", ReadCheck::kSizeAndKind);
  std::unique_ptr<sorvane::platform::LineReader> reader = std::move(opened.reader);
  ASSERT_TRUE(reader);
  std::string line;
  ASSERT_EQ(reader->ReadLine(line), sorvane::platform::LineReader::Status::kLine);
  EXPECT_EQ(line, "line one");
  ASSERT_EQ(reader->ReadLine(line), sorvane::platform::LineReader::Status::kLine);
  EXPECT_EQ(line, "line two");
  EXPECT_EQ(reader->ReadLine(line), sorvane::platform::LineReader::Status::kEnd);
  for (const ReadCheck check : {ReadCheck::kSizeAndKind, ReadCheck::kLinesOnly}) {
    EXPECT_EQ(files.OpenForReading("F:\\Queue\\missing.qcf", check).reader, nullptr);
    EXPECT_EQ(files.OpenForReading("", check).reader, nullptr);
  }
}

TEST_F(FileServicesTest, DeleteRemovesExactlyOneFile) {
  Write("Queue/AB.QDF", "a");
  Write("Queue/AB.QCF", "c");
  Write("Queue/ab.qdf.bak", "b");
  EXPECT_TRUE(files.DeleteOneFile("F:\\Queue\\ab.qdf"));
  EXPECT_FALSE(Exists("Queue/AB.QDF"));
  EXPECT_TRUE(Exists("Queue/AB.QCF"));
  EXPECT_TRUE(Exists("Queue/ab.qdf.bak"));
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\AB.QDF"));
}

// A name missing as written is looked for in capitals (the server's
// letter case) before anything else; the exact name wins while it is there.
// Nothing there in any case: the system's ENOENT.
TEST_F(FileServicesTest, DeleteTakesTheExactNameThenTheOneInCapitals) {
  Write("Queue/AB.qcf", "exact");
  Write("Queue/AB.QCF", "capitals");
  Write("Queue/Ab.Qcf", "mixed");
  EXPECT_TRUE(files.DeleteOneFile("F:\\Queue\\AB.qcf"));
  EXPECT_FALSE(Exists("Queue/AB.qcf"));
  EXPECT_TRUE(files.DeleteOneFile("F:\\Queue\\AB.qcf"));
  EXPECT_FALSE(Exists("Queue/AB.QCF"));
  EXPECT_TRUE(files.DeleteOneFile("F:\\Queue\\AB.qcf"));
  EXPECT_FALSE(Exists("Queue/Ab.Qcf"));
  int error = 0;
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\AB.qcf", &error));
  EXPECT_EQ(error, ENOENT);
}

TEST_F(FileServicesTest, DeleteNeverTakesAPattern) {
  Write("Queue/A.QDF", "a");
  Write("Queue/B.QDF", "b");
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\*.QDF"));
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\?.QDF"));
  EXPECT_TRUE(Exists("Queue/A.QDF"));
  EXPECT_TRUE(Exists("Queue/B.QDF"));
}

TEST_F(FileServicesTest, DeleteRefusesFolders) {
  fs::create_directories(Native("Queue/Empty"));
  fs::create_directories(Native("Queue/Full"));
  Write("Queue/Full/x.qdf", "x");
  fs::create_directory_symlink(Native("Queue/Full"), Native("Queue/fulllink"));
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\Empty"));
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\Full"));
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\fulllink"));
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue"));
  EXPECT_TRUE(fs::is_directory(Native("Queue/Empty")));
  EXPECT_TRUE(Exists("Queue/Full/x.qdf"));
  EXPECT_TRUE(Exists("Queue/fulllink"));
}

TEST_F(FileServicesTest, RenameMovesIntoFreeName) {
  Write("Queue/AB.QDF", "job");
  fs::create_directories(Native("Queue/Wait"));
  EXPECT_TRUE(files.RenameNoReplace("F:\\Queue\\ab.qdf", "F:\\Queue\\Wait\\ab.qdf"));
  EXPECT_FALSE(Exists("Queue/AB.QDF"));
  EXPECT_EQ(Read("Queue/Wait/ab.qdf"), "job");
}

TEST_F(FileServicesTest, RenameNeverReplaces) {
  Write("Queue/ab.qdf", "moving");
  Write("Queue/Wait/ab.qdf", "already there");
  Write("Queue/Wait/CD.QDF", "upper case there");
  Write("Queue/cd.qdf", "moving too");
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\ab.qdf", "F:\\Queue\\Wait\\ab.qdf"));
  // The share ignores letter case: a name taken in other letters is taken.
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\cd.qdf", "F:\\Queue\\Wait\\cd.qdf"));
  EXPECT_EQ(Read("Queue/Wait/ab.qdf"), "already there");
  EXPECT_EQ(Read("Queue/Wait/CD.QDF"), "upper case there");
  EXPECT_FALSE(Exists("Queue/Wait/cd.qdf"));
  EXPECT_EQ(Read("Queue/ab.qdf"), "moving");
  EXPECT_EQ(Read("Queue/cd.qdf"), "moving too");
}

TEST_F(FileServicesTest, RenameOntoAFolderFails) {
  Write("Queue/ab.qdf", "moving");
  fs::create_directories(Native("Queue/Wait/ab.qdf"));
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\ab.qdf", "F:\\Queue\\Wait\\ab.qdf"));
  EXPECT_EQ(Read("Queue/ab.qdf"), "moving");
  EXPECT_TRUE(fs::is_directory(Native("Queue/Wait/ab.qdf")));
}

TEST_F(FileServicesTest, RenameFailuresMoveNothing) {
  Write("Queue/ab.qdf", "moving");
  fs::create_directories(Native("Queue/Wait"));
  fs::create_directories(Native("Queue/Sub"));
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\ab.qdf", "F:\\Queue\\Nope\\ab.qdf"));
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\missing.qdf", "F:\\Queue\\Wait\\m.qdf"));
  // A folder is never moved.
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\Sub", "F:\\Queue\\Wait\\Sub"));
  EXPECT_EQ(Read("Queue/ab.qdf"), "moving");
  EXPECT_TRUE(fs::is_directory(Native("Queue/Sub")));
  EXPECT_TRUE(fs::is_empty(Native("Queue/Wait")));
}

// Everything under `folder`, recursively: relative name -> content; folders
// end in "/".
std::map<std::string, std::string> TreeOf(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).generic_string();
    if (e.is_directory()) {
      tree[name + "/"] = "";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

TEST_F(FileServicesTest, LinkFallbackNeverReplaces) {
  Write("a.qdf", "A");
  Write("b.qdf", "B");
  EXPECT_FALSE(MoveByLink(Native("a.qdf"), Native("b.qdf")));
  EXPECT_EQ(Read("a.qdf"), "A");
  EXPECT_EQ(Read("b.qdf"), "B");
  fs::create_directories(Native("dst"));
  EXPECT_TRUE(MoveByLink(Native("a.qdf"), Native("dst/c.qdf")));
  // Nothing else is left behind: no staging folder once released, no
  // second name.
  sorvane::platform::internal::ReleaseStagingFolders();
  EXPECT_EQ(TreeOf(root_), (std::map<std::string, std::string>{
                               {"b.qdf", "B"}, {"dst/", ""}, {"dst/c.qdf", "A"}}));
}

// The server may put a new file under the source name at any moment of the
// move (it replaces names with a rename). A writer thread does that once per
// round at a varying moment while the fallback runs: every file the writer
// made must still exist somewhere afterwards, and the moved file is at the
// target or was replaced by the writer, never anywhere else.
TEST_F(FileServicesTest, LinkFallbackNeverRemovesAFileWrittenUnderTheSourceName) {
  constexpr int kRounds = 4000;
  fs::create_directories(Native("src"));
  fs::create_directories(Native("dst"));
  fs::create_directories(Native("stage"));
  const std::string source = Native("src/a.qdf");
  std::atomic<int> go{-1};    // the round both sides may start
  std::atomic<int> done{-1};  // the round the writer has finished
  std::thread writer([&] {
    unsigned spins = 1;
    for (int round = 0; round < kRounds; ++round) {
      const std::string staged = Native("stage/w" + std::to_string(round));
      std::ofstream(staged, std::ios::binary) << "w" << round;
      while (go.load() != round) std::this_thread::yield();
      spins = spins * 1103515245u + 12345u;  // a varying delay, up to some microseconds
      volatile unsigned sink = 0;
      for (unsigned i = (spins >> 16) % 4096; i > 0; --i) sink = i;
      static_cast<void>(sink);
      ::rename(staged.c_str(), source.c_str());
      done.store(round);
    }
  });
  int lost = 0, misplaced = 0, leftovers = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string original = "o" + std::to_string(round);
    const std::string written = "w" + std::to_string(round);
    std::ofstream(source, std::ios::binary) << original;
    const std::string target = Native("dst/a" + std::to_string(round) + ".qdf");
    go.store(round);
    MoveByLink(source, target);
    while (done.load() != round) std::this_thread::yield();
    sorvane::platform::internal::ReleaseStagingFolders();
    std::map<std::string, int> copies;  // content -> names holding it
    for (const std::string folder : {"src", "dst"}) {
      for (const auto& [name, content] : TreeOf(Native(folder))) {
        if (name.back() == '/') ++leftovers;
        else ++copies[content];
      }
    }
    if (copies[written] != 1) ++lost;
    if (copies[original] > 1 || copies.size() > 2 ||
        (copies[original] == 1 && Read("dst/a" + std::to_string(round) + ".qdf") != original))
      ++misplaced;
    for (const std::string folder : {"src", "dst"}) {
      for (const fs::directory_entry& e : fs::directory_iterator(Native(folder))) fs::remove_all(e);
    }
  }
  writer.join();
  EXPECT_EQ(lost, 0) << "rounds where the writer's file was lost or doubled";
  EXPECT_EQ(misplaced, 0) << "rounds where the moved file ended up elsewhere";
  EXPECT_EQ(leftovers, 0) << "private folders left behind";
}

// Makes entries of `folder` impossible to remove: without write permission,
// or for root, which ignores permissions, with the append-only attribute.
bool SetRemovalForbidden(const std::string& folder, bool forbidden) {
  if (::geteuid() != 0) {
    const auto perms = forbidden ? fs::perms::owner_read | fs::perms::owner_exec
                                 : fs::perms::owner_all;
    std::error_code ec;
    fs::permissions(folder, perms, ec);
    return !ec;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = forbidden ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

TEST_F(FileServicesTest, LinkFallbackUndoesLinkWhenSourceStays) {
  Write("src/a.qdf", "A");
  fs::create_directories(Native("dst"));
  if (!SetRemovalForbidden(Native("src"), true)) GTEST_SKIP() << "cannot protect a folder here";
  const bool moved = MoveByLink(Native("src/a.qdf"), Native("dst/a.qdf"));
  ASSERT_TRUE(SetRemovalForbidden(Native("src"), false));
  EXPECT_FALSE(moved);
  EXPECT_EQ(Read("src/a.qdf"), "A");
  EXPECT_FALSE(Exists("dst/a.qdf"));
}

struct SameFolderCase {
  const char* a;
  const char* b;
  bool same;
};

void PrintTo(const SameFolderCase& c, std::ostream* os) { *os << c.a << " | " << c.b; }

class SameFolderTest : public FileServicesTest,
                       public ::testing::WithParamInterface<SameFolderCase> {};

TEST_P(SameFolderTest, ComparesFolders) {
  MakeTree();
  EXPECT_EQ(files.SameFolder(GetParam().a, GetParam().b), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameFolderTest,
    ::testing::Values(SameFolderCase{"F:\\Queue", "F:\\Queue", true},
                      SameFolderCase{"F:\\Queue", "F:\\QUEUE", true},
                      SameFolderCase{"F:\\Queue\\Wait", "F:\\Queue\\waitlink", true},
                      SameFolderCase{"F:\\Queue\\Wait", "F:\\Queue\\Wait\\", true},
                      SameFolderCase{"F:\\Queue", "F:\\Queue\\Wait", false},
                      SameFolderCase{"F:\\Queue\\AB.QDF", "F:\\Queue\\AB.QDF", false},
                      SameFolderCase{"F:\\Nope", "F:\\Nope", false},
                      SameFolderCase{"", "", false}));

TEST_F(FileServicesTest, ListGoesThroughWindowsPath) {
  Write("Queue/b.qdf", "bb");
  Write("Queue/A.QDF", "a");
  Write("Queue/c.qcf", "c");
  std::vector<sorvane::platform::DirEntry> out;
  ASSERT_TRUE(files.List("F:\\queue", "*.qdf", out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].name, "A.QDF");
  EXPECT_EQ(out[1].name, "b.qdf");
}

// The length and the time of the last write come from the open file, also
// beyond 4 GiB; StatPath says what is there whatever the name.
TEST_F(FileServicesTest, OpenGivesLengthAndLastWriteStatPathGivesKind) {
  Write("Queue/.hidden.qdf", "hidden");
  fs::create_directories(Native("Queue/DIR.QDF"));
  const std::string big = Native("Queue/BIG.QDF");
  const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  const std::uint64_t size = 5ULL * 1024 * 1024 * 1024 + 3;
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  const timespec times[2] = {{1700000000, 0}, {1700000123, 0}};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);

  const OpenedFile opened = files.OpenForReading("F:\\Queue\\big.qdf", ReadCheck::kSizeAndKind);
  ASSERT_EQ(opened.state, OpenedFile::State::kOpen);
  EXPECT_EQ(opened.size, size);
  EXPECT_EQ(opened.lastWrite, 1700000123);

  struct Case {
    const char* path;
    bool there;
    bool folder;
    std::uint64_t size;
  };
  const Case cases[] = {
      {"F:\\Queue\\BIG.QDF", true, false, size},
      {"F:\\Queue\\.hidden.qdf", true, false, 6},
      {"F:\\queue\\dir.qdf", true, true, 0},
      {"F:\\Queue\\NONE.QDF", false, false, 0},
  };
  for (const Case& c : cases) {
    sorvane::platform::PathFacts facts;
    ASSERT_EQ(files.StatPath(c.path, facts), c.there) << c.path;
    if (!c.there) continue;
    EXPECT_EQ(facts.folder, c.folder) << c.path;
    EXPECT_EQ(facts.size, c.size) << c.path;
  }
}

// The last write StatPath gives, a folder's too, found in other letters,
// before 1970 as well; the recycle folder dates its folders by it.
TEST_F(FileServicesTest, StatPathGivesLastWrite) {
  Write("Queue/AB.QDF", "1234567");
  Write("Queue/OLD.QDF", "old");
  fs::create_directories(Native("Queue/Dated"));
  struct Case {
    const char* native;
    const char* path;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {"Queue/AB.QDF", "F:\\queue\\ab.qdf", 1700000123},
      {"Queue/OLD.QDF", "F:\\Queue\\OLD.QDF", -1000000000},  // 1938
      {"Queue/Dated", "F:\\Queue\\dated", 1600000007},
  };
  for (const Case& c : cases) {
    const timespec times[2] = {{1, 0}, {static_cast<time_t>(c.seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Native(c.native).c_str(), times, 0), 0) << c.native;
  }
  for (const Case& c : cases) {
    sorvane::platform::PathFacts facts;
    ASSERT_TRUE(files.StatPath(c.path, facts)) << c.path;
    EXPECT_TRUE(facts.lastWriteKnown) << c.path;
    EXPECT_EQ(facts.lastWrite, c.seconds) << c.path;
  }
}

// A time stamp outside the years 1601 to 9999 is unknown, with lastWrite 0;
// the edges themselves are believed. On tmpfs, which keeps any time stamp
// (ext4 clamps it into range).
TEST(StatPathLastWrite, OutsideYears1601To9999IsUnknown) {
  std::optional<support::TempDrive> drive;
  try {
    drive.emplace('F', "/dev/shm");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no /dev/shm to write in";
  }
  struct Case {
    std::int64_t seconds;
    bool known;
  };
  const Case cases[] = {
      {-11644473601, false},  // the last second of 1600
      {-11644473600, true},   // 1601-01-01T00:00:00Z
      {253402300799, true},   // 9999-12-31T23:59:59Z
      {253402300800, false},  // 10000-01-01T00:00:00Z
      {std::int64_t{1} << 50, false},
  };
  FileServices& files = RealFileServices();
  for (const Case& c : cases) {
    const std::string name = "T" + std::to_string(&c - cases);
    drive->Write(name, "x");
    const std::string native = drive->Native(name);
    const timespec times[2] = {{1, 0}, {static_cast<time_t>(c.seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, native.c_str(), times, 0), 0) << c.seconds;
    struct stat st;
    ASSERT_EQ(::stat(native.c_str(), &st), 0);
    if (st.st_mtime != c.seconds) GTEST_SKIP() << "this file system changes time stamps";
    sorvane::platform::PathFacts facts;
    ASSERT_TRUE(files.StatPath("F:\\" + name, facts)) << c.seconds;
    EXPECT_EQ(facts.lastWriteKnown, c.known) << c.seconds;
    EXPECT_EQ(facts.lastWrite, c.known ? c.seconds : 0) << c.seconds;
  }
}


// ---- Opening for reading in one go -------------------------------------------

// Every line a reader gives, then the final status.
std::vector<std::string> AllLines(sorvane::platform::LineReader& reader,
                                  sorvane::platform::LineReader::Status& last) {
  std::vector<std::string> lines;
  std::string line;
  while ((last = reader.ReadLine(line)) == sorvane::platform::LineReader::Status::kLine)
    lines.push_back(line);
  return lines;
}

class OpenForReadingTest : public FileServicesTest,
                           public ::testing::WithParamInterface<const char*> {};

// The open agrees with FileExists and with the file itself.
TEST_P(OpenForReadingTest, AgreesWithFileExistsAndTheFile) {
  using State = sorvane::platform::OpenedFile::State;
  using Status = sorvane::platform::LineReader::Status;
  MakeTree();
  const std::string path = GetParam();
  sorvane::platform::OpenedFile opened = files.OpenForReading(path, ReadCheck::kSizeAndKind);
  if (!files.FileExists(path)) {
    EXPECT_EQ(opened.state, State::kAbsent);
    EXPECT_EQ(opened.reader, nullptr);
    EXPECT_EQ(opened.size, 0u);
  } else {
    ASSERT_EQ(opened.state, State::kOpen);
    EXPECT_EQ(opened.size, fs::file_size(sorvane::platform::NativePath(path)));
    ASSERT_NE(opened.reader, nullptr);
    Status last = Status::kError;
    EXPECT_EQ(AllLines(*opened.reader, last), (std::vector<std::string>{"1234567"}));
    EXPECT_EQ(last, Status::kEnd);
  }
  // Lines only: the same lines, or for a folder a reader that fails at once.
  std::unique_ptr<sorvane::platform::LineReader> lines =
      files.OpenForReading(path, ReadCheck::kLinesOnly).reader;
  if (opened.state == State::kAbsent && lines != nullptr) {
    std::string line = "stale";
    EXPECT_EQ(lines->ReadLine(line), Status::kError) << "only a folder may give a reader";
    EXPECT_EQ(line, "");
  }
  if (opened.state == State::kOpen) {
    ASSERT_NE(lines, nullptr);
    Status last = Status::kError;
    EXPECT_EQ(AllLines(*lines, last), (std::vector<std::string>{"1234567"}));
    EXPECT_EQ(last, Status::kEnd);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenForReadingTest,
                         ::testing::Values("F:\\Queue\\AB.QDF", "F:\\queue\\ab.qdf",
                                           "F:\\Queue\\.hidden.qdf", "F:\\Queue\\missing.qdf",
                                           "F:\\Queue\\Wait", "F:\\Queue\\DIR.QDF",
                                           "F:\\queue\\dir.qdf", "F:\\Queue\\link.qdf",
                                           "F:\\Queue\\waitlink", "F:\\Queue\\dead.qdf",
                                           "F:\\Nope\\AB.QDF", "F:\\Queue\\AB.QDF\\x",
                                           "F:\\Queue\\", ""));

TEST_F(FileServicesTest, OpenForReadingGivesTheLengthOfAnEmptyFile) {
  Write("Queue/E.QDF", "");
  const sorvane::platform::OpenedFile opened =
      files.OpenForReading("F:\\Queue\\E.QDF", ReadCheck::kSizeAndKind);
  EXPECT_EQ(opened.state, sorvane::platform::OpenedFile::State::kOpen);
  EXPECT_EQ(opened.size, 0u);
}

// Things that exist and are no folder, but cannot be read as text, never
// hang the caller: a socket cannot be opened, a FIFO and a device are refused.
TEST_F(FileServicesTest, SpecialFilesAreUnreadableNotAbsent) {
  using State = sorvane::platform::OpenedFile::State;
  fs::create_directories(Native("Queue"));
  ASSERT_EQ(::mkfifo(Native("Queue/PIPE.QDF").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Native("Queue/ZERO.QDF"));
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = Native("Queue/SOCK.QDF");
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  for (const char* name : {"PIPE.QDF", "ZERO.QDF", "SOCK.QDF", "pipe.qdf", "zero.qdf"}) {
    const std::string path = std::string("F:\\Queue\\") + name;
    ASSERT_TRUE(files.FileExists(path)) << name;
    const sorvane::platform::OpenedFile opened =
        files.OpenForReading(path, ReadCheck::kSizeAndKind);
    EXPECT_EQ(opened.state, State::kUnreadable) << name;
    EXPECT_EQ(opened.reader, nullptr) << name;
  }
  ::close(sock);
}

// Read for its lines only, a FIFO ends and a device that never ends fails
// after a few kilobytes.
TEST_F(FileServicesTest, LinesOnlyNeverReadsForever) {
  using Status = sorvane::platform::LineReader::Status;
  fs::create_directories(Native("Queue"));
  ASSERT_EQ(::mkfifo(Native("Queue/PIPE.QCF").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Native("Queue/ZERO.QCF"));
  for (const char* name : {"PIPE.QCF", "ZERO.QCF", "pipe.qcf", "zero.qcf"}) {
    std::unique_ptr<sorvane::platform::LineReader> reader =
        files.OpenForReading(std::string("F:\\Queue\\") + name, ReadCheck::kLinesOnly).reader;
    if (reader == nullptr) continue;
    Status last = Status::kLine;
    std::string line;
    int lines = 0;
    while (lines < 1000 && (last = reader->ReadLine(line)) == Status::kLine) ++lines;
    EXPECT_NE(last, Status::kLine) << name;
    EXPECT_EQ(line, "") << name;
  }
}

// A queue written in capitals: the lower-case control name of a job is found
// in capitals or through the folder's listing, while a name written exactly
// always wins.
TEST_F(FileServicesTest, OpenFindsCapitalsAndPrefersTheExactName) {
  Write("Queue/AB.QCF", "capitals\r\n");
  Write("Queue/CD.QCF", "capitals\r\n");
  Write("Queue/cd.qcf", "exact\r\n");
  using Status = sorvane::platform::LineReader::Status;
  // Twice: the first look-up lists the folder, the second answers from it.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [path, text] : {std::pair{"F:\\Queue\\ab.qcf", "capitals"},
                                    std::pair{"F:\\QUEUE\\ab.qcf", "capitals"},
                                    std::pair{"F:\\Queue\\cd.qcf", "exact"},
                                    std::pair{"F:\\Queue\\CD.QCF", "capitals"},
                                    std::pair{"F:\\Queue\\Cd.qcf", "capitals"}}) {
      std::unique_ptr<sorvane::platform::LineReader> reader = Lines(path);
      ASSERT_NE(reader, nullptr) << path;
      Status last = Status::kError;
      EXPECT_EQ(AllLines(*reader, last), std::vector<std::string>{text}) << path;
      const sorvane::platform::OpenedFile opened =
          files.OpenForReading(path, ReadCheck::kSizeAndKind);
      ASSERT_NE(opened.reader, nullptr) << path;
      EXPECT_EQ(AllLines(*opened.reader, last), std::vector<std::string>{text}) << path;
    }
    EXPECT_EQ(Lines("F:\\Queue\\ef.qcf"), nullptr);
  }
}

// The listing may be older than the folder: a file in other letters that has
// gone is not opened, the name as written is tried instead.
TEST_F(FileServicesTest, OpenSurvivesAListingThatIsOutOfDate) {
  Write("Queue/AB.QCF", "old\r\n");
  // Lists the folder (an open finds the name in capitals without it).
  ASSERT_EQ(sorvane::platform::NativePath("F:\\Queue\\ab.qcf"), Native("Queue/AB.QCF"));
  ASSERT_TRUE(fs::remove(Native("Queue/AB.QCF")));
  std::ofstream(Native("Queue/ab.qcf"), std::ios::binary) << "new\r\n";
  std::unique_ptr<sorvane::platform::LineReader> reader = Lines("F:\\Queue\\ab.qcf");
  ASSERT_NE(reader, nullptr);
  sorvane::platform::LineReader::Status last;
  EXPECT_EQ(AllLines(*reader, last), std::vector<std::string>{"new"});
  ASSERT_TRUE(fs::remove(Native("Queue/ab.qcf")));
  EXPECT_EQ(Lines("F:\\Queue\\ab.qcf"), nullptr);
  EXPECT_EQ(files.OpenForReading("F:\\Queue\\ab.qcf", ReadCheck::kSizeAndKind).state,
            sorvane::platform::OpenedFile::State::kAbsent);
}

// A busy queue folder changes all the time. A file the listing knows in
// other letters is opened without listing the folder again; only a name the
// listing cannot answer makes it list again.
TEST_F(FileServicesTest, ChangedFolderIsNotListedAgainForKnownNames) {
  using Status = sorvane::platform::LineReader::Status;
  Write("Queue/AB.QCF", "ab\r\n");
  Write("Queue/CD.QCF", "cd\r\n");
  // Lists the folder (an open finds the name in capitals without it).
  ASSERT_EQ(sorvane::platform::NativePath("F:\\Queue\\ab.qcf"), Native("Queue/AB.QCF"));
  struct stat listed;
  ASSERT_EQ(::stat(Native("Queue").c_str(), &listed), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Write("Queue/EF.QCF", "ef\r\n");
  std::unique_ptr<sorvane::platform::LineReader> reader = Lines("F:\\Queue\\cd.qcf");
  ASSERT_NE(reader, nullptr);
  Status last;
  EXPECT_EQ(AllLines(*reader, last), std::vector<std::string>{"cd"});
  // Put the old time stamp back: a listing taken since would know EF.QCF.
  const timespec times[2] = {listed.st_atim, listed.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, Native("Queue").c_str(), times, 0), 0);
  EXPECT_EQ(sorvane::platform::NativePath("F:\\Queue\\ef.qcf"), Native("Queue/ef.qcf"));
  // A file the listing knows that has gone since: listed again, found.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  fs::rename(Native("Queue/CD.QCF"), Native("Queue/Cd.Qcf"));
  reader = Lines("F:\\Queue\\cd.qcf");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(AllLines(*reader, last), std::vector<std::string>{"cd"});
  EXPECT_EQ(sorvane::platform::CachedCaseMatch(
                sorvane::platform::MapAsWritten("F:\\Queue\\ef.qcf")),
            "EF.QCF");
}

// The readers of a scan open files on their own threads while the window's
// thread looks files up and the folder keeps changing: every file is found,
// in its letters, with its own content.
TEST_F(FileServicesTest, ReadersOnSeveralThreadsFindEveryFile) {
  constexpr int kFiles = 200;
  constexpr int kReaders = 3;
  for (int i = 0; i < kFiles; ++i)
    Write("Queue/J" + std::to_string(1000 + i) + ".QCF", std::to_string(i) + "\r\n");
  std::atomic<int> finished{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < kReaders; ++t) {
    readers.emplace_back([&, t] {
      for (int pass = 0; pass < 20; ++pass) {
        for (int k = 0; k < kFiles; ++k) {
          const int i = (k * 7 + t * 13) % kFiles;
          // Lower-case names: found through the shared listings.
          std::unique_ptr<sorvane::platform::LineReader> reader =
              files.OpenForReading("F:\\queue\\j" + std::to_string(1000 + i) + ".qcf",
                                   t % 2 == 0 ? ReadCheck::kLinesOnly : ReadCheck::kSizeAndKind)
                  .reader;
          std::string line;
          if (!reader || reader->ReadLine(line) != sorvane::platform::LineReader::Status::kLine ||
              line != std::to_string(i))
            ++wrong;
        }
      }
      ++finished;
    });
  }
  for (int churn = 0; finished.load() < kReaders; ++churn) {
    // The window's thread: other look-ups, a folder that changes, a cache
    // that is dropped now and then.
    const std::string extra = "F:\\Queue\\X" + std::to_string(churn) + ".QDF";
    std::ofstream(Native("Queue/X" + std::to_string(churn) + ".QDF")) << "x";
    EXPECT_TRUE(files.FileExists(extra));
    EXPECT_TRUE(files.PathExists("F:\\QUEUE"));
    if (churn % 16 == 15) sorvane::platform::ForgetFolderCache();
  }
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
