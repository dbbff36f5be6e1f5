/*
 * Checks on POSIX how Windows-style paths become native ones. A drive letter maps to a folder, or
 * to /mnt/ plus the lowercase letter when none is set. Backslashes become slashes, and each
 * component is matched against the disk ignoring ASCII letter case. The fixture puts a temporary
 * folder behind P: and leaves Q: unset. Table cases build files under that folder and compare
 * NativePath with MapAsWritten plus ResolveLetterCase. Other tests check the per-folder listing
 * cache: it is reused while the folder's time stamp stays, refreshed when the stamp changes, and
 * dropped by ForgetFolderCache. CachedCaseMatch answers only from listings already taken.
 */
#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_drive.h"

namespace {

using sorvane::platform::CachedCaseMatch;
using sorvane::platform::ForgetFolderCache;
using sorvane::platform::MapAsWritten;
using sorvane::platform::MappedPath;
using sorvane::platform::NativePath;
using sorvane::platform::ResolveLetterCase;

// A temporary folder standing in for drive P:, and drive Q: left unset.
class PathsTest : public ::testing::Test {
 protected:
  // Writes one byte, so the file is never empty, and creates any missing parent folders first so a
  // case can name a deep path directly.
  void Touch(const std::string& relative) const {
    const std::filesystem::path p = root_ + "/" + relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  // An existing folder is no error for create_directories, so cases may name a folder that an
  // earlier entry already made.
  void MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(root_ + "/" + relative);
  }
  // Must stay declared before root_: members are built in declaration order, and root_ reads
  // drive_.Root().
  support::TempDrive drive_{'P'};
  const std::string root_ = drive_.Root();
  // Holds SORVANE_DRIVE_Q unset for every test so Q: shows the fallback mapping; a test may still
  // Set it.
  support::ScopedVariable driveQ_{"SORVANE_DRIVE_Q", nullptr};
};

// One mapping case: the tree to build, the Windows path to map and the native path expected.
struct MapCase {
  const char* label;
  std::vector<std::string> onDisk;  // files under the drive root ("dir/" makes a folder)
  std::string windowsPath;
  std::string expected;             // "@" stands for the drive root
};

// Lets gtest show a failing case by its label and input instead of dumping the struct's bytes.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.label << ": " << c.windowsPath; }

class PathMappingTest : public PathsTest, public ::testing::WithParamInterface<MapCase> {};

// Builds the case's tree first, because every look-up depends on what exists when it is made.
TEST_P(PathMappingTest, MapsToNative) {
  const MapCase& c = GetParam();
  for (const std::string& entry : c.onDisk) {
    // A trailing slash marks a folder, so "d/ab/" becomes a folder rather than an empty file named
    // "ab".
    if (!entry.empty() && entry.back() == '/') {
      MakeDir(entry);
    } else {
      Touch(entry);
    }
  }
  std::string expected = c.expected;
  // Only a leading "@" is replaced: with a root of R, "@/Mercury/Queue" becomes "R/Mercury/Queue",
  // and "@" alone becomes R.
  if (!expected.empty() && expected[0] == '@') expected.replace(0, 1, root_);
  EXPECT_EQ(NativePath(c.windowsPath), expected);
  // Callers that open first and look up letter case only on ENOENT get the
  // same answer.
  const MappedPath mapped = MapAsWritten(c.windowsPath);
  struct stat st;
  // lstat looks at the mapped path itself without following a final link; it fails when nothing is
  // there as written, the only case in which such callers would ask for the letter case.
  if (::lstat(mapped.path.c_str(), &st) != 0) {
    EXPECT_EQ(ResolveLetterCase(mapped), expected);
  }
}

// The first group has no files and tests drive and slash mapping only. The rest match against the
// disk. In FirstInByteOrderWins, 'A' is 0x41 and 'a' is 0x61, so "Ab.qdf" sorts before "aB.qdf"
// and "ab.qdf" and is chosen. In MissingFolderKeepsTheRest, once "Nope" is not found, it and every
// later component stay as written. The two-byte É and é differ outside ASCII, so they are not
// folded. The last argument names each test after its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathMappingTest,
    ::testing::Values(
        MapCase{"DriveFromEnv", {}, "P:\\Mercury\\Queue", "@/Mercury/Queue"},
        MapCase{"LowerCaseDriveLetter", {}, "p:\\Mercury\\Queue\\AB.QDF", "@/Mercury/Queue/AB.QDF"},
        MapCase{"DriveAlone", {}, "P:", "@"},
        MapCase{"DriveRootFolder", {}, "P:\\", "@/"},
        MapCase{"DriveRelative", {}, "P:Mercury", "@/Mercury"},
        MapCase{"UnsetDriveUsesMnt", {}, "Q:\\Mercury\\Queue", "/mnt/q/Mercury/Queue"},
        MapCase{"UnsetLowerDriveUsesMnt", {}, "q:\\X", "/mnt/q/X"},
        MapCase{"RelativeStaysRelative", {}, "Mercury\\Queue\\AB.QDF", "Mercury/Queue/AB.QDF"},
        MapCase{"NativeAbsolutePassesThrough", {}, "/opt/sorvane", "/opt/sorvane"},
        MapCase{"Empty", {}, "", ""},
        MapCase{"NotADriveLetter", {}, "1:\\x", "1:/x"},
        MapCase{"ExistsAsWritten", {"Mercury/Queue/AB.QDF"}, "P:\\Mercury\\Queue\\AB.QDF",
                "@/Mercury/Queue/AB.QDF"},
        MapCase{"FoldersMatchIgnoringCase", {"mercury/queue/wait/Ab.Qdf"},
                "P:\\MERCURY\\Queue\\WAIT\\aB.qDF", "@/mercury/queue/wait/Ab.Qdf"},
        MapCase{"ExactNameWins", {"d/ab.qdf", "d/AB.QDF", "d/Ab.qdf"}, "P:\\d\\ab.qdf",
                "@/d/ab.qdf"},
        MapCase{"ExactFolderWinsOnTheWay", {"d/AB/", "d/ab/"}, "P:\\d\\ab\\new.qdf",
                "@/d/ab/new.qdf"},
        MapCase{"FirstInByteOrderWins", {"d/ab.qdf", "d/Ab.qdf", "d/aB.qdf"}, "P:\\d\\AB.QDF",
                "@/d/Ab.qdf"},
        MapCase{"MissingFileKeptAsWritten", {"mercury/queue/"}, "P:\\Mercury\\Queue\\New.QCF",
                "@/mercury/queue/New.QCF"},
        MapCase{"MissingFolderKeepsTheRest", {"mercury/"}, "P:\\Mercury\\Nope\\Sub\\F.qdf",
                "@/mercury/Nope/Sub/F.qdf"},
        MapCase{"FileInTheMiddle", {"a.txt"}, "P:\\A.TXT\\x", "@/a.txt/x"},
        MapCase{"NonAsciiBytesCompareExactly", {"d/\xc3\xa9.qdf"}, "P:\\D\\\xc3\x89.QDF",
                "@/d/\xc3\x89.QDF"}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return info.param.label; });

