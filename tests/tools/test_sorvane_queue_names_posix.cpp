// sorvane-list --names piped into sorvane-queue --names - on Linux, where a
// data file name may hold a line break: such a name never reaches the
// other tool as lines (it would read as other names, one of them a real
// job's), and through --null it is acted on exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_fixtures.h"

namespace {

using scan_test::RunTool;

const std::string kQueue = "Q:\\Mercury\\Queue";

// `sorvane-list SELECTION --names [-0] | sorvane-queue delete --names - [-0]`
// through the shell; sorvane-list's stderr and status go into files.
scan_test::RunResult DeletePipe(const scan_test::TempDrive& drive, const std::string& null) {
  const std::string script =
      "\"$0\" --subject BAD --names " + null + " \"$2\" 2>\"$3/list.err\"; echo $? >\"$3/list.rc\"";
  const std::string pipe = "{ " + script + "; } | \"$1\" delete --names - " + null + " \"$2\"";
  return RunTool("/bin/sh", {"-c", pipe, SORVANE_LIST_BIN, SORVANE_QUEUE_BIN, kQueue, drive.Root()},
                 drive.Root());
}

class NamesPipe : public ::testing::Test {
 protected:
  NamesPipe() : drive_('Q') {
    drive_.Write("Mercury/Queue/" + kOdd, "Subject: BAD\r\n\r\nspam\r\n");
    drive_.Write("Mercury/Queue/XGOOD.QDF", "Subject: good\r\n\r\nkeep me\r\n");
    drive_.Write("Mercury/Queue/XGOOD.QCF", "JOB1 CONTROL LINE: 0 READY\r\n");
  }
  const std::string kOdd = "x\nXGOOD.QDF";
  scan_test::TempDrive drive_;
};

TEST_F(NamesPipe, ANameWithALineBreakNeverActsOnTheJobItSeemsToName) {
  const scan_test::RunResult r = DeletePipe(drive_, "");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(drive_.Read("Mercury/Queue/XGOOD.QDF"), "Subject: good\r\n\r\nkeep me\r\n");
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/XGOOD.QCF"));
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/" + kOdd));
  // The listing says what it left out, escaped, and that it is incomplete.
  const std::string err = drive_.Read("list.err");
  EXPECT_NE(err.find("x\\nXGOOD.QDF"), std::string::npos) << err;
  EXPECT_NE(err.find("--null"), std::string::npos) << err;
  EXPECT_EQ(drive_.Read("list.rc"), "1\n");
}

TEST_F(NamesPipe, ThroughNulTheOddNameIsActedOnExactly) {
  const scan_test::RunResult r = DeletePipe(drive_, "-0");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "delete\tx\\nXGOOD.QDF\tdeleted\n");
  EXPECT_FALSE(drive_.Exists("Mercury/Queue/" + kOdd));
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/XGOOD.QDF"));
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/XGOOD.QCF"));
  EXPECT_EQ(drive_.Read("list.err"), "");
  EXPECT_EQ(drive_.Read("list.rc"), "0\n");
}

}  // namespace
