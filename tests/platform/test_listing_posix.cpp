// Listing through the POSIX calls and the drive mapping.
#include "platform/listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "temp_drive.h"

namespace {

using sorvane::platform::DirEntry;
using sorvane::platform::EntryKind;
using sorvane::platform::ListFolder;

// Each test gets a fresh temporary drive mapped to the letter L. Files are written through its
// native root, and listings are asked for by drive paths such as "L:\\QUEUE".
class ListFolderTest : public ::testing::Test {
 protected:
  void Write(const std::string& relative, const std::string& bytes) const {
    // Parent folders are not created here, so tests make them first.
    std::ofstream(root_ + "/" + relative, std::ios::binary) << bytes;
  }
  // Drops the kinds so that order can be compared as plain name lists.
  std::vector<std::string> Names(const std::vector<DirEntry>& entries) const {
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    return names;
  }
  // drive_ must stay declared before root_: members are initialised in declaration order, and
  // root_ reads drive_.Root().
  support::TempDrive drive_{'L'};
  const std::string root_ = drive_.Root();
};

TEST_F(ListFolderTest, OrderedByUpperCasedNameAsUnsignedBytes) {
  std::filesystem::create_directories(root_ + "/queue");
  for (const char* name : {"b.qdf", "A.QDF", "c.QDF", "_x.qdf", "Z.qcf", "\xe9.qdf", "a.qdf",
                           "a1.qdf", "x\\y.qdf"}) {
    Write(std::string("queue/") + name, "data");
  }
  std::vector<DirEntry> out;
  // The folder was made as "queue" but is asked for as "QUEUE", and "Z.qcf" must fall outside
  // "*.qdf".
  ASSERT_TRUE(ListFolder("L:\\QUEUE", "*.qdf", out));
  // "_" (0x5F) sorts after the upper-cased letters, 0xE9 after everything
  // ASCII; "A.QDF" and "a.qdf" fold alike and are ordered by their bytes.
  // The name holding "\" is left out.
  const std::vector<std::string> expected{"A.QDF", "a.qdf", "a1.qdf", "b.qdf",
                                          "c.QDF", "_x.qdf", "\xe9.qdf"};
  EXPECT_EQ(Names(out), expected);
  for (const DirEntry& e : out) EXPECT_EQ(e.kind, EntryKind::kFile) << e.name;
}

TEST_F(ListFolderTest, DirectoriesAndLinks) {
  std::filesystem::create_directories(root_ + "/q/DIR.QDF");
  Write("q/dir.qdf.txt", "x");
  Write("q/target", "12345");
  std::filesystem::create_directory_symlink(root_ + "/q/DIR.QDF", root_ + "/q/linkdir.qdf");
  std::filesystem::create_symlink(root_ + "/q/target", root_ + "/q/linkfile.qdf");
  std::filesystem::create_symlink(root_ + "/q/nowhere", root_ + "/q/dead.qdf");

  // The listing asks nothing per entry: links come as they are, the dead
  // one too, and whoever opens them follows them.
  std::vector<DirEntry> out;
  // The upper-case pattern still matches lower-case names, while "dir.qdf.txt" is left out because
  // the match must reach the end of the name.
  ASSERT_TRUE(ListFolder("L:\\q", "*.QDF", out));
  ASSERT_EQ(Names(out),
            (std::vector<std::string>{"dead.qdf", "DIR.QDF", "linkdir.qdf", "linkfile.qdf"}));
  // Only the real folder gets kFolder; links to a folder, a file or nothing all stay kUnknown.
  EXPECT_EQ(out[0].kind, EntryKind::kUnknown);
  EXPECT_EQ(out[1].kind, EntryKind::kFolder);
  EXPECT_EQ(out[2].kind, EntryKind::kUnknown);
  EXPECT_EQ(out[3].kind, EntryKind::kUnknown);
}

TEST_F(ListFolderTest, DotEntriesNeverListed) {
  Write(".hidden", "h");
  std::vector<DirEntry> out;
  // "*" would match "." and "..", yet only ".hidden" comes back, so a leading dot is no bar to a
  // match.
  ASSERT_TRUE(ListFolder("L:\\", "*", out));
  EXPECT_EQ(Names(out), (std::vector<std::string>{".hidden"}));
}

TEST_F(ListFolderTest, MissingFolderGivesFalseAndEmpty) {
  // Seeded with a stale entry to show that a failed listing still empties out.
  std::vector<DirEntry> out{DirEntry{"stale", EntryKind::kFile}};
  EXPECT_FALSE(ListFolder("L:\\Nope", "*.qdf", out));
  EXPECT_TRUE(out.empty());
}

TEST_F(ListFolderTest, EmptyFolderGivesTrueAndEmpty) {
  std::filesystem::create_directories(root_ + "/empty");
  // Written at the drive root, outside the folder listed.
  Write("other.qcf", "x");
  std::vector<DirEntry> out{DirEntry{"stale", EntryKind::kFile}};
  EXPECT_TRUE(ListFolder("L:\\empty", "*.qdf", out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