// The trailing slash of the variable's value is not doubled: a root R given as "R/" still maps
// P:\x to "R/x".
TEST_F(PathsTest, DriveRootWithTrailingSlash) {
  const support::ScopedVariable p("SORVANE_DRIVE_P", (root_ + "/").c_str());
  EXPECT_EQ(NativePath("P:\\x"), root_ + "/x");
}

// An empty value counts as unset, so Q: falls back to /mnt/q rather than mapping to the filesystem
// root.
TEST_F(PathsTest, EmptyDriveVariableCountsAsUnset) {
  driveQ_.Set("");
  EXPECT_EQ(NativePath("Q:\\x"), "/mnt/q/x");
}

// A relative path is matched against the current working folder and stays relative in the answer;
// the working folder is put back afterwards for later tests.
TEST_F(PathsTest, RelativePathMatchedInWorkingFolder) {
  Touch("Rel/Job.QDF");
  const std::string saved = std::filesystem::current_path();
  ASSERT_EQ(::chdir(root_.c_str()), 0);
  EXPECT_EQ(NativePath("rel\\job.qdf"), "Rel/Job.QDF");
  ASSERT_EQ(::chdir(saved.c_str()), 0);
}

// The first look-up lists "queue" while X.QCF is missing, so the name is kept as written; the same
// look-up after x.qcf appears must list the folder again.
TEST_F(PathsTest, CacheRefreshedWhenFolderChanges) {
  MakeDir("queue");
  EXPECT_EQ(NativePath("P:\\QUEUE\\X.QCF"), root_ + "/queue/X.QCF");
  struct stat before;
  ASSERT_EQ(::stat((root_ + "/queue").c_str(), &before), 0);
  // Let the clock move past the folder's time stamp resolution.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Touch("queue/x.qcf");
  struct stat after;
  ASSERT_EQ(::stat((root_ + "/queue").c_str(), &after), 0);
  // The folder time stamps are compared in nanoseconds (seconds times 1000000000 plus
  // nanoseconds); if they were equal, the final check would prove nothing about refreshing.
  ASSERT_NE(before.st_mtim.tv_nsec + before.st_mtim.tv_sec * 1000000000LL,
            after.st_mtim.tv_nsec + after.st_mtim.tv_sec * 1000000000LL);
  EXPECT_EQ(NativePath("P:\\QUEUE\\X.QCF"), root_ + "/queue/x.qcf");
}

