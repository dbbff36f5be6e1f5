// Which file a job's control name (the data name with ".qcf") opens on a
// file system that tells letter case apart: the exact name wins, else the
// first match in byte order, the name in capitals when it is there; the
// folder is listed once for all its jobs, not once per job.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/folder_cache.h"
#include "platform/paths.h"
#include "queue/messages_q.h"
#include "temp_drive.h"

namespace {

namespace p = sorvane::platform;
using sorvane::queue::QueueJobInfo;
using sorvane::queue::ReadQueueJob;
using sorvane::queue::ReadResult;

enum class Kind { kFile, kFolder, kLinkToFile };

// One entry of the queue folder; a file's control line 1 carries `re`.
struct Entry {
  const char* name;
  Kind kind = Kind::kFile;
  int re = 0;
};

struct LetterCase {
  const char* label;
  const char* data;
  std::vector<Entry> controls;
  int re;              // of the control file that must be read; 0: none is
  bool listsFolder;    // a second look-up may list the queue folder again
};

void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.label; }

std::string ControlText(int re) { return std::string(19, 'x') + std::to_string(re) + " \r\n"; }

class ControlLetterCase : public ::testing::TestWithParam<LetterCase> {
 protected:
  void Make(const Entry& e) {
    const std::string at = "Queue/" + std::string(e.name);
    switch (e.kind) {
      case Kind::kFile: drive_.Write(at, ControlText(e.re)); return;
      case Kind::kFolder: drive_.MakeDir(at); return;
      case Kind::kLinkToFile: {
        drive_.Write("elsewhere.txt", ControlText(e.re));
        const std::string target = drive_.Native("elsewhere.txt");
        ASSERT_EQ(::symlink(target.c_str(), drive_.Native(at).c_str()), 0);
        return;
      }
    }
  }

  support::TempDrive drive_{'T'};
};

TEST_P(ControlLetterCase, OpensTheFileTheLetterCaseRuleNames) {
  const LetterCase& c = GetParam();
  drive_.MakeDir("Queue");
  drive_.Write("Queue/" + std::string(c.data), "Subject: s\r\n\r\n");
  for (const Entry& e : c.controls) Make(e);
  p::ForgetFolderCache();
  const std::uint64_t listings = p::internal::FolderListingsRead();
  QueueJobInfo job;
  job.Path = "T:\\Queue\\" + std::string(c.data);
  ASSERT_EQ(ReadQueueJob(job, p::RealFileServices()), ReadResult::kOk);
  EXPECT_EQ(job.Subject, "s");
  EXPECT_EQ(job.Re, c.re);
  // A second read of the job lists nothing more: the first listing answers.
  const std::uint64_t afterFirst = p::internal::FolderListingsRead();
  EXPECT_LE(afterFirst - listings, 1u);
  QueueJobInfo again;
  again.Path = job.Path;
  ASSERT_EQ(ReadQueueJob(again, p::RealFileServices()), ReadResult::kOk);
  EXPECT_EQ(again.Re, c.re);
  if (!c.listsFolder) EXPECT_EQ(p::internal::FolderListingsRead(), afterFirst);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ControlLetterCase,
    ::testing::Values(
        LetterCase{"Capitals", "AB.QDF", {{"AB.QCF", Kind::kFile, 1}}, 1, false},
        LetterCase{"LowerCase", "ab.qdf", {{"ab.qcf", Kind::kFile, 2}}, 2, false},
        LetterCase{"MixedFoundByListing", "Ab.Qdf", {{"Ab.Qcf", Kind::kFile, 3}}, 3, true},
        LetterCase{"MixedDataCapitalControl", "ab.QDF", {{"AB.QCF", Kind::kFile, 4}}, 4, false},
        // Both present: the exact name as derived wins, as it always did.
        LetterCase{"ExactBeatsCapitals",
                   "AB.QDF",
                   {{"AB.QCF", Kind::kFile, 1}, {"AB.qcf", Kind::kFile, 2}},
                   2,
                   false},
        LetterCase{"CapitalsBeatLowerCase",
                   "AB.QDF",
                   {{"AB.QCF", Kind::kFile, 1}, {"ab.qcf", Kind::kFile, 2}},
                   1,
                   false},
        LetterCase{"LowerDataTakesItsOwn",
                   "ab.qdf",
                   {{"AB.QCF", Kind::kFile, 1}, {"ab.qcf", Kind::kFile, 2}},
                   2,
                   false},
        // Not in capitals nor as derived: the first in byte order.
        LetterCase{"FirstInByteOrder",
                   "ab.qdf",
                   {{"aB.qCf", Kind::kFile, 5}, {"Ab.qcF", Kind::kFile, 6}},
                   6,
                   true},
        LetterCase{"Missing", "AB.QDF", {}, 0, true},
        LetterCase{"OnlyOtherJobs", "AB.QDF", {{"AC.QCF", Kind::kFile, 1}}, 0, true},
        // A folder under the name in capitals is the first match: nothing is
        // read, and the file in lower case is not taken instead.
        LetterCase{"FolderInCapitals",
                   "AB.QDF",
                   {{"AB.QCF", Kind::kFolder, 0}, {"ab.qcf", Kind::kFile, 2}},
                   0,
                   false},
        LetterCase{"LinkInCapitals", "AB.QDF", {{"AB.QCF", Kind::kLinkToFile, 7}}, 7, false}),
    [](const ::testing::TestParamInfo<LetterCase>& i) { return std::string(i.param.label); });

// The reader's choice is the one NativePath gives for the control name,
// which the actions use to move and delete the same file.
TEST_P(ControlLetterCase, AgreesWithNativePath) {
  const LetterCase& c = GetParam();
  drive_.MakeDir("Queue");
  drive_.Write("Queue/" + std::string(c.data), "Subject: s\r\n\r\n");
  for (const Entry& e : c.controls) Make(e);
  p::ForgetFolderCache();
  const std::string control = sorvane::queue::ControlPathOf("T:\\Queue\\" + std::string(c.data));
  const std::string native = p::NativePath(control);
  int re = 0;
  for (const Entry& e : c.controls)
    if (native == drive_.Native("Queue/" + std::string(e.name))) re = e.re;
  EXPECT_EQ(re, c.re);
}

}  // namespace
