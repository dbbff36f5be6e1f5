/*
 * Tests RealFileServices against a fresh temporary folder that the SORVANE_DRIVE_F variable maps
 * drive F: onto, so that Windows-style paths with backslashes and any letter case reach real
 * files. Each test writes files natively through the fixture and then calls the services with
 * "F:\..." paths. The tests cover existence and length look-ups, CRLF line reading, deleting
 * exactly one file, renames that never replace, the link-then-unlink fallback, folder comparison
 * and pattern listing.
 */
#include "platform/file_services.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;
using sorvane::platform::FileServices;
using sorvane::platform::RealFileServices;

// A temporary folder standing in for drive F:.
class FileServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "sorvane-fs-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer; a failure
    // ends SetUp before root_ is set.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    ::setenv("SORVANE_DRIVE_F", root_.c_str(), 1);
    // Runs after the variable is set, so each test starts with an emptied cache under its own
    // root.
    sorvane::platform::ForgetFolderCache();
  }
  void TearDown() override {
    ::unsetenv("SORVANE_DRIVE_F");
    std::error_code ec;
    // The error_code overload keeps TearDown from throwing when the tree cannot be removed.
    fs::remove_all(root_, ec);
  }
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
    // lstat, not stat: a link counts as present even when its target is gone, and the link itself
    // is what is checked, not its target.
    return ::lstat(Native(relative).c_str(), &st) == 0;
  }
  // A small tree used by the look-up tables.
  void MakeTree() const {
    // The file is 7 bytes long, which is the length the look-up cases expect for it and for
    // link.qdf.
    Write("Queue/AB.QDF", "1234567");
    Write("Queue/.hidden.qdf", "x");
    Write("Queue/empty.qdf", "");
    fs::create_directories(Native("Queue/Wait"));
    // A folder whose name looks like a job file, to check that the name alone does not make it a
    // file.
    fs::create_directories(Native("Queue/DIR.QDF"));
    fs::create_symlink(Native("Queue/AB.QDF"), Native("Queue/link.qdf"));
    fs::create_directory_symlink(Native("Queue/Wait"), Native("Queue/waitlink"));
    // A dangling link: its target Queue/none is never created.
    fs::create_symlink(Native("Queue/none"), Native("Queue/dead.qdf"));
  }

  FileServices& files = RealFileServices();
  std::string root_;
};

struct LookupCase {
  const char* path;
  bool fileExists;
  bool pathExists;
  // Byte count FileLength should give; -1 means it should give nullopt.
  long long length;  // -1: nullopt
};

// Lets gtest name a failing case by its path instead of by raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.path; }

class LookupTest : public FileServicesTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, FileExistsPathExistsAndLength) {
  MakeTree();
  const LookupCase& c = GetParam();
  EXPECT_EQ(files.FileExists(c.path), c.fileExists);
  EXPECT_EQ(files.PathExists(c.path), c.pathExists);
  const auto length = files.FileLength(c.path);
  if (c.length < 0) {
    EXPECT_FALSE(length.has_value());
  } else {
    ASSERT_TRUE(length.has_value());
    EXPECT_EQ(*length, static_cast<std::uint64_t>(c.length));
  }
}

// Lower-case names still find AB.QDF. A hidden file is a path but not a file, yet has length 1.
// Folders, and a link to a folder, are paths without a length. A link to a file counts as that
// file, while a dead link, a missing folder, a path running through a file, and "" exist in no
// way.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(LookupCase{"F:\\Queue\\AB.QDF", true, true, 7},
                      LookupCase{"F:\\queue\\ab.qdf", true, true, 7},
                      LookupCase{"F:\\Queue\\empty.qdf", true, true, 0},
                      LookupCase{"F:\\Queue\\.hidden.qdf", false, true, 1},
                      LookupCase{"F:\\Queue\\missing.qdf", false, false, -1},
                      LookupCase{"F:\\Queue\\Wait", false, true, -1},
                      LookupCase{"F:\\Queue\\DIR.QDF", false, true, -1},
                      LookupCase{"F:\\Queue\\link.qdf", true, true, 7},
                      LookupCase{"F:\\Queue\\waitlink", false, true, -1},
                      LookupCase{"F:\\Queue\\dead.qdf", false, false, -1},
                      LookupCase{"F:\\Nope\\AB.QDF", false, false, -1},
                      LookupCase{"F:\\Queue\\AB.QDF\\x", false, false, -1},
                      LookupCase{"", false, false, -1}));

TEST_F(FileServicesTest, OpenTextReadsLinesThroughWindowsPath) {
  // Lines end in CRLF and then a bare CR with no LF; both endings must be stripped.
  Write("Queue/AB.QCF", "line one\r\nline two\r");
  // Upper-case folder and lower-case name, resolved against Queue/AB.QCF.
  auto reader = files.OpenText("F:\\QUEUE\\ab.qcf");
  ASSERT_TRUE(reader);
  std::string line;
  ASSERT_EQ(reader->ReadLine(line), sorvane::platform::LineReader::Status::kLine);
  EXPECT_EQ(line, "line one");
  ASSERT_EQ(reader->ReadLine(line), sorvane::platform::LineReader::Status::kLine);
  EXPECT_EQ(line, "line two");
  EXPECT_EQ(reader->ReadLine(line), sorvane::platform::LineReader::Status::kEnd);
  EXPECT_EQ(files.OpenText("F:\\Queue\\missing.qcf"), nullptr);
  EXPECT_EQ(files.OpenText(""), nullptr);
}

