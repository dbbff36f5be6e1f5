// Names lists between the tools: what the writer puts out reads back as the
// same names and folder, a name that would split into others is never
// written as lines, and the reader tells its folder from another.
#include "batch/name_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

namespace s = sorvane::batch;
using Kind = s::NameRecord::Kind;

// Collects the records Next returns until the kEnd record, which is left out, so a written list
// comes back as its folder record followed by one record per name.
std::vector<s::NameRecord> ReadAll(const std::string& bytes, const std::string& folder,
                                   s::NameSeparator separator) {
  std::stringbuf in(bytes);
  s::NameListReader reader(in, folder, separator);
  std::vector<s::NameRecord> records;
  for (s::NameRecord r = reader.Next(); r.kind != Kind::kEnd; r = reader.Next())
    records.push_back(r);
  return records;
}

TEST(NameList, WrittenNamesReadBackExactlyInBothModes) {
  const std::string folder = "P:\\Mercury\\Queue\\Wait";
  const std::vector<std::string> names = {"A.QDF", "b c.qdf", "#x.qdf", "\xC3\xA4.QDF"};
  for (s::NameSeparator sep : {s::NameSeparator::kLine, s::NameSeparator::kNul}) {
    std::ostringstream out;
    s::NameListWriter writer(out, folder, sep);
    for (const std::string& n : names) EXPECT_TRUE(writer.Name(n)) << n;
    // The reader gets the folder in other letter case and with a trailing backslash, yet must
    // still report kSameFolder, so the match ignores case and one trailing separator.
    const std::vector<s::NameRecord> back = ReadAll(out.str(), "p:\\mercury\\QUEUE\\wait\\", sep);
    // One record more than there are names: the folder record comes first, and its text is the
    // folder as the writer had it, not as the reader was given it.
    ASSERT_EQ(back.size(), names.size() + 1);
    EXPECT_EQ(back[0].kind, Kind::kSameFolder);
    EXPECT_EQ(back[0].text, folder);
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(back[i + 1].kind, Kind::kName);
      EXPECT_EQ(back[i + 1].text, names[i]);
      // An empty refusal marks an accepted name.
      EXPECT_EQ(back[i + 1].refusal, "");
    }
  }
}

TEST(NameList, TheFolderRecordOpensTheList) {
  std::ostringstream lines, nul;
  s::NameListWriter(lines, "P:\\Mercury\\Queue", s::NameSeparator::kLine).Name("A.QDF");
  s::NameListWriter(nul, "P:\\Mercury\\Queue", s::NameSeparator::kNul).Name("A.QDF");
  EXPECT_EQ(lines.str(), "#folder\tP:\\Mercury\\Queue\nA.QDF\n");
  // The explicit length of 31 keeps the embedded NULs: 8 bytes for "#folder" and its TAB, 16 for
  // the folder, a NUL, 5 for the name and a final NUL. Without it the string would end at the
  // first NUL.
  EXPECT_EQ(nul.str(), std::string("#folder\tP:\\Mercury\\Queue\0A.QDF\0", 31));
}

TEST(NameList, ANameWithAControlCharacterIsNeverWrittenAsALine) {
  // Each name holds one control byte, LF, CR, TAB, ESC or DEL, in the middle or at the end, and
  // line mode must refuse every one of them.
  const std::string splits = "x\nXGOOD.QDF";
  for (const std::string& name :
       {splits, std::string("x\rXGOOD.QDF"), std::string("a\tb.qdf"), std::string("a\x1b.qdf"),
        std::string("a\x7f.qdf"), std::string("XGOOD.QDF\r")}) {
    SCOPED_TRACE(s::EscapedName(name));
    EXPECT_TRUE(s::HoldsControlCharacter(name));
    std::ostringstream out;
    s::NameListWriter writer(out, "P:\\Mercury\\Queue", s::NameSeparator::kLine);
    // Taken after construction, so the check below covers only what the refused Name call would
    // add.
    const std::string before = out.str();
    EXPECT_FALSE(writer.Name(name));
    EXPECT_EQ(out.str(), before);
  }
  // Through NUL it goes out whole and comes back as the one name.
  std::ostringstream out;
  s::NameListWriter writer(out, "P:\\Mercury\\Queue", s::NameSeparator::kNul);
  ASSERT_TRUE(writer.Name(splits));
  const auto back = ReadAll(out.str(), "P:\\Mercury\\Queue", s::NameSeparator::kNul);
  // Only the folder record and the one name come back, because the LF inside the name does not end
  // a record in NUL mode.
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].text, splits);
  EXPECT_EQ(back[1].refusal, "");
}

