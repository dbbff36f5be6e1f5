#include "queue/safe_rename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/system_error.h"
#include "temp_drive.h"

namespace {

using sorvane::platform::FileServices;
using sorvane::platform::RealFileServices;
using sorvane::queue::BaseNameOf;
using sorvane::queue::CollisionRandom;
using sorvane::queue::ExtensionOf;
using sorvane::queue::MoveOutcome;
using sorvane::queue::MySafeRename;
using sorvane::queue::NewCollisionName;
using sorvane::queue::SafeRename;
using sorvane::queue::SafeRenamer;
using support::TempDrive;

const char* const kQueue = "T:\\Queue";
const char* const kWait = "T:\\Queue\\Wait";

// A code the system gives for a name that is taken (EEXIST on POSIX).
int NameTakenCode() {
  for (int code = 1; code < 1000; ++code)
    if (sorvane::platform::IsNameTakenError(code)) return code;
  return 0;
}

const std::regex kWaitCollision("^T:\\\\Queue\\\\Wait\\\\~col[a-z0-9]{4}\\.qdf$");

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class SafeRenameTest : public ::testing::Test {
 protected:
  SafeRenameTest() {
    drive_.MakeDir("Queue/Wait");
    CollisionRandom::Instance().ResetForTests();
  }
  ~SafeRenameTest() override { CollisionRandom::Instance().ResetForTests(); }

  void Put(const std::string& relative, const std::string& bytes) { drive_.Write(relative, bytes); }
  std::string Content(const std::string& relative) const { return drive_.Read(relative); }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(drive_.Native(relative));
  }
  // Names in a folder, sorted; folders marked with a trailing "/".
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drive_.Native(relative))) {
      names.push_back(e.path().filename().string() + (e.is_directory() ? "/" : ""));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The one name in `folder` that is not in `known`.
  std::string NewName(const std::string& folder, const std::vector<std::string>& known) const {
    std::string found;
    for (const std::string& n : Names(folder)) {
      if (std::find(known.begin(), known.end(), n) != known.end()) continue;
      EXPECT_TRUE(found.empty()) << "more than one new file: " << found << ", " << n;
      found = n;
    }
    return found;
  }

  TempDrive drive_{'T'};
};

struct NamePartsCase {
  const char* name;
  const char* base;
  const char* extension;
};

class FileNameParts : public ::testing::TestWithParam<NamePartsCase> {};

TEST_P(FileNameParts, SplitAtTheFirstDotInLowerCase) {
  const NamePartsCase& c = GetParam();
  EXPECT_EQ(BaseNameOf(c.name), c.base);
  EXPECT_EQ(ExtensionOf(c.name), c.extension);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameParts,
                         ::testing::Values(NamePartsCase{"AB12CD34.QDF", "ab12cd34", ".qdf"},
                                           NamePartsCase{"a.b.QDF", "a", ".b.qdf"},
                                           NamePartsCase{"README", "readme", ""},
                                           NamePartsCase{".Hidden", "", ".hidden"},
                                           NamePartsCase{"TRAIL.", "trail", "."},
                                           NamePartsCase{"", "", ""},
                                           NamePartsCase{"\xC9T\xC9.QDF", "\xC9t\xC9", ".qdf"}));

TEST(CollisionName, IsColFollowedByFourAlphabetCharacters) {
  CollisionRandom::Instance().ResetForTests();
  const std::regex form("^~COL[A-Z0-9]{4}$");
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) {
    names.push_back(NewCollisionName());
    ASSERT_TRUE(std::regex_match(names.back(), form)) << names.back();
  }
  // Every alphabet character turns up in 8000 draws, digits 1 to 9 and 0 too.
  std::string seen;
  for (const std::string& n : names) seen += n.substr(4);
  for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890")) {
    EXPECT_NE(seen.find(c), std::string::npos) << c;
  }
  std::sort(names.begin(), names.end());
  EXPECT_GT(std::unique(names.begin(), names.end()) - names.begin(), 1990);
  CollisionRandom::Instance().ResetForTests();
}