TEST_F(FileServicesTest, DeleteRemovesExactlyOneFile) {
  Write("Queue/AB.QDF", "a");
  Write("Queue/AB.QCF", "c");
  // Shares the prefix of the target name, so a delete that matched by prefix instead of the exact
  // name would remove it too.
  Write("Queue/ab.qdf.bak", "b");
  EXPECT_TRUE(files.DeleteOneFile("F:\\Queue\\ab.qdf"));
  EXPECT_FALSE(Exists("Queue/AB.QDF"));
  EXPECT_TRUE(Exists("Queue/AB.QCF"));
  EXPECT_TRUE(Exists("Queue/ab.qdf.bak"));
  // The file is gone, so the same name in other letters now finds nothing and the call fails.
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\AB.QDF"));
}

TEST_F(FileServicesTest, DeleteNeverTakesAPattern) {
  Write("Queue/A.QDF", "a");
  Write("Queue/B.QDF", "b");
  // Wildcards are not expanded, so neither pattern names a file and both job files stay.
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\*.QDF"));
  EXPECT_FALSE(files.DeleteOneFile("F:\\Queue\\?.QDF"));
  EXPECT_TRUE(Exists("Queue/A.QDF"));
  EXPECT_TRUE(Exists("Queue/B.QDF"));
}

TEST_F(FileServicesTest, DeleteRefusesFolders) {
  fs::create_directories(Native("Queue/Empty"));
  fs::create_directories(Native("Queue/Full"));
  Write("Queue/Full/x.qdf", "x");
  // A link to a non-empty folder; refusing it must leave the link itself in place, as checked
  // below.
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
  // The destination is written in lower case and that name is kept: the file reads back from
  // Wait/ab.qdf.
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
  // A folder, not a file, already holds the destination name.
  fs::create_directories(Native("Queue/Wait/ab.qdf"));
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\ab.qdf", "F:\\Queue\\Wait\\ab.qdf"));
  EXPECT_EQ(Read("Queue/ab.qdf"), "moving");
  EXPECT_TRUE(fs::is_directory(Native("Queue/Wait/ab.qdf")));
}

TEST_F(FileServicesTest, RenameFailuresMoveNothing) {
  Write("Queue/ab.qdf", "moving");
  fs::create_directories(Native("Queue/Wait"));
  fs::create_directories(Native("Queue/Sub"));
  // The destination folder Nope does not exist.
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\ab.qdf", "F:\\Queue\\Nope\\ab.qdf"));
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\missing.qdf", "F:\\Queue\\Wait\\m.qdf"));
  // A folder is never moved.
  EXPECT_FALSE(files.RenameNoReplace("F:\\Queue\\Sub", "F:\\Queue\\Wait\\Sub"));
  EXPECT_EQ(Read("Queue/ab.qdf"), "moving");
  EXPECT_TRUE(fs::is_directory(Native("Queue/Sub")));
  // None of the failed moves left anything behind in Wait.
  EXPECT_TRUE(fs::is_empty(Native("Queue/Wait")));
}

TEST_F(FileServicesTest, LinkFallbackNeverReplaces) {
  using sorvane::platform::internal::LinkThenUnlink;
  Write("a.qdf", "A");
  Write("b.qdf", "B");
  // A link cannot be made over an existing name, so b.qdf keeps "B" and a.qdf stays.
  EXPECT_FALSE(LinkThenUnlink(Native("a.qdf"), Native("b.qdf")));
  EXPECT_EQ(Read("a.qdf"), "A");
  EXPECT_EQ(Read("b.qdf"), "B");
  EXPECT_TRUE(LinkThenUnlink(Native("a.qdf"), Native("c.qdf")));
  EXPECT_FALSE(Exists("a.qdf"));
  EXPECT_EQ(Read("c.qdf"), "A");
}

// Makes entries of `folder` impossible to remove: without write permission,
// or for root, which ignores permissions, with the append-only attribute.
bool SetRemovalForbidden(const std::string& folder, bool forbidden) {
  // Without root, removing write permission from the folder is enough to make unlinking its
  // entries fail.
  if (::geteuid() != 0) {
    const auto perms = forbidden ? fs::perms::owner_read | fs::perms::owner_exec
                                 : fs::perms::owner_all;
    std::error_code ec;
    fs::permissions(folder, perms, ec);
    return !ec;
  }
  // Root ignores permissions, so the append-only attribute is set on the folder instead, which
  // blocks removing its entries; the ioctl needs a descriptor on the folder itself.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that only the append-only bit changes.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = forbidden ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

TEST_F(FileServicesTest, LinkFallbackUndoesLinkWhenSourceStays) {
  using sorvane::platform::internal::LinkThenUnlink;
  Write("src/a.qdf", "A");
  fs::create_directories(Native("dst"));
  // Skipped where neither permissions nor the attribute can be set.
  if (!SetRemovalForbidden(Native("src"), true)) GTEST_SKIP() << "cannot protect a folder here";
  const bool moved = LinkThenUnlink(Native("src/a.qdf"), Native("dst/a.qdf"));
  // Protection is lifted before the checks so that TearDown can remove the tree even when a check
  // fails.
  ASSERT_TRUE(SetRemovalForbidden(Native("src"), false));
  // The link into dst succeeds but unlinking the source is refused, so the function has to remove
  // the new link again and report failure.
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
  // "*.qdf" matches without regard to letter case, so it takes A.QDF and b.qdf but not c.qcf;
  // A.QDF is expected first and b.qdf's size is 2 bytes.
  ASSERT_TRUE(files.List("F:\\queue", "*.qdf", out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].name, "A.QDF");
  EXPECT_EQ(out[1].name, "b.qdf");
  EXPECT_EQ(out[1].size, 2u);
}

}  // namespace
