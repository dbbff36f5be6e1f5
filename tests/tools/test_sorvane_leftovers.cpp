// sorvane-list --leftovers and sorvane-queue delete-leftovers, run as
// programs on real files: a held job deleted from Wait leaves its control
// and QIF files, the list shows them in every format, the delete removes
// them and nothing of a live job, a dry run changes nothing, and what
// keeps a file or refuses the command line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "queue_files.h"
#include "record_readers.h"
#include "scan_fixtures.h"

namespace {

using scan_test::AfterRunLine;
using scan_test::RunTool;
using support::QueueDrive;

const std::string kList = SORVANE_LIST_BIN;
const std::string kQueueBin = SORVANE_QUEUE_BIN;
const std::string kQueue = QueueDrive::kQueue;
const std::string kWait = QueueDrive::kWait;
const std::string kErrors = QueueDrive::kErrors;
const std::vector<std::string> kFields = {"kind", "folder", "file", "size", "queued", "control"};

// The queue after the window's user held jobs A and B and then deleted A
// from Wait: A's control and QIF files are left in Queue, B is a live held
// job (data file in Wait, control and QIF files in Queue). Errors holds an
// old empty data file, Queue one written just now.
class Leftovers : public ::testing::Test {
 protected:
  Leftovers() {
    for (const char* base : {"A", "B"}) {
      const std::string b = base;
      drive_.Write("Mercury/Queue/" + b + ".QDF", "From: x@example.com\r\nSubject: s\r\n\r\nbody\r\n");
      drive_.Write("Mercury/Queue/" + b + ".QCF",
                   "JOB1 CONTROL LINE: 0 READY\r\nDI: QIF0000" + b + ".QIF\r\n");
      drive_.Write("Mercury/Queue/QIF0000" + b + ".QIF", "QIF of " + b);
    }
    EXPECT_EQ(Run(kQueueBin, {"hold", "--all", kQueue}).exitCode, 0);
    EXPECT_EQ(Run(kQueueBin, {"delete", "--names", Names("a.qdf\n"), kWait}).exitCode, 0);
    drive_.Write("Mercury/Queue/Errors/E.QDF", "");
    std::filesystem::last_write_time(
        drive_.Native("Mercury/Queue/Errors/E.QDF"),
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    drive_.Write("Mercury/Queue/N.QDF", "");
  }

  scan_test::RunResult Run(const std::string& program, const std::vector<std::string>& args) {
    return RunTool(program, args, drive_.Root());
  }
  std::string Names(const std::string& text) {
    drive_.Write("names.txt", text);
    return drive_.Native("names.txt");
  }
  // The drive without the files the runs leave at its root.
  std::vector<std::string> Tree() {
    std::vector<std::string> tree = support::Tree(drive_);
    std::erase_if(tree, [](const std::string& p) { return p.rfind("Mercury/", 0) != 0; });
    return tree;
  }

  QueueDrive drive_;
};

// A record without its time: checked apart.
std::vector<std::string> WithoutTime(std::vector<std::string> record) {
  if (record.size() == kFields.size()) record.erase(record.begin() + 4);
  return record;
}

// The leftovers of the fixture, in order, as records without their times.
const std::vector<std::vector<std::string>> kListed = {
    {"control file", kQueue, "A.QCF", "46", ""},
    {"empty data file", kQueue, "N.QDF", "0", ""},
    {"QIF file", kQueue, "QIF0000A.QIF", "8", "A.QCF"},
    {"empty data file", kErrors, "E.QDF", "0", ""},
};

void ExpectQueuedIsUtc(const std::string& queued) {
  ASSERT_EQ(queued.size(), 20u) << queued;
  EXPECT_EQ(queued[10], 'T');
  EXPECT_EQ(queued.back(), 'Z');
}

TEST_F(Leftovers, TheHeldThenDeletedJobsFilesAreListedThenDeleted) {
  // Any of the three folders names the same root.
  for (const std::string& folder : {kQueue, kWait, kErrors}) {
    SCOPED_TRACE(folder);
    const scan_test::RunResult json = Run(kList, {"--leftovers", "--format", "json", folder});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.err, "");
    std::vector<std::vector<std::string>> records;
    for (const std::string& line : scan_test::Lines(json.out)) {
      const auto object = support::ReadJsonObject(line);
      ASSERT_TRUE(object) << line;
      ASSERT_EQ(object->size(), kFields.size()) << line;
      std::vector<std::string> values;
      for (std::size_t f = 0; f < kFields.size(); ++f) {
        const support::JsonMember& m = (*object)[f];
        EXPECT_EQ(m.name, kFields[f]);
        EXPECT_EQ(m.number, kFields[f] == "size") << line;
        // A control file's own record names no control file.
        EXPECT_EQ(m.null, kFields[f] == "control" && m.value.empty()) << line;
        values.push_back(m.value);
      }
      ExpectQueuedIsUtc(values[4]);
      records.push_back(WithoutTime(values));
    }
    EXPECT_EQ(records, kListed);
  }