TEST(CollisionName, SequenceRestartsIdenticallyAfterReset) {
  CollisionRandom& random = CollisionRandom::Instance();
  random.ResetForTests();
  std::vector<std::string> first;
  for (int i = 0; i < 50; ++i) first.push_back(NewCollisionName());
  random.ResetForTests();
  std::vector<std::string> second;
  for (int i = 0; i < 50; ++i) second.push_back(NewCollisionName());
  EXPECT_EQ(first, second);
  random.ResetForTests();
}

TEST(CollisionName, UniformNumbersStayInTheHalfOpenRange) {
  CollisionRandom& random = CollisionRandom::Instance();
  random.ResetForTests();
  double sum = 0;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) {
    const double r = random.NextUniform();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    sum += r;
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
  random.ResetForTests();
}

TEST_F(SafeRenameTest, UpperCaseNameArrivesInLowerCase) {
  Put("Queue/AB12CD34.QDF", "job");
  MySafeRename(kQueue, kWait, "AB12CD34.QDF");
  EXPECT_FALSE(Exists("Queue/AB12CD34.QDF"));
  EXPECT_EQ(Names("Queue/Wait"), std::vector<std::string>{"ab12cd34.qdf"});
  EXPECT_EQ(Content("Queue/Wait/ab12cd34.qdf"), "job");
}

TEST_F(SafeRenameTest, TakenNameGetsACollisionNameAndLeavesTheOtherFileAlone) {
  Put("Queue/AB.QDF", "new");
  Put("Queue/Wait/ab.qdf", "old");
  MySafeRename(kQueue, kWait, "AB.QDF");
  EXPECT_FALSE(Exists("Queue/AB.QDF"));
  EXPECT_EQ(Content("Queue/Wait/ab.qdf"), "old");
  const std::string arrived = NewName("Queue/Wait", {"ab.qdf"});
  EXPECT_TRUE(std::regex_match(arrived, std::regex("^~col[a-z0-9]{4}\\.qdf$"))) << arrived;
  EXPECT_EQ(Content("Queue/Wait/" + arrived), "new");
}

TEST_F(SafeRenameTest, TwoMovesOfTheSameNameKeepBoth) {
  Put("Queue/AB.QDF", "first");
  MySafeRename(kQueue, kWait, "AB.QDF");
  Put("Queue/AB.QDF", "second");
  MySafeRename(kQueue, kWait, "AB.QDF");
  EXPECT_FALSE(Exists("Queue/AB.QDF"));
  EXPECT_EQ(Content("Queue/Wait/ab.qdf"), "first");
  const std::string arrived = NewName("Queue/Wait", {"ab.qdf"});
  EXPECT_TRUE(std::regex_match(arrived, std::regex("^~col[a-z0-9]{4}\\.qdf$"))) << arrived;
  EXPECT_EQ(Content("Queue/Wait/" + arrived), "second");
}

// A fresh run draws the same first name; when a file of that name is still
// there from the last run, the next name of the sequence is used.
TEST_F(SafeRenameTest, RestartDrawsTheSameNamesAndSkipsOnesStillPresent) {
  const std::string name1 = Lower(NewCollisionName());
  const std::string name2 = Lower(NewCollisionName());
  ASSERT_NE(name1, name2);
  CollisionRandom::Instance().ResetForTests();

  Put("Queue/AB.QDF", "first");
  Put("Queue/Wait/ab.qdf", "taken");
  MySafeRename(kQueue, kWait, "AB.QDF");
  EXPECT_EQ(Content("Queue/Wait/" + name1 + ".qdf"), "first");

  CollisionRandom::Instance().ResetForTests();  // the next run
  Put("Queue/AB.QDF", "second");
  MySafeRename(kQueue, kWait, "AB.QDF");
  EXPECT_EQ(Content("Queue/Wait/" + name1 + ".qdf"), "first");
  EXPECT_EQ(Content("Queue/Wait/" + name2 + ".qdf"), "second");
  EXPECT_EQ(Names("Queue/Wait").size(), 3u);
}

TEST_F(SafeRenameTest, SeveralDotsKeepTheWholeExtension) {
  Put("Queue/A.B.QDF", "new");
  Put("Queue/Wait/a.b.qdf", "old");
  MySafeRename(kQueue, kWait, "A.B.QDF");
  const std::string arrived = NewName("Queue/Wait", {"a.b.qdf"});
  EXPECT_TRUE(std::regex_match(arrived, std::regex("^~col[a-z0-9]{4}\\.b\\.qdf$"))) << arrived;
}

