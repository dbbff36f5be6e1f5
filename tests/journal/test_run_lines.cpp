// A run's lines built around its fields escaped once: each is the line
// JournalLine makes of the same entry, byte for byte, and sealed as
// SealedJournalLine seals it, whatever bytes the fields hold and however
// the job and its files change from line to line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/journal_line.h"
#include "journal/keyed_hash.h"

namespace {

namespace q = sorvane::journal;

q::JournalEntry RunOf(const std::string& odd) {
  q::JournalEntry e;
  e.run = "20261213T155201Z-1a2b3c4d";
  e.user = "ann" + odd;
  e.machine = "MAIL1";
  e.program = "sorvane-queue";
  e.action = "hold";
  e.folder = "P:\\Mercury\\Queue" + odd;
  return e;
}

// One line of the run: its job, files, outcome and undoes.
struct Step {
  std::string job;
  std::vector<q::JournalFile> files;
  std::string outcome, undoes;
};

TEST(RunLines, EveryLineIsTheEntrysLineSealedTheSameWay) {
  const std::string odds[] = {"",
                              "\"quoted\" \\back\\",
                              std::string("\x01\t\r\n\x1f\x7f\0", 7),
                              "caf\xC3\xA9 \xF0\x9F\x98\x80",
                              "\x80\xFF\xC0\xAF\xED\xA0\x80 cut \xE2\x82"};
  const std::string key = "key-of-ann";
  const q::HmacSha256Key sealer(key);
  for (const std::string& odd : odds) {
    SCOPED_TRACE(testing::PrintToString(odd));
    const q::JournalFile data{"data", "P:\\Q\\AB.QDF" + odd, "P:\\Q\\Wait\\ab.qdf", 12, 1797170000};
    q::JournalFile moved = data;
    moved.to = "P:\\Q\\Wait\\~colx1y2.qdf" + odd;
    const q::JournalFile control{"control", "P:\\Q\\AB.QCF", "", -1, -1};
    const Step steps[] = {
        {"AB.QDF" + odd, {data}, "started", ""},
        {"AB.QDF" + odd, {data}, "done", ""},           // the same job and files
        {"AB.QDF" + odd, {moved}, "started", ""},       // another target
        {"CD.QDF", {moved}, "failed: " + odd, odd},     // another job, the same files
        {"CD.QDF", {data, control}, "done", ""},        // one file more
        {"CD.QDF", {}, "gone", ""},                     // none
    };
    q::RunLines lines(RunOf(odd));
    std::string built;
    for (const Step& step : steps) {
      q::JournalEntry entry = RunOf(odd);
      entry.time = "2026-12-13T15:52:01.123Z";
      entry.job = step.job;
      entry.files = step.files;
      entry.outcome = step.outcome;
      entry.undoes = step.undoes;
      lines.Build(entry.time, step.job, step.files, step.outcome, step.undoes, built);
      std::string line = q::JournalLine(entry);
      EXPECT_EQ(built + "\r\n", line) << step.job << " " << step.outcome;
      std::string sealed = built;
      q::SealAndEnd(sealed, &sealer);
      EXPECT_EQ(sealed, q::SealedJournalLine(entry, key)) << step.job << " " << step.outcome;
      std::string unsealed = built;
      q::SealAndEnd(unsealed, nullptr);
      EXPECT_EQ(unsealed, line);
    }
  }
}

}  // namespace