  const scan_test::RunResult del = Run(kQueueBin, {"delete-leftovers", kQueue});
  EXPECT_EQ(del.exitCode, 0) << del.err;
  EXPECT_EQ(scan_test::Lines(del.out),
            (std::vector<std::string>{
                "delete-leftovers\t" + kQueue + "\\A.QCF\tdeleted",
                "delete-leftovers\t" + kQueue + "\\N.QDF\tkept: written less than 10 minutes ago",
                "delete-leftovers\t" + kQueue + "\\QIF0000A.QIF\tdeleted",
                "delete-leftovers\t" + kErrors + "\\E.QDF\tdeleted"}));
  EXPECT_EQ(AfterRunLine(del.err),
            "sorvane-queue: delete-leftovers: 3 done, 1 kept, 0 gone, 0 failed\n");
  // The live held job B keeps every file; only the fresh empty file is left.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"Mercury/", "Mercury/Queue/", "Mercury/Queue/B.QCF",
                                            "Mercury/Queue/Errors/", "Mercury/Queue/N.QDF",
                                            "Mercury/Queue/QIF0000B.QIF", "Mercury/Queue/Wait/",
                                            "Mercury/Queue/Wait/b.qdf"}));
  // B is still a job the tools see.
  EXPECT_EQ(Run(kList, {"--count", kWait}).out, "1\n");
  const scan_test::RunResult after = Run(kList, {"--leftovers", "--format", "tsv", kQueue});
  EXPECT_EQ(after.exitCode, 0) << after.err;
  const std::vector<std::string> lines = scan_test::Lines(after.out);
  ASSERT_EQ(lines.size(), 2u) << after.out;
  EXPECT_EQ(WithoutTime(support::Split(lines[1], '\t')), kListed[1]);
}

// csv, spreadsheet and tsv read back as the same records as json; the
// default is the grid's kind of table, with its counter line.
TEST_F(Leftovers, EveryFormatHoldsTheSameRecords) {
  const struct {
    const char* format;
    std::optional<std::vector<std::vector<std::string>>> (*read)(std::string_view);
  } formats[] = {
      {"csv", support::ReadCsv},
      {"spreadsheet", support::ReadSpreadsheetCsv},
      {"tsv",
       [](std::string_view text) -> std::optional<std::vector<std::vector<std::string>>> {
         std::vector<std::vector<std::string>> rows;
         for (const std::string& line : scan_test::Lines(std::string(text)))
           rows.push_back(support::Split(line, '\t'));
         return rows;
       }},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.format);
    const scan_test::RunResult r = Run(kList, {"--leftovers", "--format", f.format, kQueue});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = f.read(r.out);
    ASSERT_TRUE(rows) << r.out;
    ASSERT_EQ(rows->size(), kListed.size() + 1) << r.out;
    EXPECT_EQ(rows->front(), kFields);
    for (std::size_t i = 0; i < kListed.size(); ++i) {
      ExpectQueuedIsUtc((*rows)[i + 1][4]);
      EXPECT_EQ(WithoutTime((*rows)[i + 1]), kListed[i]);
    }
  }

  const scan_test::RunResult table = Run(kList, {"--leftovers", kQueue});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const std::vector<std::string> lines = scan_test::Lines(table.out);
  ASSERT_EQ(lines.size(), kListed.size() + 2) << table.out;
  EXPECT_EQ(support::Split(lines[0], '\t'), kFields);
  // Cells escaped as the grid's: a folder's "\" doubled.
  const std::vector<std::string> qif = support::Split(lines[3], '\t');
  ASSERT_EQ(qif.size(), kFields.size()) << lines[3];
  EXPECT_EQ(qif[1], "P:\\\\Mercury\\\\Queue");
  EXPECT_EQ(qif[2], "QIF0000A.QIF");
  EXPECT_EQ(qif[5], "A.QCF");
  EXPECT_EQ(lines.back(), "#\t4\t54");  // 46 + 8 bytes
}

TEST_F(Leftovers, ADryRunTellsAndTouchesNothing) {
  const std::vector<std::string> before = Tree();
  const scan_test::RunResult r = Run(kQueueBin, {"delete-leftovers", "--dry-run", kWait});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(scan_test::Lines(r.out),
            (std::vector<std::string>{
                "delete-leftovers\t" + kQueue + "\\A.QCF\twould delete",
                "delete-leftovers\t" + kQueue + "\\N.QDF\tkept: written less than 10 minutes ago",
                "delete-leftovers\t" + kQueue + "\\QIF0000A.QIF\twould delete",
                "delete-leftovers\t" + kErrors + "\\E.QDF\twould delete"}));
  EXPECT_EQ(r.err,
            "sorvane-queue: delete-leftovers (dry run): 3 done, 1 kept, 0 gone, 0 failed\n");
  EXPECT_EQ(Tree(), before);
}

