// What the tools refuse rather than guess: an option's value that looks
// like an option (its own value forgotten), and for sorvane-queue an empty
// value, which would select every job. Each refusal is a usage error that
// touches nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "queue_files.h"
#include "scan_fixtures.h"
#include "tools/tool_args.h"

namespace {

using scan_test::RunTool;
using support::QueueDrive;

// The programs come from build-time macros, and kQueue is the queue folder that QueueDrive lays
// out; QueueRefusals::Queue appends it as the last argument of every run.
const std::string kQueueBin = SORVANE_QUEUE_BIN;
const std::string kListBin = SORVANE_LIST_BIN;
const std::string kQueue = QueueDrive::kQueue;

// RefusedValue over `words` with sorvane-queue's own options.
std::string Refused(std::vector<std::string> words, bool refuseEmpty = false) {
  // The argv is built the way main receives it: "tool" as the program name, then pointers into the
  // by-value copy of `words`, which lives until RefusedValue returns, then a null. The count
  // passed leaves that null out.
  std::vector<char*> argv{const_cast<char*>("tool")};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  sorvane::tools::ToolOptions options;
  // These lists mirror sorvane-queue's own options: flags take no value, valued ones need one,
  // optional ones may have one. The cases below show that RefusedValue also knows the selection
  // options such as --subject, --from and --older-than, and --help, without their being listed
  // here.
  options.flags = {"--all", "--dry-run", "-0"};
  options.valued = {"--names"};
  options.optional = {"--summary"};
  // This is off by default because sorvane-list takes an empty pattern; only the empty-value test
  // turns it on.
  options.refuseEmptyValues = refuseEmpty;
  return sorvane::tools::RefusedValue(static_cast<int>(argv.size() - 1), argv.data(), options);
}

// A known option as the next word gives "is an option", even with "=x" after its name. Any other
// word starting "--", "--" alone included, gives "looks like an option". A single-dash word such
// as "-urgent" or "-" is taken, but "-0" is refused because it is a listed flag. A valued option
// with nothing after it passes here, since the parse reports that, and after "--" nothing is an
// option.
TEST(RefusedValue, AValueThatLooksLikeAnOptionIsRefusedUnlessWrittenWithEquals) {
  const struct {
    std::vector<std::string> words;
    std::string error;  // "" for taken
  } cases[] = {
      {{"--not-subject", "--dry-run"},
       "--not-subject: \"--dry-run\" is an option, not a value; write "
       "--not-subject=--dry-run if you mean it as one"},
      {{"--to", "--all"}, "--to: \"--all\" is an option, not a value; write --to=--all if you "
                          "mean it as one"},
      // A selection option, a tool's valued or optional one, --help: all known.
      {{"--subject", "--from"}, "--subject: \"--from\" is an option, not a value; write "
                                "--subject=--from if you mean it as one"},
      {{"--older-than", "--summary"}, "--older-than: \"--summary\" is an option, not a value; "
                                      "write --older-than=--summary if you mean it as one"},
      {{"--names", "--help"}, "--names: \"--help\" is an option, not a value; write "
                              "--names=--help if you mean it as one"},
      {{"--from", "-0"}, "--from: \"-0\" is an option, not a value; write --from=-0 if you "
                         "mean it as one"},
      // A misspelt option, "--" itself, a value after "=": likely slips too.
      {{"--subject", "--dry-rn"}, "--subject: \"--dry-rn\" looks like an option, not a value; "
                                  "write --subject=--dry-rn if you mean it as one"},
      {{"--subject", "--"}, "--subject: \"--\" looks like an option, not a value; write "
                            "--subject=-- if you mean it as one"},
      {{"--subject", "--dry-run=x"}, "--subject: \"--dry-run=x\" is an option, not a value; "
                                     "write --subject=--dry-run=x if you mean it as one"},
      // Taken: written with "=", a single dash, a value consumed before.
      {{"--not-subject=--dry-run", "--all"}, ""},
      {{"--subject", "-urgent", "--dry-run"}, ""},
      {{"--names", "-"}, ""},
      {{"--subject", "a", "--from", "b"}, ""},
      {{"--subject", "--subject", "--all"}, "--subject: \"--subject\" is an option, not a "
                                            "value; write --subject=--subject if you mean it "
                                            "as one"},
      {{"--subject=x", "--subject"}, ""},        // no value: the parse says so
      {{"--all", "--dry-run", "--summary", "--x"}, ""},  // nothing takes a value
      {{"--", "--subject", "--all"}, ""},        // after "--": no options
  };
  // Several cases share a first word, so the trace names the last word too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front() + " " + c.words.back());
    EXPECT_EQ(Refused(c.words), c.error);
  }
}

