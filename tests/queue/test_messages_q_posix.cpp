#include "queue/messages_q.h"
#include "platform/system_error.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "mailtext/date_time.h"
#include "temp_drive.h"

namespace {

using sorvane::platform::FileServices;
using sorvane::platform::LineReader;
using sorvane::platform::OpenedFile;
using sorvane::platform::ReadCheck;
using sorvane::platform::RealFileServices;
using sorvane::queue::ControlPathOf;
using sorvane::mailtext::FormatQueueDate;
using sorvane::queue::GetHeaderValue;
using sorvane::queue::QueueJobInfo;
using sorvane::queue::ReadQueueJob;
using sorvane::queue::ReadResult;
using support::TempDrive;

// What FormatQueueDate gives for a Date of zero seconds, the value a record has when no Date
// header was read; HeaderCase uses it as its default.
constexpr const char* kZeroDate = "~1899/12/30 00:00:00";
// What FormatQueueDate gives after a Date header whose text does not parse, as the DateNotADate
// and LastDateWinsEvenUnparsable cases show.
constexpr const char* kBadDate = "~1601/01/01 00:00:00";

// Each line followed by CR LF, as the server writes them.
std::string CrLf(std::initializer_list<std::string> lines) {
  // For example {"From: a", ""} gives "From: a\r\n\r\n"; the trailing empty string yields the
  // empty line that ends the header block.
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// Control line 1 with `number` starting at position 20.
std::string Line1(const std::string& number) { return std::string(19, 'x') + number; }

// A job folder on drive T: with the data file AB.qdf and its control file.
class QueueJobReaderTest : public ::testing::Test {
 protected:
  // The path as the reader sees it on drive T:; Put writes the same file through the drive's
  // relative name "Queue/<name>".
  static std::string JobPath(const std::string& name) { return "T:\\Queue\\" + name; }
  void Put(const std::string& name, const std::string& bytes) { drive_.Write("Queue/" + name, bytes); }
  // Starts from a fresh record with only Path set, so any field the reader fills comes from this
  // read alone; the result is handed back only when asked for.
  QueueJobInfo Read(const std::string& name, ReadResult* result = nullptr) {
    QueueJobInfo job;
    job.Path = JobPath(name);
    const ReadResult r = ReadQueueJob(job, RealFileServices());
    if (result != nullptr) *result = r;
    return job;
  }

  // The drive letter must match the "T:\\" prefix that JobPath uses.
  TempDrive drive_{'T'};
};

// ---- Header block -------------------------------------------------------

struct HeaderCase {
  const char* name;
  std::string data;
  // Expected values; an empty string means the header must be absent or ignored, and cases list
  // them in this order: from, to, subject, returnPath.
  std::string from{}, to{}, subject{}, returnPath{};
  // Defaulted so that cases with no Date header need not spell out the zero date.
  const char* date = kZeroDate;
};

// Prints only the case name, so a failure does not dump the raw file bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class QueueJobHeaders : public QueueJobReaderTest,
                        public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(QueueJobHeaders, FillTheRecord) {
  const HeaderCase& c = GetParam();
  Put("AB.qdf", c.data);
  ReadResult result = ReadResult::kDataFileUnreadable;
  const QueueJobInfo job = Read("AB.qdf", &result);
  EXPECT_EQ(result, ReadResult::kOk);
  EXPECT_EQ(job.Path, JobPath("AB.qdf"));
  // Size is the whole file's length, body included, not only the header block.
  EXPECT_EQ(job.Size, c.data.size());
  EXPECT_EQ(job.From, c.from);
  EXPECT_EQ(job.To, c.to);
  EXPECT_EQ(job.Subject, c.subject);
  EXPECT_EQ(job.ReturnPath, c.returnPath);
  EXPECT_EQ(FormatQueueDate(job.Date), c.date);
  // No control file is written in these cases, so Re stays 0 and QifName empty.
  EXPECT_EQ(job.Re, 0);
  EXPECT_EQ(job.QifName, "");
}

// Five known headers, the empty line, then a body; the Date at +0200 formats as 14:33:20 minus 2
// hours, which is 12:33:20.
const std::string kAllHeaders = CrLf({"Return-Path: <bounce@x.example>", "From: Ann <ann@x.example>",
                                      "To: bob@y.example", "Subject: Hello",
                                      "Date: Mon, 12 May 2003 14:33:20 +0200", "", "body"});

// The cases establish several rules. Prefixes match in any case but need the blank after the
// colon. A later non-empty value replaces an earlier one, while an empty value never replaces
// text. Continuation lines are ignored. Reading stops at the first empty line. Only CR ends a
// line. Values are kept untrimmed and byte for byte. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueJobHeaders,
    ::testing::Values(
        HeaderCase{"AllFive", kAllHeaders, "Ann <ann@x.example>", "bob@y.example", "Hello",
                   "<bounce@x.example>", "~2003/05/12 12:33:20"},
        HeaderCase{"CapitalPrefix", CrLf({"FROM: ann@x.example", ""}), "ann@x.example"},
        HeaderCase{"PrefixWithoutBlankAfterColon", CrLf({"FROM:ann@x.example", "To:bob", ""})},
        HeaderCase{"EmptySubjectThenText", CrLf({"Subject: ", "Subject: Hello", ""}), "", "",
                   "Hello"},
        HeaderCase{"LaterEmptySubjectKeepsText", CrLf({"Subject: Hello", "Subject: ", ""}), "",
                   "", "Hello"},
        HeaderCase{"SecondToWins", CrLf({"To: first", "To: second", ""}), "", "second"},
        HeaderCase{"FromInBodyIgnored", CrLf({"From: head", "", "From: body", "To: body"}),
                   "head"},
        HeaderCase{"FoldedSubjectGivesFirstLine",
                   CrLf({"Subject: first part", " second part", "\tthird part", ""}), "", "",
                   "first part"},
        HeaderCase{"NoDateIsZeroDate", CrLf({"From: a", ""}), "a"},
        HeaderCase{"DateNotADate", CrLf({"Date: next Tuesday", ""}), "", "", "", "", kBadDate},
        HeaderCase{"DateWithOffset", CrLf({"Date: Mon, 12 May 2003 14:33:20 +0200", ""}), "", "",
                   "", "", "~2003/05/12 12:33:20"},
        HeaderCase{"EmptyDateKeepsEarlierDate",
                   CrLf({"Date: Mon, 12 May 2003 14:33:20 +0200", "Date: ", ""}), "", "", "", "",
                   "~2003/05/12 12:33:20"},
        HeaderCase{"LastDateWinsEvenUnparsable",
                   CrLf({"Date: Mon, 12 May 2003 14:33:20 +0200", "Date: later", ""}), "", "", "",
                   "", kBadDate},
        HeaderCase{"EmptyDataFile", ""},
        HeaderCase{"FirstLineEmpty", CrLf({"", "From: a"})},
        HeaderCase{"NoEmptyLineReadsToEnd", "To: first\r\nTo: last", "", "last"},
        // Only CR ends a line: without one the whole file is the first line.
        HeaderCase{"LfOnlyFileIsOneLine", "From: a\nTo: b\n\nFrom: c\n", "a\nTo: b\n\nFrom: c\n"},
        HeaderCase{"CrOnlyLineEnds", "From: a\rTo: b\r\rTo: c\r", "a", "b"},
        HeaderCase{"ValueKeptUntrimmed",
                   CrLf({"Subject:   =?utf-8?q?caf=C3=A9?=  ", "From: \"Ann\" <a@x>", ""}),
                   "\"Ann\" <a@x>", "", "  =?utf-8?q?caf=C3=A9?=  "},
        HeaderCase{"EightBitBytesKept", CrLf({"Subject: caf\xe9", ""}), "", "", "caf\xe9"},
        HeaderCase{"PrefixOnlyAtLineStart",
                   CrLf({"X-From: a", "Reply-To: b", "In-Reply-To: c", " To: d", ""})},
        HeaderCase{"LineShorterThanPrefix", CrLf({"To:", "Fr", "Subject:", ""})},
        HeaderCase{"OtherHeadersIgnored", CrLf({"Received: from x", "To: t", "X-Date: y", ""}),
                   "", "t"},
        HeaderCase{"ReturnPathMixedCase", CrLf({"return-PATH: <r@x>", ""}), "", "", "", "<r@x>"}),
    [](const ::testing::TestParamInfo<HeaderCase>& i) { return std::string(i.param.name); });

// ---- Control file ---------------------------------------------------------

struct ControlCase {
  const char* name;
  std::optional<std::string> control;  // nullopt: no control file
  // The expected Re; it must fit in a 16-bit signed integer.
  std::int16_t re;
  std::string qif;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class QueueJobControl : public QueueJobReaderTest,
                        public ::testing::WithParamInterface<ControlCase> {};

TEST_P(QueueJobControl, GivesReAndQifName) {
  const ControlCase& c = GetParam();
  // The data file is the same in every case, so From and Subject check that the control file's
  // contents never disturb the header fields.
  Put("AB.qdf", CrLf({"From: ann", "Subject: s", ""}));
  if (c.control) Put("AB.qcf", *c.control);
  ReadResult result = ReadResult::kDataFileUnreadable;
  const QueueJobInfo job = Read("AB.qdf", &result);
  EXPECT_EQ(result, ReadResult::kOk);
  EXPECT_EQ(job.From, "ann");
  EXPECT_EQ(job.Subject, "s");
  EXPECT_EQ(job.Re, c.re);
  EXPECT_EQ(job.QifName, c.qif);
}

INSTANTIATE_TEST_SUITE_P(
    Line1, QueueJobControl,
    ::testing::Values(
        ControlCase{"Missing", std::nullopt, 0, ""},
        ControlCase{"EmptyFile", "", 0, ""},
        ControlCase{"FiveThenBlank", CrLf({Line1("5 rest")}), 5, ""},
        ControlCase{"NoBlankAfterPosition20", CrLf({Line1("5")}), 0, ""},
        ControlCase{"Shorter", CrLf({"short 5 "}), 0, ""},
        ControlCase{"Exactly19", CrLf({std::string(19, 'x')}), 0, ""},
        ControlCase{"BlankAt20", CrLf({Line1(" 5 ")}), 0, ""},
        ControlCase{"BlankOnlyBefore20", CrLf({std::string(18, 'x') + " 5"}), 0, ""},
        ControlCase{"Negative", CrLf({Line1("-3 ")}), -3, ""},
        ControlCase{"PlusSign", CrLf({Line1("+5 ")}), 5, ""},
        ControlCase{"SignAlone", CrLf({Line1("- ")}), 0, ""},
        ControlCase{"TooLarge", CrLf({Line1("99999 ")}), 0, ""},
        ControlCase{"Largest", CrLf({Line1("32767 ")}), 32767, ""},
        ControlCase{"JustAbove", CrLf({Line1("32768 ")}), 0, ""},
        ControlCase{"Smallest", CrLf({Line1("-32768 ")}), -32768, ""},
        ControlCase{"JustBelow", CrLf({Line1("-32769 ")}), 0, ""},
        ControlCase{"HugeDigits", CrLf({Line1("99999999999999999999999 ")}), 0, ""},
        ControlCase{"TrailingLetter", CrLf({Line1("5x ")}), 0, ""},
        ControlCase{"TabBeforeDigit", CrLf({Line1("\t5 ")}), 0, ""},
        ControlCase{"FirstBlankEndsNumber", CrLf({Line1("12 34 ")}), 12, ""},
        ControlCase{"Positions1To19Ignored", CrLf({"-9 DI: 123456789012" + std::string("7 ")}), 7,
                    ""}),
    [](const ::testing::TestParamInfo<ControlCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    DiLines, QueueJobControl,
    ::testing::Values(
        ControlCase{"PlaceholderThenName",
                    CrLf({Line1("1 "), "DI: --------.---", "DI: ABCDEFGH.QIF"}), 1,
                    "ABCDEFGH.QIF"},
        ControlCase{"PlaceholderOnly", CrLf({Line1("1 "), "DI: --------.---"}), 1, ""},
        ControlCase{"PlaceholderWithMore", CrLf({Line1("1 "), "DI: --------.---x", "DI: N"}), 1,
                    "N"},
        ControlCase{"LowerCasePrefix", CrLf({Line1("1 "), "di: ABCDEFGH.QIF"}), 1, ""},
        ControlCase{"NoBlankAfterColon", CrLf({Line1("1 "), "DI:ABCDEFGH.QIF"}), 1, ""},
        ControlCase{"IndentedPrefix", CrLf({Line1("1 "), " DI: ABCDEFGH.QIF"}), 1, ""},
        ControlCase{"PrefixAloneEndsSearch", CrLf({Line1("1 "), "DI: ", "DI: ABCDEFGH.QIF"}), 1,
                    ""},
        ControlCase{"ShortName", CrLf({Line1("1 "), "DI: AB.QIF"}), 1, "AB.QIF"},
        ControlCase{"LongLineGivesTwelve", CrLf({Line1("1 "), "DI: ABCDEFGH.QIF trailing"}), 1,
                    "ABCDEFGH.QIF"},
        ControlCase{"FirstNameWins", CrLf({Line1("1 "), "DI: FIRST000.QIF", "DI: SECOND00.QIF"}),
                    1, "FIRST000.QIF"},
        ControlCase{"LineOneIsNeverDi", CrLf({"DI: LINEONE0.QIF"}), 0, ""},
        ControlCase{"LineOneDiThenReal", CrLf({"DI: LINEONE0.QIF", "DI: REAL0000.QIF"}), 0,
                    "REAL0000.QIF"},
        ControlCase{"EmptyLineDoesNotStop", CrLf({Line1("2 "), "", "XX", "DI: AFTER000.QIF"}), 2,
                    "AFTER000.QIF"},
        ControlCase{"LastLineWithoutCr", CrLf({Line1("3 ")}) + "DI: NOCR0000.QIF", 3,
                    "NOCR0000.QIF"}),
    [](const ::testing::TestParamInfo<ControlCase>& i) { return std::string(i.param.name); });

// The one "DI: " rule both the reader and Magic3 use: no name at all differs
// from an empty one, which ends the reader's search.
TEST(QifNameOfLine, NameEmptyNameOrNone) {
  using sorvane::queue::QifNameOfLine;
  // nullopt means the line names no QIF at all, so a search goes on; "" means the bare prefix,
  // which stops it.
  const std::pair<const char*, std::optional<std::string_view>> cases[] = {
      {"DI: ABCDEFGH.QIF", "ABCDEFGH.QIF"},
      {"DI: ABCDEFGH.QIF trailing", "ABCDEFGH.QIF"},
      {"DI: AB.QIF", "AB.QIF"},
      {"DI: ", ""},
      {"DI: --------.---", std::nullopt},
      {"DI: --------.---x", std::nullopt},
      {"di: ABCDEFGH.QIF", std::nullopt},
      {"DI:", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [line, name] : cases) EXPECT_EQ(QifNameOfLine(line), name) << line;
}

// ---- Files that are not there or not plain -------------------------------

QueueJobInfo DirtyRecord(const std::string& path) {
  // Every field is set to a non-default value, so any field the reader fails to reset shows up in
  // ExpectOnlyPath.
  QueueJobInfo job;
  job.Path = path;
  job.Size = 99;
  job.From = job.To = job.Subject = job.ReturnPath = job.QifName = "old";
  job.Date = sorvane::mailtext::DateTime{12345};
  job.Re = 9;
  return job;
}

// All fields except Path must be back at their defaults, with the date at zero seconds.
void ExpectOnlyPath(const QueueJobInfo& job, const std::string& path) {
  EXPECT_EQ(job.Path, path);
  EXPECT_EQ(job.Size, 0u);
  EXPECT_EQ(job.From + job.To + job.Subject + job.ReturnPath + job.QifName, "");
  EXPECT_EQ(job.Date.seconds, 0);
  EXPECT_EQ(job.Re, 0);
}

// An empty path is not an error: the record is reset and the result is kOk.
TEST_F(QueueJobReaderTest, EmptyPathResetsTheRecord) {
  QueueJobInfo job = DirtyRecord("");
  EXPECT_EQ(ReadQueueJob(job, RealFileServices()), ReadResult::kOk);
  ExpectOnlyPath(job, "");
}

// A missing data file is kOk, not an error, and the control file beside it gives nothing; its Re 5
// and QIF name do not appear.
TEST_F(QueueJobReaderTest, MissingDataFileKeepsOnlyThePath) {
  Put("AB.qcf", CrLf({Line1("5 "), "DI: ABCDEFGH.QIF"}));
  QueueJobInfo job = DirtyRecord(JobPath("AB.qdf"));
  EXPECT_EQ(ReadQueueJob(job, RealFileServices()), ReadResult::kOk);
  ExpectOnlyPath(job, JobPath("AB.qdf"));
}

// A name starting with a dot counts as absent even though the file exists, and its control file is
// not used either.
TEST_F(QueueJobReaderTest, HiddenDataFileCountsAsAbsent) {
  Put(".X.QDF", CrLf({"From: hidden", ""}));
  Put(".X.QCF", CrLf({Line1("5 "), "DI: ABCDEFGH.QIF"}));
  QueueJobInfo job = DirtyRecord(JobPath(".X.QDF"));
  EXPECT_EQ(ReadQueueJob(job, RealFileServices()), ReadResult::kOk);
  ExpectOnlyPath(job, JobPath(".X.QDF"));
}

// A folder with a data file's name counts as no data file: kOk with only the path kept.
TEST_F(QueueJobReaderTest, DataFolderIsNotADataFile) {
  drive_.MakeDir("Queue/DIR.qdf");
  QueueJobInfo job = DirtyRecord(JobPath("DIR.qdf"));
  EXPECT_EQ(ReadQueueJob(job, RealFileServices()), ReadResult::kOk);
  ExpectOnlyPath(job, JobPath("DIR.qdf"));
}

// The control path ends in ".qcf" whatever the case on disk; the share
// ignores case, so an upper-case ".QCF" is found.
TEST_F(QueueJobReaderTest, UpperCaseNamesFindTheControlFile) {
  Put("AB.QDF", CrLf({"To: t", ""}));
  Put("AB.QCF", CrLf({Line1("4 "), "DI: ABCDEFGH.QIF"}));
  // The control path derived from "AB.QDF" is "AB.qcf"; the Re of 4 proves the file written as
  // "AB.QCF" was read.
  const QueueJobInfo job = Read("AB.QDF");
  EXPECT_EQ(job.To, "t");
  EXPECT_EQ(job.Re, 4);
  EXPECT_EQ(job.QifName, "ABCDEFGH.QIF");
}

TEST_F(QueueJobReaderTest, DefaultFileServicesAreTheRealOnes) {
  Put("AB.qdf", kAllHeaders);
  Put("AB.qcf", CrLf({Line1("6 "), "DI: ABCDEFGH.QIF"}));
  QueueJobInfo job;
  job.Path = JobPath("AB.qdf");
  // The one-argument call reads through the real file services just as the two-argument calls do.
  EXPECT_EQ(ReadQueueJob(job), ReadResult::kOk);
  EXPECT_EQ(job.Subject, "Hello");
  EXPECT_EQ(job.Re, 6);
  EXPECT_EQ(job.QifName, "ABCDEFGH.QIF");
}

// The size is the file's length on disk, also past 4 GiB; reading stops at
// the empty line, so the sparse body is never read.
TEST_F(QueueJobReaderTest, SizeBeyondFourGiBIsExact) {
  const std::string head = CrLf({"Subject: big", ""});
  Put("BIG.qdf", head);
  // 5 × 2^30 + 7 = 5368709127 bytes, which is too large for 32 bits, so a truncated size would
  // show.
  const std::uint64_t length = (5ULL << 30) + 7;
  const int fd = ::open(drive_.Native("Queue/BIG.qdf").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // Extends the file past the header with a sparse tail of zero bytes; the empty line before it
  // ends the read.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(length)), 0);
  ::close(fd);
  const QueueJobInfo job = Read("BIG.qdf");
  EXPECT_EQ(job.Size, length);
  EXPECT_EQ(job.Subject, "big");
}

struct ControlPathCase {
  const char* data;
  const char* control;
};

class ControlPath : public ::testing::TestWithParam<ControlPathCase> {};

TEST_P(ControlPath, ReplacesTheLastFourCharacters) {
  EXPECT_EQ(ControlPathOf(GetParam().data), GetParam().control);
}

// The last four characters of the path are replaced by ".qcf" whatever they are: "abcdef" gives
// "ab.qcf". A path of four or fewer characters, or an empty one, gives just ".qcf".
INSTANTIATE_TEST_SUITE_P(Paths, ControlPath,
                         ::testing::Values(ControlPathCase{"P:\\Q\\AB.QDF", "P:\\Q\\AB.qcf"},
                                           ControlPathCase{"P:\\Q\\ab.qdf", "P:\\Q\\ab.qcf"},
                                           ControlPathCase{"P:\\Q\\abcdef", "P:\\Q\\ab.qcf"},
                                           ControlPathCase{"abcd", ".qcf"},
                                           ControlPathCase{"abc", ".qcf"},
                                           ControlPathCase{"", ".qcf"}));

struct HeaderValueCase {
  const char* line;
  const char* prefix;
  const char* value;
};

class HeaderValue : public ::testing::TestWithParam<HeaderValueCase> {};

TEST_P(HeaderValue, IsTheRestAfterAPrefixIgnoringCase) {
  EXPECT_EQ(GetHeaderValue(GetParam().line, GetParam().prefix), GetParam().value);
}

// The prefix is matched in any case and only at the start of the line. The rest of the line comes
// back untrimmed. A line that is shorter than the prefix or lacks its blank ("From:", "From:x")
// gives "".
INSTANTIATE_TEST_SUITE_P(Lines, HeaderValue,
                         ::testing::Values(HeaderValueCase{"From: a b ", "From: ", "a b "},
                                           HeaderValueCase{"fROM: x", "From: ", "x"},
                                           HeaderValueCase{"From: ", "From: ", ""},
                                           HeaderValueCase{"From:", "From: ", ""},
                                           HeaderValueCase{"From:x", "From: ", ""},
                                           HeaderValueCase{"XFrom: x", "From: ", ""},
                                           HeaderValueCase{"", "To: ", ""}));

// ---- One record for many jobs, special files -------------------------------

// A scan reuses one record: nothing of one job shows in the next.
TEST_F(QueueJobReaderTest, ReusedRecordCarriesNothingOver) {
  Put("AB.qdf", kAllHeaders);
  Put("AB.qcf", CrLf({Line1("5 "), "DI: ABCDEFGH.QIF"}));
  // CD has only an unknown header and no control file, so every field AB filled must be cleared,
  // not kept.
  Put("CD.qdf", CrLf({"X-Other: y", ""}));
  QueueJobInfo job;
  job.Path = JobPath("AB.qdf");
  ASSERT_EQ(ReadQueueJob(job, RealFileServices()), ReadResult::kOk);
  ASSERT_EQ(job.QifName, "ABCDEFGH.QIF");
  job.Path = JobPath("CD.qdf");
  EXPECT_EQ(ReadQueueJob(job, RealFileServices()), ReadResult::kOk);
  // Size is CD's own length, not AB's.
  EXPECT_EQ(job.Size, CrLf({"X-Other: y", ""}).size());
  EXPECT_EQ(job.From + job.To + job.Subject + job.ReturnPath + job.QifName, "");
  EXPECT_EQ(FormatQueueDate(job.Date), kZeroDate);
  EXPECT_EQ(job.Re, 0);
}

// A control "file" that is a folder, a pipe or an endless device gives no
// Re and no QIF name, and the read ends.
TEST_F(QueueJobReaderTest, ControlFileThatIsNoPlainFileIsSkipped) {
  Put("A.QDF", CrLf({"Subject: folder", ""}));
  // A folder in place of the control file.
  drive_.MakeDir("Queue/A.QCF");
  Put("B.QDF", CrLf({"Subject: pipe", ""}));
  // A named pipe; a blocking open for reading would wait for a writer, so the test would hang if
  // the reader waited on it.
  ASSERT_EQ(::mkfifo(drive_.Native("Queue/B.QCF").c_str(), 0600), 0);
  Put("C.QDF", CrLf({"Subject: zero", ""}));
  // A link to an endless source of zero bytes with no CR, so a reader that read it to the end
  // would never finish.
  ASSERT_EQ(::symlink("/dev/zero", drive_.Native("Queue/C.QCF").c_str()), 0);
  for (const char* name : {"A.QDF", "B.QDF", "C.QDF"}) {
    ReadResult result = ReadResult::kDataFileUnreadable;
    const QueueJobInfo job = Read(name, &result);
    EXPECT_EQ(result, ReadResult::kOk) << name;
    // The data file's header is still read in each case; only the control part is dropped.
    EXPECT_NE(job.Subject, "") << name;
    EXPECT_EQ(job.Re, 0) << name;
    EXPECT_EQ(job.QifName, "") << name;
  }
}

// A data "file" that exists but is no plain file cannot be read: reported,
// never waited on.
TEST_F(QueueJobReaderTest, DataFileThatIsNoPlainFileIsUnreadable) {
  drive_.MakeDir("Queue");
  ASSERT_EQ(::mkfifo(drive_.Native("Queue/P.QDF").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", drive_.Native("Queue/Z.QDF").c_str()), 0);
  for (const char* name : {"P.QDF", "Z.QDF"}) {
    // Preset to the opposite of the expected value, so the check proves Read reported the failure.
    ReadResult result = ReadResult::kOk;
    const QueueJobInfo job = Read(name, &result);
    EXPECT_EQ(result, ReadResult::kDataFileUnreadable) << name;
    EXPECT_EQ(job.Subject, "") << name;
  }
}

// A queue in capitals read job after job, forwards and backwards: every
// control file is found, and a control name that exists exactly as derived
// (".qcf") wins over one in capitals.
TEST_F(QueueJobReaderTest, CapitalsQueueReadInAnyOrder) {
  const int kJobs = 40;
  for (int i = 0; i < kJobs; ++i) {
    // Stems J100 to J139 with upper-case ".QDF"/".QCF" names, and each control file holds its
    // index as Re.
    const std::string stem = "J" + std::to_string(100 + i);
    Put(stem + ".QDF", CrLf({"Subject: " + stem, ""}));
    Put(stem + ".QCF", CrLf({Line1(std::to_string(i) + " ")}));
  }
  // J120 also gets the exact derived name "J120.qcf" with Re 999; the expectation for i == 20
  // checks that this file is chosen over "J120.QCF".
  Put("J120.qcf", CrLf({Line1("999 ")}));
  for (const bool backwards : {false, true}) {
    for (int k = 0; k < kJobs; ++k) {
      // The second pass reads the jobs in reverse, so a result that depended on the order of
      // earlier reads would differ from the first pass.
      const int i = backwards ? kJobs - 1 - k : k;
      const std::string stem = "J" + std::to_string(100 + i);
      const QueueJobInfo job = Read(stem + ".QDF");
      EXPECT_EQ(job.Subject, stem);
      EXPECT_EQ(job.Re, i == 20 ? 999 : i) << stem;
    }
  }
}

// ---- Injected faults -------------------------------------------------------

// Real files, except that chosen paths cannot be opened or fail after a
// number of lines. Counts the readers alive to check one open file at most.
class FaultyFiles : public sorvane::platform::ForwardingFileServices {
 public:
  FaultyFiles() : ForwardingFileServices(RealFileServices()) {}
  bool ReadsOnSeveralThreads() override { return false; }  // records on one thread

  std::string failOpen;                      // found, but cannot be opened
  int openError = 0;                         // the system's code of that failure
  int readError = 0;                         // the system's code of a failed read
  // A path absent from the map reads with no limit; a value of 0 fails on the very first line.
  std::map<std::string, int> failAfterLines;  // path -> lines before kError
  std::vector<std::string> opened;
  // Line readers currently alive, and the highest count seen; both are kept up to date by Reader's
  // constructor and destructor.
  int live = 0;
  int maxLive = 0;

  OpenedFile OpenForReading(const std::string& p, ReadCheck check,
                            sorvane::platform::ReadScratch* scratch) override {
    opened.push_back(p);
    // The real open happens first, so a missing or non-plain file is reported as the real services
    // report it.
    OpenedFile f = ForwardingFileServices::OpenForReading(p, check, scratch);
    // With no reader there is nothing to fail or to wrap, so failOpen only applies to files that
    // really opened.
    if (!f.reader) return f;
    if (p == failOpen) {
      // The real reader is dropped before any wrapper is made, so a refused open never counts in
      // live.
      f.reader.reset();
      f.state = OpenedFile::State::kUnreadable;
      f.error = openError;
      return f;
    }
    const auto it = failAfterLines.find(p);
    // Every opened reader is wrapped and counted; -1 means no line limit.
    f.reader = std::make_unique<Reader>(*this, std::move(f.reader),
                                        it == failAfterLines.end() ? -1 : it->second);
    return f;
  }

 private:

  class Reader : public LineReader {
   public:
    Reader(FaultyFiles& owner, std::unique_ptr<LineReader> real, int linesLeft)
        : owner_(owner), real_(std::move(real)), linesLeft_(linesLeft) {
      // Counts this reader and raises the peak if needed.
      owner_.maxLive = std::max(owner_.maxLive, ++owner_.live);
    }
    // Brings live back down, so a live count of 0 after a read means every reader was closed.
    ~Reader() override { --owner_.live; }
    // The injected code is reported only once the limit has been hit; before that, and with no
    // limit, there is no error.
    int Error() const override { return linesLeft_ == 0 ? owner_.readError : 0; }
    Status ReadLine(std::string& line) override {
      // Once the limit is reached, every further read fails. For example, a limit of 2 passes two
      // lines and fails the third.
      if (linesLeft_ == 0) {
        line.clear();
        return Status::kError;
      }
      // A limit of -1 is never decremented, so it never reaches 0 and never fails.
      if (linesLeft_ > 0) --linesLeft_;
      return real_->ReadLine(line);
    }

   private:
    FaultyFiles& owner_;
    std::unique_ptr<LineReader> real_;
    int linesLeft_;
  };
};

TEST_F(QueueJobReaderTest, DataFileThatCannotBeOpenedIsReported) {
  Put("AB.qdf", kAllHeaders);
  Put("AB.qcf", CrLf({Line1("5 "), "DI: ABCDEFGH.QIF"}));
  // Access time first, then modification time; the record's LastWrite must come from the second.
  const timespec times[2] = {{1700000000, 0}, {1700000123, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, drive_.Native("Queue/AB.qdf").c_str(), times, 0), 0);
  // With the system's code (the server holds the file), and without one.
  for (const int code : {EACCES, 0}) {
    FaultyFiles fs;
    fs.failOpen = JobPath("AB.qdf");
    fs.openError = code;
    QueueJobInfo job = DirtyRecord(JobPath("AB.qdf"));
    EXPECT_EQ(ReadQueueJob(job, fs), ReadResult::kDataFileUnreadable);
    // Size and the write time are still filled from the file's metadata when the open is refused.
    EXPECT_EQ(job.Size, kAllHeaders.size());
    EXPECT_TRUE(job.LastWriteKnown);
    EXPECT_EQ(job.LastWrite, 1700000123);
    EXPECT_EQ(job.ReadError, code != 0 ? sorvane::platform::SystemErrorText(code)
                                       : std::string(sorvane::queue::kReadErrorWithoutCode));
    EXPECT_FALSE(job.ReadError.empty());
    EXPECT_EQ(job.From + job.Subject + job.QifName, "");
    EXPECT_EQ(job.Re, 0);
    // After the data file fails, the control file is never opened.
    EXPECT_EQ(fs.opened, std::vector<std::string>{JobPath("AB.qdf")});
  }
}

TEST_F(QueueJobReaderTest, ReadErrorMidwayKeepsEarlierLinesClosesAndSkipsControl) {
  Put("AB.qdf", kAllHeaders);
  Put("AB.qcf", CrLf({Line1("5 "), "DI: ABCDEFGH.QIF"}));
  FaultyFiles fs;
  // Two lines (Return-Path and From) pass, then the To line fails with EIO.
  fs.failAfterLines[JobPath("AB.qdf")] = 2;  // Return-Path and From read
  fs.readError = EIO;
  QueueJobInfo job;
  job.Path = JobPath("AB.qdf");
  EXPECT_EQ(ReadQueueJob(job, fs), ReadResult::kDataFileUnreadable);
  EXPECT_EQ(job.ReadError, sorvane::platform::SystemErrorText(EIO));
  EXPECT_EQ(job.Size, kAllHeaders.size());
  EXPECT_TRUE(job.LastWriteKnown);
  EXPECT_EQ(job.ReturnPath, "<bounce@x.example>");
  EXPECT_EQ(job.From, "Ann <ann@x.example>");
  EXPECT_EQ(job.To, "");
  EXPECT_EQ(job.Re, 0);
  EXPECT_EQ(job.QifName, "");
  // The failed reader has been destroyed, so no file is left open.
  EXPECT_EQ(fs.live, 0);
  EXPECT_EQ(fs.opened, std::vector<std::string>{JobPath("AB.qdf")});
}

struct ControlFaultCase {
  const char* name;
  bool failOpen;
  // -1 means no read fault is injected for the control file.
  int linesBeforeError;
  std::int16_t re;
};

void PrintTo(const ControlFaultCase& c, std::ostream* os) { *os << c.name; }

class QueueJobControlFault : public QueueJobReaderTest,
                             public ::testing::WithParamInterface<ControlFaultCase> {};

// Any fault in the control file leaves the result kOk with no error, and the header fields are
// kept.
TEST_P(QueueJobControlFault, IsSilentAndKeepsWhatWasRead) {
  const ControlFaultCase& c = GetParam();
  Put("AB.qdf", kAllHeaders);
  Put("AB.qcf", CrLf({Line1("5 "), "DI: ABCDEFGH.QIF"}));
  FaultyFiles fs;
  if (c.failOpen) fs.failOpen = JobPath("AB.qcf");
  if (c.linesBeforeError >= 0) fs.failAfterLines[JobPath("AB.qcf")] = c.linesBeforeError;
  QueueJobInfo job;
  job.Path = JobPath("AB.qdf");
  EXPECT_EQ(ReadQueueJob(job, fs), ReadResult::kOk);
  EXPECT_EQ(job.Subject, "Hello");
  EXPECT_EQ(job.Re, c.re);
  EXPECT_EQ(job.QifName, "");
  EXPECT_EQ(fs.live, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, QueueJobControlFault,
                         ::testing::Values(ControlFaultCase{"OpenFails", true, -1, 0},
                                           ControlFaultCase{"FirstLineFails", false, 0, 0},
                                           ControlFaultCase{"SecondLineFails", false, 1, 5}),
                         [](const ::testing::TestParamInfo<ControlFaultCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(QueueJobReaderTest, AtMostOneFileIsOpenAtATime) {
  Put("AB.qdf", kAllHeaders);
  Put("AB.qcf", CrLf({Line1("5 "), "DI: ABCDEFGH.QIF"}));
  FaultyFiles fs;
  QueueJobInfo job;
  job.Path = JobPath("AB.qdf");
  EXPECT_EQ(ReadQueueJob(job, fs), ReadResult::kOk);
  EXPECT_EQ(job.QifName, "ABCDEFGH.QIF");
  EXPECT_EQ(fs.opened, (std::vector<std::string>{JobPath("AB.qdf"), JobPath("AB.qcf")}));
  // A peak of 1 shows the data file's reader was closed before the control file was opened.
  EXPECT_EQ(fs.maxLive, 1);
  EXPECT_EQ(fs.live, 0);
}

}  // namespace