// After b.qdf misses, the look-ups go through a cached listing; renaming the folder to other
// letters must still lead both look-ups to the new folder name.
TEST_F(PathsTest, FollowsFolderRenamedToOtherCase) {
  Touch("queue/A.QDF");
  EXPECT_EQ(NativePath("P:\\QUEUE\\a.qdf"), root_ + "/queue/A.QDF");
  EXPECT_EQ(NativePath("P:\\QUEUE\\b.qdf"), root_ + "/queue/b.qdf");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  std::filesystem::rename(root_ + "/queue", root_ + "/QueUe");
  EXPECT_EQ(NativePath("P:\\QUEUE\\a.qdf"), root_ + "/QueUe/A.QDF");
  EXPECT_EQ(NativePath("P:\\QUEUE\\b.qdf"), root_ + "/QueUe/b.qdf");
}

// The folder is listed once and reused while its time stamp stays: a name
// added behind an unchanged time stamp is not seen until the cache is dropped.
TEST_F(PathsTest, FolderListingReusedWhileTimeStampStays) {
  // Creating the folder first and the file after gives the folder a known listing with a.qcf in
  // it.
  MakeDir("queue");
  Touch("queue/a.qcf");
  const std::string folder = root_ + "/queue";
  EXPECT_EQ(NativePath("P:\\queue\\A.QCF"), folder + "/a.qcf");
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  Touch("queue/b.qcf");
  // times[0] is the access time and times[1] the modification time; putting back the values from
  // before b.qcf was made makes the folder look unchanged.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);

  // Answered from the old listing, which lacks b.qcf, so the name comes back as written.
  EXPECT_EQ(NativePath("P:\\queue\\B.QCF"), folder + "/B.QCF");
  ForgetFolderCache();
  EXPECT_EQ(NativePath("P:\\queue\\B.QCF"), folder + "/b.qcf");
}