// Each case runs twice: with refusal on, the expected text is the option's name followed by the
// shared message; with refusal off, every case is taken. Both a following "" and a trailing "="
// count as empty, and a later option is checked too ("--from="). A single space is not empty, and
// "" after "--" is not a value at all.
TEST(RefusedValue, AnEmptyValueOnlyWhenTheToolRefusesThem) {
  // This suffix follows the option's name in every empty-value refusal; only its name differs from
  // case to case.
  const std::string empty =
      ": the value is empty (a shell variable left unset?); only --all takes every job";
  const struct {
    std::vector<std::string> words;
    std::string named;  // "" for taken
  } cases[] = {
      {{"--subject", ""}, "--subject"},
      {{"--subject="}, "--subject"},
      {{"--not-to-address", "", "--all"}, "--not-to-address"},
      {{"--names="}, "--names"},
      {{"--larger-than", ""}, "--larger-than"},
      {{"--subject", "x", "--from="}, "--from"},
      {{"--subject", " "}, ""},
      {{"--", ""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    EXPECT_EQ(Refused(c.words, true), c.named.empty() ? "" : c.named + empty);
    // With refusal off, the same command lines all pass, so emptiness alone causes the refusal.
    EXPECT_EQ(Refused(c.words, false), "");
  }
}

// A fresh drive for each test holds two ready jobs. A's subject is "--urgent", so a pattern that
// looks like an option can still select a real job. B's subject is plain.
class QueueRefusals : public ::testing::Test {
 protected:
  QueueRefusals() {
    drive_.Write("Mercury/Queue/A.QDF", "From: a@x.example\r\nTo: t@y.example\r\n"
                                        "Subject: --urgent\r\n\r\nbody\r\n");
    drive_.Write("Mercury/Queue/A.QCF", "JOB1 CONTROL LINE: 0 READY\r\n");
    drive_.Write("Mercury/Queue/B.QDF", "From: b@x.example\r\nSubject: plain\r\n\r\nbody\r\n");
    drive_.Write("Mercury/Queue/B.QCF", "JOB1 CONTROL LINE: 0 READY\r\n");
  }
  scan_test::RunResult Queue(std::vector<std::string> args) {
    args.push_back(kQueue);
    return RunTool(kQueueBin, args, drive_.Root());
  }

  QueueDrive drive_;
};

// The refused command lines would have acted on every job for real.
TEST_F(QueueRefusals, AForgottenOrEmptyValueIsAUsageErrorThatTouchesNothing) {
  // Each case, if taken, would swallow the next word as the pattern, e.g. "--dry-run", and so act
  // on every job for real. Option-like values and empty values are both covered.
  const struct {
    std::vector<std::string> args;
    std::string said;  // in the message
  } cases[] = {
      {{"delete", "--not-subject", "--dry-run"}, "write --not-subject=--dry-run"},
      {{"hold", "--to", "--dry-run"}, "write --to=--dry-run"},
      {{"delete", "--dry-run", "--subject", "--all"}, "write --subject=--all"},
      {{"error", "--from", "--dry-ru"}, "\"--dry-ru\" looks like an option"},
      {{"delete", "--names", "--dry-run"}, "write --names=--dry-run"},
      {{"delete", "--subject", ""}, "--subject: the value is empty"},
      {{"delete", "--subject="}, "--subject: the value is empty"},
      {{"hold", "--from-address", ""}, "--from-address: the value is empty"},
      {{"release", "--not-subject", "", "--dry-run"}, "--not-subject: the value is empty"},
      {{"delete", "--names", ""}, "--names: the value is empty"},
  };
  // The tree is snapshotted once and compared after every refusal: no job may be moved, deleted or
  // held by a refused command line.
  const std::vector<std::string> before = support::Tree(drive_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const scan_test::RunResult r = Queue(c.args);
    // Exit 2 marks a usage error, and an empty stdout shows that no job line was printed before
    // the refusal.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(support::Tree(drive_), before);
  }
}

// With "=", "--urgent" is the pattern itself. Delete selects A alone and, dry run, only reports
// it. The hold, not dry run, takes the jobs whose subject lacks "--urgent".
TEST_F(QueueRefusals, AValueWrittenWithEqualsIsTakenWhateverItHolds) {
  const scan_test::RunResult r = Queue({"delete", "--subject=--urgent", "--dry-run"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "delete\tA.QDF\twould delete\n");

  const scan_test::RunResult held = Queue({"hold", "--not-subject=--urgent"});
  EXPECT_EQ(held.exitCode, 0) << held.err;
  // B is moved into Wait under the lower-case name b.qdf, while A.QDF stays in the queue.
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/Wait/b.qdf")) << held.out;
  EXPECT_TRUE(drive_.Exists("Mercury/Queue/A.QDF")) << held.out;
}

// sorvane-list shares the rule for option-like values; an empty pattern it
// still takes, matching every job, since it only shows them.
TEST_F(QueueRefusals, SorvaneListRefusesAnOptionAsValueButTakesAnEmptyPattern) {
  // sorvane-list refuses an option word as a value the same way: exit 2, nothing printed, and the
  // "write --subject=--names" hint on stderr.
  const scan_test::RunResult refused =
      RunTool(kListBin, {"--subject", "--names", kQueue}, drive_.Root());
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("write --subject=--names"), std::string::npos) << refused.err;

  // In --check mode, "--crit-age" read as --warn-age's value is refused in the plugin's form:
  // UNKNOWN with exit 3, and the message on stdout behind the "SORVANE UNKNOWN - " prefix.
  const scan_test::RunResult check =
      RunTool(kListBin, {"--check", "--warn-age", "--crit-age", "1h", kQueue}, drive_.Root());
  EXPECT_EQ(check.exitCode, 3);  // UNKNOWN, as every usage error of a plugin
  EXPECT_EQ(check.out.rfind("SORVANE UNKNOWN - --warn-age: ", 0), 0u) << check.out;
  EXPECT_NE(check.out.find("is an option"), std::string::npos) << check.out;

  // The empty pattern matches every job, so both names follow the #folder line.
  const scan_test::RunResult empty =
      RunTool(kListBin, {"--subject", "", "--names", kQueue}, drive_.Root());
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(empty.out, "#folder\t" + kQueue + "\nA.QDF\nB.QDF\n");
}

}  // namespace