TEST(NameList, EscapedNamesShowEveryByteOnOneLine) {
  // Control bytes become backslash escapes, a backslash already in the name stays single, and
  // bytes from 0x80 up pass through unchanged; 9 is the byte count of the input.
  EXPECT_EQ(s::EscapedName("x\nXGOOD.QDF"), "x\\nXGOOD.QDF");
  EXPECT_EQ(s::EscapedName(std::string("a\\b\t\r\x01\x7f\xC3\xA4", 9)),
            "a\\b\\t\\r\\x01\\x7f\xC3\xA4");
  EXPECT_FALSE(s::HoldsControlCharacter("\xC3\xA4 x.qdf"));
}

TEST(NameList, FolderRecordsAreToldFromNames) {
  const struct {
    std::string record;
    Kind kind;
  } cases[] = {
      {"#folder\tP:\\Mercury\\Queue", Kind::kSameFolder},
      {"#folder\tp:\\MERCURY\\queue\\", Kind::kSameFolder},
      {"#folder\tP:\\Mercury\\Queue\\Wait", Kind::kForeignFolder},
      {"#folder\tQ:\\Mercury\\Queue", Kind::kForeignFolder},
      {"#folder\tP:\\Mercury\\Queue\\\\", Kind::kForeignFolder},  // one trailing '\' only
      // No '\': a name, refused as one.
      {"#folder\tX.QDF", Kind::kName},
      {"#folder P:\\Mercury\\Queue", Kind::kName},
      {"#Folder\tP:\\Mercury\\Queue", Kind::kName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // Each record is read alone, ended by LF, against P:\Mercury\Queue. A blank in place of the
    // TAB, or a capital F, makes the line a name. The count of one shows that a folder line never
    // yields a name as well.
    const auto back = ReadAll(c.record + "\n", "P:\\Mercury\\Queue", s::NameSeparator::kLine);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].kind, c.kind);
  }
}

TEST(NameList, ReadNamesAreCheckedAsDataFileNames) {
  // Line mode drops the CR of a CRLF, reads a last name that has no LF, and gives an empty line
  // its own record, refused as empty. A name holding a path is refused too. No folder record opens
  // this list, and the reader still reads it.
  const std::string lines = "A.QDF\r\n..\\Wait\\X.QDF\n\nB.QDF";
  const auto back = ReadAll(lines, "P:\\Mercury\\Queue", s::NameSeparator::kLine);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0].text, "A.QDF");
  EXPECT_EQ(back[0].refusal, "");
  EXPECT_NE(back[1].refusal.find("path"), std::string::npos);
  EXPECT_NE(back[2].refusal.find("empty"), std::string::npos);
  EXPECT_EQ(back[3].text, "B.QDF");  // no LF after the last name
  EXPECT_EQ(back[3].refusal, "");
}

TEST(NameList, NulRecordsKeepLineBreaksAndRefuseATrailingCr) {
  // The 20 bytes are 7 for "A\nB.QDF", a NUL, 6 for "C.QDF\r", a NUL and 5 for "D.QDF"; no NUL
  // follows the last record.
  const std::string bytes("A\nB.QDF\0C.QDF\r\0D.QDF", 20);
  const auto back = ReadAll(bytes, "P:\\Mercury\\Queue", s::NameSeparator::kNul);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].text, "A\nB.QDF");
  EXPECT_EQ(back[0].refusal, "");
  // Dropped as a line's CR it would name C.QDF, another file.
  EXPECT_EQ(back[1].text, "C.QDF\r");
  EXPECT_NE(back[1].refusal, "");
  EXPECT_EQ(back[2].text, "D.QDF");
}

TEST(NameList, AHugeRecordIsRefusedWithoutBeingKeptWhole) {
  // 8 MiB of 'A' come before ".QDF". The reader refuses this record and keeps no more than
  // kMaxNameBytes + 1 of its bytes, then still finds the next record after the LF.
  const std::string huge(8 << 20, 'A');
  const auto back =
      ReadAll(huge + ".QDF\nB.QDF\n", "P:\\Mercury\\Queue", s::NameSeparator::kLine);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_NE(back[0].refusal.find("longer than"), std::string::npos) << back[0].refusal;
  EXPECT_LE(back[0].text.size(), s::NameListReader::kMaxNameBytes + 1);
  EXPECT_EQ(back[1].text, "B.QDF");
  EXPECT_EQ(back[1].refusal, "");
}

}  // namespace