// 2000 names in one folder, each looked up once in other letters. ASSERT stops at the first miss
// instead of reporting up to 2000 failures.
TEST_F(PathsTest, ManyLookupsInOneLargeFolder) {
  MakeDir("q");
  const int kFiles = 2000;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "q/j" + std::to_string(i) + ".qcf";
    // An empty file is enough: only the name matters for matching.
    const int fd = ::open((root_ + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  for (int i = 0; i < kFiles; ++i) {
    const std::string n = std::to_string(i);
    // For i = 42 this maps "P:\Q\J42.QCF" and expects "R/q/j42.qcf", with both the folder and the
    // file found in lowercase.
    ASSERT_EQ(NativePath("P:\\Q\\J" + n + ".QCF"), root_ + "/q/j" + n + ".qcf");
  }
}

// Expected MapAsWritten fields: rootLength is the length of the drive folder's prefix, and
// nameStart is the index of the last component.
struct MappedCase {
  const char* label;
  std::string windowsPath;
  std::string path;  // "@" stands for the drive root
  std::size_t rootLength;  // from the end of "@" when `path` starts with it
  std::size_t nameStart;   // likewise
};

void PrintTo(const MappedCase& c, std::ostream* os) { *os << c.label; }

class MapAsWrittenTest : public PathsTest, public ::testing::WithParamInterface<MappedCase> {};

// Nothing on disk is looked at: the paths below exist nowhere.
TEST_P(MapAsWrittenTest, DriveSlashesAndLastComponent) {
  const MappedCase& c = GetParam();
  // When the expected path starts with "@", both offsets are stored relative to the end of the
  // root, so they are shifted by the root's length.
  const bool underRoot = !c.path.empty() && c.path[0] == '@';
  const std::string path = underRoot ? root_ + c.path.substr(1) : c.path;
  const std::size_t shift = underRoot ? root_.size() : 0;
  MappedPath mapped = MapAsWritten(c.windowsPath);
  EXPECT_EQ(mapped.path, path);
  EXPECT_EQ(mapped.rootLength, c.rootLength + shift);
  EXPECT_EQ(mapped.nameStart, c.nameStart + shift);
  // Mapping into a used record gives the same.
  mapped = {"/left/over/from/before", 7, 11};
  MapAsWritten(c.windowsPath, mapped);
  EXPECT_EQ(mapped.path, path);
  EXPECT_EQ(mapped.rootLength, c.rootLength + shift);
  EXPECT_EQ(mapped.nameStart, c.nameStart + shift);
}

// In JobPath, "/Mercury/Queue/" after the root is 15 bytes long, so nameStart is root length + 15,
// the index of "AB.QDF". In TrailingBackslash, nameStart is root + 7, the very end, so the name is
// empty. In RelativePath, "Queue/" gives 6 with rootLength 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapAsWrittenTest,
    ::testing::Values(MappedCase{"JobPath", "P:\\Mercury\\Queue\\AB.QDF",
                                 "@/Mercury/Queue/AB.QDF", 0, 15},
                      MappedCase{"ForwardSlashesToo", "P:\\Mercury/Queue\\AB.QDF",
                                 "@/Mercury/Queue/AB.QDF", 0, 15},
                      MappedCase{"DriveRelative", "P:Mercury", "@/Mercury", 0, 1},
                      MappedCase{"TrailingBackslash", "P:\\Queue\\", "@/Queue/", 0, 7},
                      MappedCase{"DriveRootFolder", "P:\\", "@/", 0, 1},
                      MappedCase{"RelativeName", "AB.QDF", "AB.QDF", 0, 0},
                      MappedCase{"RelativePath", "Queue\\AB.QDF", "Queue/AB.QDF", 0, 6},
                      MappedCase{"Empty", "", "", 0, 0}),
    [](const ::testing::TestParamInfo<MappedCase>& info) { return info.param.label; });

// With no separator after the drive, the mapped path is the root itself, so the last component is
// the root folder's own name, just after its last slash.
TEST_F(PathsTest, DriveAloneEndsInTheRootsLastComponent) {
  const MappedPath mapped = MapAsWritten("P:");
  EXPECT_EQ(mapped.path, root_);
  EXPECT_EQ(mapped.rootLength, root_.size());
  EXPECT_EQ(mapped.nameStart, root_.rfind('/') + 1);
}

// A drive folder of "/" leaves no prefix: rootLength is 0, and in "/tmp/x" the name "x" starts at
// index 5.
TEST_F(PathsTest, DriveMappedToSlashKeepsNoRoot) {
  const support::ScopedVariable p("SORVANE_DRIVE_P", "/");
  const MappedPath mapped = MapAsWritten("P:\\tmp\\x");
  EXPECT_EQ(mapped.path, "/tmp/x");
  EXPECT_EQ(mapped.rootLength, 0u);
  EXPECT_EQ(mapped.nameStart, 5u);
}

// The listing of a folder is taken by a look-up that needs it; CachedCaseMatch
// only answers from it.
TEST_F(PathsTest, CachedCaseMatchAnswersOnlyFromAListingTaken) {
  // Names chosen so q holds one name in other letters only, one pair in two spellings and one pair
  // whose first in byte order is "EF.QCF".
  Touch("q/AB.QCF");
  Touch("q/CD.QCF");
  Touch("q/cd.qcf");
  Touch("q/Ef.qcf");
  Touch("q/EF.QCF");
  EXPECT_EQ(CachedCaseMatch(MapAsWritten("P:\\q\\ab.qcf")), "");  // never listed
  ASSERT_EQ(NativePath("P:\\q\\xx.qcf"), root_ + "/q/xx.qcf");     // lists q
  const struct {
    const char* path;
    const char* other;
  } cases[] = {
      {"P:\\q\\ab.qcf", "AB.QCF"},  // only in other letters
      {"P:\\q\\AB.QCF", ""},        // there as written
      {"P:\\q\\cd.qcf", ""},        // there as written, and in other letters
      {"P:\\q\\Cd.qcf", "CD.QCF"},  // the first in byte order
      {"P:\\q\\ef.QCF", "EF.QCF"},
      {"P:\\q\\gh.qcf", ""},        // nowhere
      {"P:\\q\\", ""},              // no name
      {"P:\\nolist\\ab.qcf", ""},   // a folder never listed
  };
  // MapAsWritten touches no disk, so each query reaches CachedCaseMatch with the name as written;
  // the answer is just a file name, not a full path.
  for (const auto& c : cases) EXPECT_EQ(CachedCaseMatch(MapAsWritten(c.path)), c.other) << c.path;
}

// A listing is trusted for a moment only: once its folder has changed, the
// name written exactly wins again.
TEST_F(PathsTest, CachedCaseMatchFollowsAChangedFolder) {
  Touch("q/AB.QCF");
  ASSERT_EQ(NativePath("P:\\q\\ab.qcf"), root_ + "/q/AB.QCF");
  EXPECT_EQ(CachedCaseMatch(MapAsWritten("P:\\q\\ab.qcf")), "AB.QCF");
  // Lets the clock pass the time stamp resolution so that adding ab.qcf visibly changes the
  // folder.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Touch("q/ab.qcf");
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(CachedCaseMatch(MapAsWritten("P:\\q\\ab.qcf")), "");
  // A full look-up lists q again and now finds ab.qcf exactly as written.
  EXPECT_EQ(NativePath("P:\\q\\ab.qcf"), root_ + "/q/ab.qcf");
}

// Look-ups start near the previous answer; whatever order they come in, each
// gets its own answer.
TEST_F(PathsTest, LookupsInAnyOrderInOneLargeFolder) {
  // Each index has two files, J<n>.qdf and J<n>.QCF, so one name exists as written and the other
  // only in other letters.
  MakeDir("q");
  const int kFiles = 1500;
  std::vector<int> order;
  for (int i = 0; i < kFiles; ++i) {
    const std::string n = std::to_string(i);
    for (const char* ext : {".qdf", ".QCF"}) {
      const int fd = ::open((root_ + "/q/J" + n + ext).c_str(), O_CREAT | O_WRONLY, 0644);
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
    order.push_back(i);
  }
  // Ascending, reversed and shuffled orders; the fixed seed 7 makes the shuffled order the same on
  // every run.
  std::vector<std::vector<int>> orders = {order, order, order};
  std::reverse(orders[1].begin(), orders[1].end());
  std::shuffle(orders[2].begin(), orders[2].end(), std::mt19937(7));
  for (const std::vector<int>& o : orders) {
    for (const int i : o) {
      const std::string n = std::to_string(i);
      // This look-up also lists q, so the CachedCaseMatch calls after it have a listing to answer
      // from.
      ASSERT_EQ(NativePath("P:\\Q\\j" + n + ".QDF"), root_ + "/q/J" + n + ".qdf");
      ASSERT_EQ(CachedCaseMatch(MapAsWritten("P:\\q\\J" + n + ".qcf")), "J" + n + ".QCF");
      ASSERT_EQ(CachedCaseMatch(MapAsWritten("P:\\q\\J" + n + ".qdf")), "");
      // A name found in neither spelling, so the answer must be empty even though nearby names
      // exist.
      ASSERT_EQ(CachedCaseMatch(MapAsWritten("P:\\q\\J" + n + "x.qcf")), "");
    }
  }
}

}  // namespace