// A data file under a collision name may be A's: both tools say so, and the
// delete keeps A's control and QIF files while it still deletes the old
// empty data file.
TEST_F(Leftovers, ACollisionNameKeepsControlAndQifFilesWithAWarning) {
  drive_.Write("Mercury/Queue/Wait/~colK3Z9.qdf", "From: x@example.com\r\n\r\nbody\r\n");
  const std::string collision = kWait + "\\~colK3Z9.qdf";
  const scan_test::RunResult list = Run(kList, {"--leftovers", "--format", "csv", kQueue});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.err.find("warning"), std::string::npos) << list.err;
  EXPECT_NE(list.err.find(collision), std::string::npos) << list.err;
  EXPECT_NE(list.err.find("keeps the control and QIF files"), std::string::npos) << list.err;
  EXPECT_EQ(scan_test::Lines(list.err).size(), 1u) << list.err;
  const auto rows = support::ReadCsv(list.out);
  ASSERT_TRUE(rows) << list.out;
  EXPECT_EQ(rows->size(), kListed.size() + 1);

  const scan_test::RunResult del = Run(kQueueBin, {"delete-leftovers", kQueue});
  EXPECT_EQ(del.exitCode, 0) << del.err;
  const std::string kept = "kept: a data file under a collision name may be its job's";
  EXPECT_EQ(scan_test::Lines(del.out),
            (std::vector<std::string>{
                "delete-leftovers\t" + kQueue + "\\A.QCF\t" + kept,
                "delete-leftovers\t" + kQueue + "\\N.QDF\tkept: written less than 10 minutes ago",
                "delete-leftovers\t" + kQueue + "\\QIF0000A.QIF\t" + kept,
                "delete-leftovers\t" + kErrors + "\\E.QDF\tdeleted"}));
  EXPECT_NE(del.err.find(collision), std::string::npos) << del.err;
  EXPECT_NE(del.err.find("1 done, 3 kept"), std::string::npos) << del.err;
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/A.QCF"));
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/QIF0000A.QIF"));
  EXPECT_FALSE(drive_.Exists("Mercury/Queue/Errors/E.QDF"));
}

// Wait there but no folder: held jobs cannot be seen, so no control file
// may be judged a leftover. Both tools say which folder, delete nothing and
// exit 1.
TEST_F(Leftovers, AFolderThatCannotBeListedStopsBothTools) {
  std::filesystem::remove_all(drive_.Native("Mercury/Queue/Wait"));
  drive_.Write("Mercury/Queue/Wait", "not a folder");
  const std::vector<std::string> before = Tree();
  const std::string native = drive_.Native("Mercury/Queue/Wait");
  for (const std::string& program : {kList, kQueueBin}) {
    SCOPED_TRACE(program);
    const scan_test::RunResult r =
        program == kList ? Run(kList, {"--leftovers", "--format", "json", kQueue})
                         : Run(kQueueBin, {"delete-leftovers", kQueue});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot list the queue folder " + native), std::string::npos) << r.err;
  }
  EXPECT_EQ(Tree(), before);
}

TEST_F(Leftovers, UsageErrorsActOnNothing) {
  const struct {
    const std::string* program;
    std::vector<std::string> args;
    std::string named;  // in the message
  } cases[] = {
      {&kList, {"--leftovers", "--names", kQueue}, "--names"},
      {&kList, {"--count", "--leftovers", kQueue}, "--leftovers"},
      {&kList, {"--leftovers", "--summary", kQueue}, "--summary"},
      {&kList, {"--leftovers", "--from", "x", kQueue}, "selection"},
      {&kList, {"--older-than", "1d", "--leftovers", kQueue}, "selection"},
      {&kList, {"--leftovers", "--top", "3", kQueue}, "--top"},
      {&kList, {"--leftovers", "--raw", "--format", "json", kQueue}, "--raw"},
      {&kList, {"--leftovers", "-0", kQueue}, "--null"},
      {&kList, {"--leftovers=yes", kQueue}, "--leftovers"},
      {&kList, {"--leftovers", "P:\\Mercury"}, "not a queue folder"},
      {&kQueueBin, {"delete-leftovers", "--all", kQueue}, "selection"},
      {&kQueueBin, {"delete-leftovers", "--from", "x", kQueue}, "selection"},
      {&kQueueBin, {"delete-leftovers", "--names", "-", kQueue}, "selection"},
      {&kQueueBin, {"delete-leftovers", "P:\\Mercury"}, "not a queue folder"},
      {&kQueueBin, {"delete-leftover", kQueue}, "delete-leftover"},
  };
  const std::vector<std::string> before = Tree();
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const scan_test::RunResult r = Run(*c.program, c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
  EXPECT_EQ(Tree(), before);
}

}  // namespace