TEST_F(SafeRenameTest, NameWithoutDotGetsCollisionNameWithoutExtension) {
  Put("Queue/README", "new");
  Put("Queue/Wait/readme", "old");
  MySafeRename(kQueue, kWait, "README");
  EXPECT_EQ(Content("Queue/Wait/readme"), "old");
  const std::string arrived = NewName("Queue/Wait", {"readme"});
  EXPECT_TRUE(std::regex_match(arrived, std::regex("^~col[a-z0-9]{4}$"))) << arrived;
  EXPECT_EQ(Content("Queue/Wait/" + arrived), "new");
}

struct StayCase {
  const char* name;
  const char* source;
  const char* target;
  const char* fileName;
};

void PrintTo(const StayCase& c, std::ostream* os) { *os << c.name; }

class SafeRenameStays : public SafeRenameTest,
                        public ::testing::WithParamInterface<StayCase> {};

// The file stays where it is under its own name, and nothing else appears.
TEST_P(SafeRenameStays, MovesNothing) {
  const StayCase& c = GetParam();
  Put("Queue/AB.QDF", "job");
  Put("Queue/Wait/other.qdf", "other");
  const std::vector<std::string> queueBefore = Names("Queue");
  MySafeRename(c.source, c.target, c.fileName);
  EXPECT_EQ(Names("Queue"), queueBefore);
  EXPECT_EQ(Content("Queue/AB.QDF"), "job");
  EXPECT_EQ(Names("Queue/Wait"), std::vector<std::string>{"other.qdf"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeRenameStays,
    ::testing::Values(StayCase{"EmptyName", kQueue, kWait, ""},
                      StayCase{"MissingTargetFolder", kQueue, "T:\\Queue\\Errors", "AB.QDF"},
                      StayCase{"MissingSourceFolder", "T:\\Nowhere", kWait, "AB.QDF"},
                      StayCase{"MissingNestedTarget", kQueue, "T:\\Queue\\Wait\\Deeper", "AB.QDF"},
                      StayCase{"SameFolder", kQueue, kQueue, "AB.QDF"},
                      StayCase{"SameFolderOtherCase", kQueue, "t:\\QUEUE", "AB.QDF"},
                      StayCase{"SourceFileMissing", kQueue, kWait, "GONE.QDF"}),
    [](const ::testing::TestParamInfo<StayCase>& i) { return std::string(i.param.name); });

// A folder of the target name is not seen by the file test; the rename then
// fails and the file stays put.
TEST_F(SafeRenameTest, FolderOfTheTargetNameBlocksTheMove) {
  Put("Queue/AB.QDF", "job");
  drive_.MakeDir("Queue/Wait/ab.qdf");
  MySafeRename(kQueue, kWait, "AB.QDF");
  EXPECT_EQ(Content("Queue/AB.QDF"), "job");
  EXPECT_EQ(Names("Queue/Wait"), std::vector<std::string>{"ab.qdf/"});
}

// On a folder that tells letter case apart, "J1.QDF" and "j1.qdf" are two
// jobs' files: the move takes the one the row names, as written.
TEST_F(SafeRenameTest, MovesTheFileNamedAsWrittenWhenNamesDifferOnlyInCase) {
  struct Case {
    const char* row;
    const char* moved;
    const char* stays;
  };
  for (const Case& c : {Case{"J1.QDF", "upper", "j1.qdf"}, Case{"j1.qdf", "lower", "J1.QDF"}}) {
    Put("Queue/J1.QDF", "upper");
    Put("Queue/j1.qdf", "lower");
    MySafeRename(kQueue, kWait, c.row);
    EXPECT_EQ(Names("Queue/Wait"), std::vector<std::string>{"j1.qdf"}) << c.row;
    EXPECT_EQ(Content("Queue/Wait/j1.qdf"), c.moved) << c.row;
    std::vector<std::string> left{c.stays, "Wait/"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names("Queue"), left) << c.row;
    std::filesystem::remove(drive_.Native("Queue/Wait/j1.qdf"));
    std::filesystem::remove(drive_.Native(std::string("Queue/") + c.stays));
  }
}

// File services with scripted answers, recording every rename. Only target
// paths are taken; the source is never there as written.
class ScriptedFiles : public sorvane::platform::ForwardingFileServices {
 public:
  ScriptedFiles() : ForwardingFileServices(RealFileServices()) {}

  int takenNames = 0;  // this many target paths answer "exists" first
  int takenRefusals = 0;  // this many renames are refused as "name taken" first
  bool alwaysTaken = false;
  bool renameSucceeds = false;
  int refusalCode = 0;  // the system's code of a refused rename
  std::vector<std::string> existsAsked;  // the first few target paths asked about
  long existsCount = 0;                  // target paths asked about
  std::vector<std::pair<std::string, std::string>> renames;

  bool FileExists(const std::string& p) override {
    if (p.rfind("P:\\Q\\Errors\\", 0) != 0) return false;
    // A name a refused rename found taken is a file there.
    for (const auto& rename : renames)
      if (rename.second == p) return true;
    if (++existsCount <= 8) existsAsked.push_back(p);
    if (alwaysTaken) return true;
    return takenNames-- > 0;
  }
  bool PathExists(const std::string&) override { return true; }
  bool RenameNoReplace(const std::string& a, const std::string& b, int* error) override {
    renames.emplace_back(a, b);
    if (takenRefusals-- > 0) {
      if (error != nullptr) *error = NameTakenCode();
      return false;
    }
    if (!renameSucceeds && error != nullptr) *error = refusalCode;
    return renameSucceeds;
  }
  bool SameFolder(const std::string& a, const std::string& b) override { return a == b; }
};

TEST_F(SafeRenameTest, FailedRenameTriesNoOtherName) {
  ScriptedFiles fs;
  fs.takenNames = 1;
  const sorvane::queue::MoveResult r = SafeRename("P:\\Q", "P:\\Q\\Errors", "AB.QDF", fs);
  EXPECT_EQ(r.outcome, MoveOutcome::kFailed);  // the source is still there
  ASSERT_EQ(fs.renames.size(), 1u);
  EXPECT_EQ(r.to, fs.renames[0].second);
  EXPECT_EQ(fs.renames[0].first, "P:\\Q\\ab.qdf");
  EXPECT_TRUE(std::regex_match(fs.renames[0].second,
                               std::regex("^P:\\\\Q\\\\Errors\\\\~col[a-z0-9]{4}\\.qdf$")))
      << fs.renames[0].second;
  EXPECT_EQ(fs.existsAsked.size(), 2u);
  EXPECT_EQ(fs.existsAsked[0], "P:\\Q\\Errors\\ab.qdf");
}

TEST_F(SafeRenameTest, FolderWhereEveryNameIsTakenEndsWithoutMoving) {
  ScriptedFiles fs;
  fs.alwaysTaken = true;
  const sorvane::queue::MoveResult r = SafeRename("P:\\Q", "P:\\Q\\Errors", "AB.QDF", fs);
  EXPECT_EQ(r.outcome, MoveOutcome::kNoFreeName);
  EXPECT_EQ(r.to, "");
  EXPECT_TRUE(fs.renames.empty());
  EXPECT_GT(fs.existsCount, 36L * 36 * 36 * 36);
}

// The server may take the name between the look and the rename: the
// rename refuses it, and the job goes under a fresh name instead of failing.
TEST_F(SafeRenameTest, NameTakenAtTheRenameGetsAFreshName) {
  ScriptedFiles fs;
  fs.takenRefusals = 1;
  fs.renameSucceeds = true;
  const sorvane::queue::MoveResult r = SafeRename("P:\\Q", "P:\\Q\\Errors", "AB.QDF", fs);
  EXPECT_EQ(r.outcome, MoveOutcome::kMoved);
  ASSERT_EQ(fs.renames.size(), 2u);
  EXPECT_EQ(fs.renames[0].second, "P:\\Q\\Errors\\ab.qdf");
  EXPECT_TRUE(std::regex_match(fs.renames[1].second,
                               std::regex("^P:\\\\Q\\\\Errors\\\\~col[a-z0-9]{4}\\.qdf$")))
      << fs.renames[1].second;
  EXPECT_EQ(r.to, fs.renames[1].second);
}

// A folder that refuses every name as taken ends the move: the file stays.
TEST_F(SafeRenameTest, RenamesRefusedAsTakenEndAfterALimit) {
  ScriptedFiles fs;
  fs.takenRefusals = 1 << 30;
  const sorvane::queue::MoveResult r = SafeRename("P:\\Q", "P:\\Q\\Errors", "AB.QDF", fs);
  EXPECT_EQ(r.outcome, MoveOutcome::kFailed);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_EQ(fs.renames.size(), static_cast<std::size_t>(sorvane::queue::kMaxRefusedRenames));
  std::vector<std::string> targets;
  for (const auto& rename : fs.renames) targets.push_back(rename.second);
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(std::unique(targets.begin(), targets.end()), targets.end()) << "a name tried twice";
}

// A run lists the target folder once. What is there then, in any letter
// case, is taken; what others write after it, in capitals (the server's
// case) or exactly as the move would name it, is taken too: each job then
// gets a collision name, and no file there is replaced.
TEST_F(SafeRenameTest, RunKeepsNamesTakenBeforeAndAfterItStarted) {
  Put("Queue/A1.QDF", "a1");
  Put("Queue/B2.QDF", "b2");
  Put("Queue/C3.QDF", "c3");
  Put("Queue/D4.QDF", "d4");
  SafeRenamer run(kQueue, kWait, RealFileServices());
  struct Case {
    const char* job;
    const char* takenMeanwhile;  // written into Wait just before the move; "" none
    const char* content;
  };
  const Case cases[] = {{"X9.QDF", "", nullptr},  // no such job: lists the folder
                        {"A1.QDF", "", "a1"},
                        {"B2.QDF", "Queue/Wait/B2.QDF", "b2"},
                        {"C3.QDF", "Queue/Wait/c3.qdf", "c3"}};
  for (const Case& c : cases) {
    if (*c.takenMeanwhile != '\0') Put(c.takenMeanwhile, "taken");
    const std::vector<std::string> before = Names("Queue/Wait");
    const sorvane::queue::MoveResult r = run.Move(c.job);
    if (c.content == nullptr) {
      EXPECT_EQ(r.outcome, MoveOutcome::kGone) << c.job;
      continue;
    }
    EXPECT_EQ(r.outcome, MoveOutcome::kMoved) << c.job;
    const std::string arrived = NewName("Queue/Wait", before);
    EXPECT_EQ(Content("Queue/Wait/" + arrived), c.content) << c.job;
    if (*c.takenMeanwhile == '\0') {
      EXPECT_EQ(arrived, Lower(c.job));
      continue;
    }
    EXPECT_TRUE(std::regex_match(r.to, kWaitCollision)) << c.job << " -> " << r.to;
    EXPECT_EQ(Content(c.takenMeanwhile), "taken") << c.job;
  }
  // Taken in other letters when the run listed the folder.
  Put("Queue/Wait/d4.QdF", "before, other letters");
  SafeRenamer second(kQueue, kWait, RealFileServices());
  const sorvane::queue::MoveResult r = second.Move("D4.QDF");
  EXPECT_EQ(r.outcome, MoveOutcome::kMoved);
  EXPECT_TRUE(std::regex_match(r.to, kWaitCollision)) << r.to;
  EXPECT_EQ(Content("Queue/Wait/d4.QdF"), "before, other letters");
}

// Each move of a run answers as one SafeRename would: a run whose target
// is missing or is its own folder moves nothing, job after job.
TEST_F(SafeRenameTest, RunOnFoldersThatDoNotCheckOutMovesNothing) {
  Put("Queue/AB.QDF", "job");
  Put("Queue/CD.QDF", "job");
  const std::pair<const char*, MoveOutcome> runs[] = {
      {"T:\\Queue\\Nope", MoveOutcome::kNoTargetFolder},
      {"t:\\QUEUE", MoveOutcome::kSameFolder}};
  for (const auto& [target, outcome] : runs) {
    SafeRenamer run(kQueue, target, RealFileServices());
    for (const char* job : {"AB.QDF", "CD.QDF"}) {
      EXPECT_EQ(run.Move(job).outcome, outcome) << target << " " << job;
      EXPECT_EQ(SafeRename(kQueue, target, job, RealFileServices()).outcome, outcome);
    }
  }
  EXPECT_EQ(Names("Queue"), (std::vector<std::string>{"AB.QDF", "CD.QDF", "Wait/"}));
}

}  // namespace
