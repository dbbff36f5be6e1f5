// The seal on a journal line: proven under the key that made it, forged
// under any other or after any change, absent on lines written before it;
// and what the reader makes of a torn last line.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_services.h"
#include "journal/journal.h"
#include "journal/journal_line.h"
#include "temp_drive.h"

namespace {

namespace q = sorvane::journal;
using Seal = q::JournalEntry::Seal;

q::JournalEntry Sample() {
  q::JournalEntry e;
  e.time = "2026-12-13T15:52:01.123Z";
  e.run = "20261213T155201Z-1a2b3c4d";
  e.user = "ann";
  e.machine = "MAIL1";
  e.program = "sorvane-queue";
  e.action = "hold";
  e.folder = "P:\\Mercury\\Queue";
  e.job = "AB12.QDF";
  e.files = {{"data", "P:\\Mercury\\Queue\\AB12.QDF", "P:\\Mercury\\Queue\\Wait\\ab12.qdf", 12,
              1797170000}};
  e.outcome = "done";
  return e;
}

std::string Body(const std::string& line) { return line.substr(0, line.size() - 2); }

Seal SealOfLine(const std::string& body, const std::string& key) {
  q::JournalEntry e;
  EXPECT_TRUE(q::ParseJournalLine(body, e)) << body;
  return q::SealOf(body, e, key);
}

TEST(JournalSeal, ProvenOnlyUnderItsKeyAndUnchanged) {
  const std::string sealed = Body(q::SealedJournalLine(Sample(), "key-of-ann"));
  // The seal is the last key: ,"mac":" 64 digits "}
  ASSERT_GT(sealed.size(), 74u);
  EXPECT_EQ(sealed.substr(sealed.size() - 74, 8), ",\"mac\":\"") << sealed;
  EXPECT_EQ(SealOfLine(sealed, "key-of-ann"), Seal::kProven);
  EXPECT_EQ(SealOfLine(sealed, "key-of-mallory"), Seal::kForged);
  // The same line with one field changed, the seal kept.
  std::string changed = sealed;
  changed.replace(changed.find("Wait\\\\ab12"), 4, "Errs");
  EXPECT_EQ(SealOfLine(changed, "key-of-ann"), Seal::kForged);
  // The seal moved before another key.
  std::string moved = sealed;
  const std::size_t mac = moved.find(",\"mac\"");
  moved = moved.substr(0, mac) + ",\"extra\":1" + moved.substr(mac);
  EXPECT_EQ(SealOfLine(moved, "key-of-ann"), Seal::kForged);
}

TEST(JournalSeal, OldLinesStillReadUnsealed) {
  const std::string old = Body(q::JournalLine(Sample()));
  q::JournalEntry e;
  ASSERT_TRUE(q::ParseJournalLine(old, e));
  EXPECT_EQ(e, Sample());
  EXPECT_EQ(q::SealOf(old, e, "key-of-ann"), Seal::kNone);
  // And a sealed line reads back as the entry with its seal text.
  q::JournalEntry back;
  ASSERT_TRUE(q::ParseJournalLine(Body(q::SealedJournalLine(Sample(), "k")), back));
  back.mac.clear();
  EXPECT_EQ(back, Sample());
}

TEST(ReadJournal, ProvesSealsWithTheKeyGiven) {
  support::TempDrive drive('T');
  q::JournalEntry other = Sample();
  other.job = "CD.QDF";
  drive.Write("j/M-2026-12-13.jsonl", q::SealedJournalLine(Sample(), "k") +
                                          q::SealedJournalLine(other, "x") + q::JournalLine(other));
  const q::JournalRead read =
      q::ReadJournal("T:\\j", {}, sorvane::platform::RealFileServices(), "k");
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(read.entries[0].seal, Seal::kProven);
  EXPECT_EQ(read.entries[1].seal, Seal::kForged);
  EXPECT_EQ(read.entries[2].seal, Seal::kNone);
}

// A torn last line is a note of its own; a torn line inside the file, and
// a path with "..", are skipped lines.
TEST(ReadJournal, TellsATornLastLineApartAndRefusesDotDotPaths) {
  support::TempDrive drive('T');
  const std::string whole = q::JournalLine(Sample());
  q::JournalEntry up = Sample();
  up.files[0].to = "P:\\Mercury\\Queue\\..\\..\\etc\\x";
  drive.Write("j/A-2026-12-13.jsonl", whole + whole.substr(0, 40) + "\r\n" + q::JournalLine(up) +
                                          whole + "   \r\n" + whole.substr(0, 50));
  const q::JournalRead read = q::ReadJournal("T:\\j", {}, sorvane::platform::RealFileServices());
  EXPECT_EQ(read.entries.size(), 2u);
  ASSERT_EQ(read.skipped.size(), 3u);
  EXPECT_NE(read.skipped[0].find(":2: torn or malformed"), std::string::npos) << read.skipped[0];
  EXPECT_NE(read.skipped[1].find(":3: a path with \"..\""), std::string::npos) << read.skipped[1];
  ASSERT_EQ(read.tornTails.size(), 1u);
  EXPECT_EQ(read.tornTails[0], read.skipped[2]);
  EXPECT_NE(read.tornTails[0].find(":6: torn"), std::string::npos) << read.tornTails[0];
}

TEST(HasUnsafePath, DotDotComponentsAndNulOnly) {
  const struct {
    std::string path;
    bool unsafe;
  } cases[] = {
      {"P:\\Mercury\\Queue\\A.QDF", false}, {"P:\\Mercury\\..\\Queue", true},
      {"P:/Mercury/../Queue", true},        {"..", true},
      {"P:\\a..b\\...\\A.QDF", false},      {std::string("P:\\A\0.QDF", 9), true},
  };
  for (const auto& c : cases) {
    q::JournalEntry e = Sample();
    e.files[0].from = c.path;
    EXPECT_EQ(q::HasUnsafePath(e), c.unsafe) << c.path;
  }
}

// Lines a writer appends are padded with blanks to a page boundary where
// they would cross one; the blanks are not part of the seal, so every line
// a writer sealed reads back proven, padded or not.
TEST(ReadJournal, PaddedLinesAreProvenToo) {
  support::TempDrive drive('T');
  sorvane::journal::JournalWriter writer;
  std::string why;
  ASSERT_TRUE(writer.Open("T:\\j", "M", why)) << why;
  writer.SetKey("k");
  q::JournalEntry e = Sample();
  e.time = q::JournalTimeNow();
  constexpr int kLines = 40;  // some 10 pages of lines
  for (int i = 0; i < kLines; ++i) {
    e.job = "J" + std::to_string(i) + ".QDF";
    e.files[0].from = "P:\\Mercury\\Queue\\" + e.job + std::string(800, 'x');
    ASSERT_TRUE(writer.Write(e, why)) << why;
  }
  const q::JournalRead read =
      q::ReadJournal("T:\\j", {}, sorvane::platform::RealFileServices(), "k");
  ASSERT_EQ(read.entries.size(), static_cast<std::size_t>(kLines));
  for (const q::JournalEntry& got : read.entries) EXPECT_EQ(got.seal, Seal::kProven) << got.job;
  EXPECT_TRUE(read.skipped.empty());
}

}  // namespace
