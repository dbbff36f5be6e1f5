// The journal's line format, its writer and its reader.
#include "journal/journal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "half_read_reader.h"
#include "platform/file_services.h"
#include "platform/system_error.h"
#include "platform/user_state.h"
#include "site_settings.h"
#include "temp_drive.h"

namespace {

using sorvane::journal::JournalEntry;
using sorvane::journal::JournalFile;
using sorvane::journal::JournalFilter;
using sorvane::journal::JournalLine;
using sorvane::journal::JournalRead;
using sorvane::journal::JournalWriter;
using sorvane::journal::kMaxJournalLineBytes;
using sorvane::journal::ParseJournalLine;
using sorvane::journal::ReadJournal;
namespace platform = sorvane::platform;

// The control file's empty "to" and its -1 size and lastWrite check that blanks and negatives come
// back as written; many tests compare against this entry.
JournalEntry Sample() {
  JournalEntry e;
  e.time = "2026-12-13T15:52:01.123Z";
  e.run = "20261213T155201Z-1a2b3c4d";
  e.user = "ann";
  e.machine = "MAIL1";
  e.program = "sorvane-queue";
  e.action = "hold";
  e.folder = "P:\\Mercury\\Queue";
  e.job = "AB12.QDF";
  e.files = {{"data", "P:\\Mercury\\Queue\\AB12.QDF", "P:\\Mercury\\Queue\\Wait\\ab12.qdf", 1234,
              1797170000},
             {"control", "P:\\Mercury\\Queue\\AB12.QCF", "", -1, -1}};
  e.outcome = "done";
  return e;
}

// The line without its line end, as a reader hands it over.
std::string Body(const JournalEntry& e) {
  std::string line = JournalLine(e);
  // Every written line must end in "\r\n"; checking the size first keeps the resize below from
  // wrapping on a shorter line.
  EXPECT_TRUE(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0);
  line.resize(line.size() - 2);
  return line;
}

// Every string field of the entry but its time (which has a form) set to
// `value`.
JournalEntry EveryFieldHolding(const std::string& value) {
  // The undoes field is included although Sample leaves it empty, and the two file records carry
  // INT64_MAX and INT64_MIN so the number extremes are exercised as well.
  JournalEntry e = Sample();
  for (std::string* field : {&e.run, &e.user, &e.machine, &e.program, &e.action, &e.folder, &e.job,
                             &e.outcome, &e.undoes})
    *field = value;
  e.files = {{value, value, value, 0, -1}, {value, "", value, INT64_MAX, INT64_MIN}};
  return e;
}

// With end 256 this gives every byte value once, 0 through 255, NUL included.
std::string AllBytesBelow(int end) {
  std::string s;
  for (int c = 0; c < end; ++c) s += static_cast<char>(c);
  return s;
}

struct Hostile {
  const char* what;
  std::string value;
};

std::vector<Hostile> HostileValues() {
  return {
      {"empty", ""},
      {"quotes and backslashes", "a\"b\\c\\\\\"\\u0041\\"},
      {"every control character and DEL", AllBytesBelow(0x20) + "\x7f"},
      {"NUL inside", std::string("a\0b\0", 4)},
      {"valid UTF-8 of 2, 3 and 4 bytes", "caf\xC3\xA9 \xE4\xB8\xAD \xEF\xBF\xBF \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
      {"lone bytes 0x80 and 0xFF", "\x80x\xFF"},
      {"overlong slash", "\xC0\xAF"},
      {"UTF-8 of a surrogate", "\xED\xA0\x80\xED\xB2\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"sequence cut at the end", "ab\xE2\x82"},
      {"lead byte then ASCII", "\xC3("},
      {"bytes that look like the escape", "\\udc80\xDC\x80"},
      {"every byte", AllBytesBelow(256)},
      {"a line's start inside", "{\"time\":\"2026-12-13T15:52:01.123Z\""},
      {"long", std::string(400, '\xE9') + std::string(400, '"')},
  };
}

TEST(JournalLine, EveryHostileValueComesBackByteExact) {
  for (const Hostile& h : HostileValues()) {
    SCOPED_TRACE(h.what);
    const JournalEntry e = EveryFieldHolding(h.value);
    const std::string body = Body(e);
    // No CR, LF or NUL may appear raw in a body, since a line reader splits on line ends and the
    // value would otherwise tear the line.
    EXPECT_EQ(body.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    JournalEntry back;
    ASSERT_TRUE(ParseJournalLine(body, back)) << body;
    EXPECT_EQ(back, e);
  }
}

TEST(JournalLine, KeysInTheirOrder) {
  const std::string expected =
      "{\"time\":\"2026-12-13T15:52:01.123Z\",\"run\":\"20261213T155201Z-1a2b3c4d\","
      "\"user\":\"ann\",\"machine\":\"MAIL1\",\"program\":\"sorvane-queue\","
      "\"action\":\"hold\",\"folder\":\"P:\\\\Mercury\\\\Queue\",\"job\":\"AB12.QDF\","
      "\"files\":[{\"role\":\"data\",\"from\":\"P:\\\\Mercury\\\\Queue\\\\AB12.QDF\","
      "\"to\":\"P:\\\\Mercury\\\\Queue\\\\Wait\\\\ab12.qdf\",\"size\":1234,"
      "\"lastWrite\":1797170000},{\"role\":\"control\",\"from\":"
      "\"P:\\\\Mercury\\\\Queue\\\\AB12.QCF\",\"to\":\"\",\"size\":-1,\"lastWrite\":-1}],"
      "\"outcome\":\"done\",\"undoes\":\"\"}\r\n";
  // Fixes the key order, the doubling of backslashes, the CRLF ending and that "undoes" is written
  // even when empty.
  EXPECT_EQ(JournalLine(Sample()), expected);
}

TEST(JournalLine, BytesThatAreNotUtf8AreEscapedOneByOne) {
  JournalEntry e = Sample();
  e.job = "a\x80\xC3\xA9\xFF\x01\"";
  const std::string body = Body(e);
  EXPECT_NE(body.find("\"job\":\"a\\udc80\xC3\xA9\\udcff\\u0001\\\"\""), std::string::npos) << body;
}

// One field near the reader's limit, as written and as "\udcXX" escapes.
TEST(JournalLine, LongFieldsComeBack) {
  JournalEntry plain = Sample(), escaped = Sample();
  plain.folder = std::string(64 * 1024 - 1000, 'q');
  escaped.job = std::string((64 * 1024 - 1000) / 6, '\xE9');
  for (const JournalEntry& e : {plain, escaped}) {
    JournalEntry back;
    ASSERT_TRUE(ParseJournalLine(Body(e), back)) << Body(e).size();
    EXPECT_EQ(back, e);
  }
}

TEST(JournalLine, NoFilesAndManyFilesComeBack) {
  // Zero files checks that an empty "files" array round-trips; 50 checks a long array.
  for (const std::size_t count : {0u, 1u, 50u}) {
    JournalEntry e = Sample();
    e.files.assign(count, {"file", "P:\\a", "P:\\b", 7, 8});
    JournalEntry back;
    ASSERT_TRUE(ParseJournalLine(Body(e), back)) << count;
    EXPECT_EQ(back, e);
  }
}

// Python's json module is a strict reader (control characters in strings
// refused); with "surrogateescape" it maps "\udcXX" back to byte XX as the
// journal does, so each job name must come back as the bytes written.
TEST(JournalLine, StrictJsonReaderTakesEveryLine) {
  if (std::system("python3 -c \"import json\" >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no python3 to read the lines with";
  support::TempDrive drive;
  std::ofstream lines(drive.Native("lines.jsonl"), std::ios::binary);
  std::ofstream names(drive.Native("names.txt"), std::ios::binary);
  for (const Hostile& h : HostileValues()) {
    lines << JournalLine(EveryFieldHolding(h.value));
    // Each value is written as lowercase hex, one per line, so the script can compare exact bytes
    // without the names file itself holding hostile bytes.
    for (const unsigned char c : h.value) {
      constexpr char kHex[] = "0123456789abcdef";
      names << kHex[c >> 4] << kHex[c & 15];
    }
    names << "\n";
  }
  lines.close();
  names.close();
  // The script splits on CRLF and requires an empty last piece, so every line was terminated; it
  // checks key order, job bytes through surrogateescape and the exact 64-bit extremes, then prints
  // the line count.
  const std::string script =
      "import json,sys\n"
      "keys=['time','run','user','machine','program','action','folder','job','files',"
      "'outcome','undoes']\n"
      "lines=open(sys.argv[1],'rb').read().split(b'\\r\\n')\n"
      "assert lines[-1]==b''\n"
      "names=open(sys.argv[2]).read().split('\\n')\n"
      "for raw,name in zip(lines[:-1],names):\n"
      "  o=json.loads(raw.decode('utf-8'))\n"
      "  assert list(o)==keys,list(o)\n"
      "  assert o['job'].encode('utf-8','surrogateescape').hex()==name,(o['job'],name)\n"
      "  assert o['files'][1]['size']==2**63-1 and o['files'][1]['lastWrite']==-2**63\n"
      "print(len(lines)-1)\n";
  {
    std::ofstream(drive.Native("check.py"), std::ios::binary) << script;
  }
  // Paths are single-quoted for the shell, and all output goes to out.txt so a failed assertion
  // shows up in the test message.
  const std::string command = "python3 '" + drive.Native("check.py") + "' '" +
                              drive.Native("lines.jsonl") + "' '" + drive.Native("names.txt") +
                              "' > '" + drive.Native("out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << drive.Read("out.txt");
  // The count printed must equal the number of hostile values, so no line was lost, merged or
  // split.
  EXPECT_EQ(drive.Read("out.txt"), std::to_string(HostileValues().size()) + "\n");
}

TEST(ParseJournalLine, EveryCutOfARealLineIsRefused) {
  // The value mixes a lone byte, UTF-8, a quote, a backslash and a control byte, so the cuts land
  // inside every kind of escape.
  JournalEntry e = EveryFieldHolding("x\x80\xC3\xA9\"\\\x01");
  e.time = "2026-12-13T15:52:01.123Z";
  const std::string body = Body(e);
  JournalEntry back;
  ASSERT_TRUE(ParseJournalLine(body, back));
  // Every strict prefix, the empty one included, must be refused; only the full body parses.
  for (std::size_t cut = 0; cut < body.size(); ++cut)
    EXPECT_FALSE(ParseJournalLine(std::string_view(body).substr(0, cut), back)) << cut;
}

TEST(ParseJournalLine, UnknownScalarKeysAreSkipped) {
  const std::string body = Body(Sample());
  // Covers every scalar kind: a string with an escaped quote, a signed number with fraction and
  // exponent, zero, true, false and null.
  const std::string extras =
      "\"extra\":\"x\\\"y\",\"n\":-1.5e+3,\"z\":0,\"t\":true,\"f\":false,\"nil\":null,";
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"first", "{" + extras + body.substr(1)},
      {"before outcome", [&] {
         std::string s = body;
         s.insert(s.find("\"outcome\""), extras);
         return s;
       }()},
      {"inside a file", [&] {
         std::string s = body;
         s.insert(s.find("\"role\""), extras);
         return s;
       }()},
      {"blanks between tokens", [&] {
         std::string s;
         bool inString = false;
         // Copies the body while tracking whether it is inside a string; after a backslash the
         // next character is copied at once so an escaped quote does not flip the state, and
         // blanks go only after , : [ { outside strings.
         for (std::size_t i = 0; i < body.size(); ++i) {
           const char c = body[i];
           s += c;
           if (c == '\\' && inString) {
             s += body[++i];
           } else if (c == '"') {
             inString = !inString;
           } else if (!inString && (c == ',' || c == ':' || c == '[' || c == '{')) {
             s += " \t";
           }
         }
         return " " + s + " ";
       }()},
  };
  for (const auto& c : cases) {
    JournalEntry back;
    ASSERT_TRUE(ParseJournalLine(c.line, back)) << c.what << ": " << c.line;
    EXPECT_EQ(back, Sample()) << c.what;
  }
}

TEST(ParseJournalLine, KeysInAnotherOrderAreRead) {
  // The keys here are in reverse order, and undoes is not empty, so the reader must match keys by
  // name rather than by position.
  const std::string line =
      "{\"undoes\":\"R\",\"outcome\":\"gone\",\"files\":[{\"lastWrite\":2,\"size\":1,\"to\":\"T\","
      "\"from\":\"F\",\"role\":\"data\"}],\"job\":\"J\",\"folder\":\"D\",\"action\":\"undo\","
      "\"program\":\"P\",\"machine\":\"M\",\"user\":\"U\",\"run\":\"N\","
      "\"time\":\"2026-01-02T03:04:05.678Z\"}";
  JournalEntry back;
  ASSERT_TRUE(ParseJournalLine(line, back));
  JournalEntry e;
  e.time = "2026-01-02T03:04:05.678Z";
  e.run = "N";
  e.user = "U";
  e.machine = "M";
  e.program = "P";
  e.action = "undo";
  e.folder = "D";
  e.job = "J";
  e.files = {{"data", "F", "T", 1, 2}};
  e.outcome = "gone";
  e.undoes = "R";
  EXPECT_EQ(back, e);
}

TEST(ParseJournalLine, StandardEscapesAreRead) {
  std::string body = Body(Sample());
  const std::string job = "\"job\":\"AB12.QDF\"";
  body.replace(body.find(job), job.size(),
               "\"job\":\"\\/\\b\\f\\u00e9\\u4E2D\\ud83d\\ude00\\udc80\"");
  JournalEntry back;
  ASSERT_TRUE(ParseJournalLine(body, back));
  EXPECT_EQ(back.job, "/\b\f\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\x80");
}

TEST(ParseJournalLine, MalformedLinesAreRefused) {
  const std::string body = Body(Sample());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = body;
    const std::size_t at = s.find(from);
    // Flags a pattern missing from the body; std::string::replace would otherwise throw
    // out_of_range on npos.
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"empty", ""},
      {"blank", "   "},
      {"empty object", "{}"},
      {"an array", "[" + body + "]"},
      {"null", "null"},
      {"no undoes", replaced(",\"undoes\":\"\"", "")},
      {"no files", replaced("\"files\":[", "\"fils\":[")},
      {"a file without lastWrite", replaced(",\"lastWrite\":1797170000", "")},
      {"time twice", replaced("\"run\"", "\"time\":\"2026-12-13T15:52:01.123Z\",\"run\"")},
      {"size twice", replaced("\"size\":1234", "\"size\":1234,\"size\":1")},
      {"size as text", replaced("\"size\":1234", "\"size\":\"1234\"")},
      {"size as fraction", replaced("\"size\":1234", "\"size\":1234.0")},
      {"size with exponent", replaced("\"size\":1234", "\"size\":1e3")},
      {"size with leading zero", replaced("\"size\":1234", "\"size\":01234")},
      {"size past 64 bits", replaced("\"size\":1234", "\"size\":9223372036854775808")},
      {"size below 64 bits", replaced("\"size\":1234", "\"size\":-9223372036854775809")},
      {"size minus alone", replaced("\"size\":1234", "\"size\":-")},
      {"time as number", replaced("\"2026-12-13T15:52:01.123Z\"", "1")},
      {"time without milliseconds", replaced(".123Z", "Z")},
      {"time with a letter", replaced("15:52", "1x:52")},
      {"user as null", replaced("\"ann\"", "null")},
      {"files as string", replaced("\"files\":[", "\"files\":\"\",\"x\":[")},
      {"trailing garbage", body + "x"},
      {"two objects", body + body},
      {"trailing comma in object", replaced(",\"undoes\":\"\"}", ",\"undoes\":\"\",}")},
      {"trailing comma in files", replaced("}],", "},],")},
      {"unquoted key", replaced("\"user\"", "user")},
      {"single quotes", replaced("\"ann\"", "'ann'")},
      {"unknown escape", replaced("ann", "a\\x41")},
      {"short \\u", replaced("ann", "\\u12")},
      {"bad hex", replaced("ann", "\\u12g4")},
      {"lone high surrogate", replaced("ann", "\\ud800")},
      {"high surrogate then letter", replaced("ann", "\\ud800\\u0041")},
      {"low surrogate not a byte", replaced("ann", "\\udc41")},
      {"low surrogate past bytes", replaced("ann", "\\udd00")},
      {"raw control character", replaced("ann", "a\x01n")},
      {"raw tab", replaced("ann", "a\tn")},
      {"raw byte not UTF-8", replaced("ann", "a\x80n")},
      {"raw UTF-8 surrogate", replaced("ann", "\xED\xA0\x80")},
      {"unknown key with object", replaced("\"user\"", "\"x\":{},\"user\"")},
      {"unknown key with array", replaced("\"user\"", "\"x\":[1],\"user\"")},
      {"unknown key with bare word", replaced("\"user\"", "\"x\":nope,\"user\"")},
      {"unknown key with bad number", replaced("\"user\"", "\"x\":1.,\"user\"")},
      {"deep nesting", std::string(60000, '[')},
      {"NUL after the object", body + std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    JournalEntry back;
    // Only the first 300 characters are printed, since the deep-nesting case is 60000 bytes.
    EXPECT_FALSE(ParseJournalLine(c.line, back)) << c.what << ": " << c.line.substr(0, 300);
  }
}

// A padding of the job name that makes the line exactly `length` bytes.
JournalEntry EntryOfLineLength(std::size_t length) {
  JournalEntry e = Sample();
  // length must be at least the body size of Sample, or the subtraction below wraps.
  const std::size_t base = Body(e).size();
  e.job += std::string(length - base, 'x');
  EXPECT_EQ(Body(e).size(), length);
  return e;
}

// The boundary is exact: a body of kMaxJournalLineBytes parses, and one byte more is refused.
TEST(ParseJournalLine, LongestLineIsReadAndOneByteMoreIsNot) {
  JournalEntry back;
  const JournalEntry longest = EntryOfLineLength(kMaxJournalLineBytes);
  ASSERT_TRUE(ParseJournalLine(Body(longest), back));
  EXPECT_EQ(back, longest);
  EXPECT_FALSE(ParseJournalLine(Body(EntryOfLineLength(kMaxJournalLineBytes + 1)), back));
}

TEST(ParseJournalLine, FieldOf64KiBGivesValidJsonTooLongToRead) {
  JournalEntry e = Sample();
  e.folder = std::string(64 * 1024, 'q');
  JournalEntry back;
  EXPECT_FALSE(ParseJournalLine(Body(e), back));
  // The same line without the limit would parse: the refusal is the length.
  const std::string body = Body(e);
  // 10 is the length of "\"folder\":\"", so the folder is written raw right after its key with
  // nothing escaped.
  EXPECT_EQ(body.find(e.folder), body.find("\"folder\":\"") + 10);
}

// The argument is milliseconds since 1970; -1 must give the last millisecond of 1969, so negative
// values round down rather than toward zero, and the 2000 case lands on a leap day.
TEST(JournalTime, MomentsAsText) {
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {951782400000 + 1, "2000-02-29T00:00:00.001Z"},
      {1797177121123, "2026-12-13T15:52:01.123Z"},
      {4102444799999, "2099-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(sorvane::journal::internal::JournalTimeOf(c.ms), c.text);
}

TEST(JournalTime, NowParsesInALine) {
  JournalEntry e = Sample();
  e.time = sorvane::journal::JournalTimeNow();
  JournalEntry back;
  EXPECT_TRUE(ParseJournalLine(Body(e), back)) << e.time;
}

// Form checked: 8 digits at 0–7, 'T' at 8, 6 digits at 9–14, "Z-" at 15–16, then 8 lowercase hex
// digits, 25 characters in all; 5000 calls must give 5000 distinct ids.
TEST(NewRunId, HasItsFormAndNeverRepeatsInAProcess) {
  std::set<std::string> ids;
  for (int i = 0; i < 5000; ++i) {
    const std::string id = sorvane::journal::NewRunId();
    ASSERT_EQ(id.size(), 25u) << id;
    EXPECT_EQ(id[8], 'T') << id;
    EXPECT_EQ(id.substr(15, 2), "Z-") << id;
    for (const std::size_t i2 : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14})
      EXPECT_TRUE(id[i2] >= '0' && id[i2] <= '9') << id;
    for (std::size_t k = 17; k < id.size(); ++k)
      EXPECT_NE(std::string_view("0123456789abcdef").find(id[k]), std::string_view::npos) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 5000u);
}

// Filter fields in order are since, until, user, action and run; the cases agree with comparing
// texts, time at least since and strictly before until, so "2026-12-13" as since matches but as
// until does not, while user, action and run must match exactly and case-sensitively.
TEST(JournalFilter, MatchesEachField) {
  JournalEntry e = Sample();  // 2026-12-13T15:52:01.123Z, ann, hold
  const struct {
    JournalFilter filter;
    bool matches;
  } cases[] = {
      {{}, true},
      {{"2026-12-13", "", "", "", ""}, true},
      {{"2026-12-13T15:52:01.123Z", "", "", "", ""}, true},
      {{"2026-12-13T15:52:01.124Z", "", "", "", ""}, false},
      {{"2026-12-14", "", "", "", ""}, false},
      {{"", "2026-12-14", "", "", ""}, true},
      {{"", "2026-12-13", "", "", ""}, false},
      {{"", "2026-12-13T15", "", "", ""}, false},
      {{"", "2026-12-13T16", "", "", ""}, true},
      {{"", "2026-12-13T15:52:01.123Z", "", "", ""}, false},
      {{"", "", "ann", "", ""}, true},
      {{"", "", "an", "", ""}, false},
      {{"", "", "ANN", "", ""}, false},
      {{"", "", "", "hold", ""}, true},
      {{"", "", "", "delete", ""}, false},
      {{"", "", "", "", "20261213T155201Z-1a2b3c4d"}, true},
      {{"", "", "", "", "20261213T155201Z-1a2b3c4"}, false},
      {{"2026-12-13", "2026-12-14", "ann", "hold", "20261213T155201Z-1a2b3c4d"}, true},
  };
  for (const auto& c : cases) {
    const JournalFilter& f = c.filter;
    EXPECT_EQ(sorvane::journal::Matches(e, f), c.matches)
        << f.since << "|" << f.until << "|" << f.user << "|" << f.action << "|" << f.run;
  }
}

// With no folder in the settings the journal goes to "journal" under the user state folder, and
// the result is empty when that folder is empty too.
TEST(JournalFolder, TheSiteFolderOfTheSettingsElseTheUsersOwn) {
  support::ScopedSettings settings(
      platform::SettingsFromText("[Journal]\nFolder = J:\\Site Journal\n"));
  EXPECT_EQ(sorvane::journal::JournalFolder(), "J:\\Site Journal");
  settings.Replace({});
  const std::string state = platform::UserStateFolder();
  EXPECT_EQ(sorvane::journal::JournalFolder(), state.empty() ? "" : state + "\\journal");
}

// ---- Writer ------------------------------------------------------------------

TEST(JournalWriter, MakesTheFolderAndNamesTheFileByMachineAndDay) {
  // The cases show each byte other than letters, digits, '-', '.' and '_' becoming '_', a leading
  // '.' too, so "é" becomes two underscores and an empty name becomes "unknown".
  support::TempDrive drive('T');
  const std::string day = sorvane::journal::JournalTimeNow().substr(0, 10);
  const struct {
    const char* machine;
    const char* file;
  } cases[] = {
      {"MAIL1", "MAIL1"},
      {"mail-2.site_x", "mail-2.site_x"},
      {"MAIL 1/x\\y:z*", "MAIL_1_x_y_z_"},
      {".hidden", "_hidden"},
      {"", "unknown"},
      {"caf\xC3\xA9", "caf__"},
  };
  for (const auto& c : cases) {
    JournalWriter writer;
    std::string why;
    ASSERT_TRUE(writer.Open("T:\\site\\journal", c.machine, why)) << why;
    const std::string name = std::string(c.file) + "-" + day + ".jsonl";
    EXPECT_EQ(writer.Path(), "T:\\site\\journal\\" + name);
    JournalEntry e = Sample();
    e.time = sorvane::journal::JournalTimeNow();
    ASSERT_TRUE(writer.Write(e, why)) << why;
    // Sealed with this user's key (the test's state folder holds it).
    EXPECT_EQ(drive.Read("site/journal/" + name),
              sorvane::journal::SealedJournalLine(e, sorvane::journal::UserJournalKey()))
        << c.machine;
  }
}

// A second writer on the same folder and machine appends after the first writer's line instead of
// truncating, and writing the same entry again adds a second copy.
TEST(JournalWriter, AppendsToWhatIsThere) {
  support::TempDrive drive('T');
  JournalEntry first = Sample(), second = Sample();
  first.time = second.time = sorvane::journal::JournalTimeNow();
  second.job = "CD34.QDF";
  std::string why;
  {
    JournalWriter writer;
    ASSERT_TRUE(writer.Open("T:\\j", "M", why)) << why;
    ASSERT_TRUE(writer.Write(first, why)) << why;
  }
  JournalWriter writer;
  ASSERT_TRUE(writer.Open("T:\\j", "M", why)) << why;
  ASSERT_TRUE(writer.Write(second, why)) << why;
  ASSERT_TRUE(writer.Write(first, why)) << why;
  const std::string key = sorvane::journal::UserJournalKey();
  ASSERT_FALSE(key.empty());
  EXPECT_EQ(drive.Read("j/M-" + first.time.substr(0, 10) + ".jsonl"),
            sorvane::journal::SealedJournalLine(first, key) +
                sorvane::journal::SealedJournalLine(second, key) +
                sorvane::journal::SealedJournalLine(first, key));
}

// The file's day comes from the entry's time, not from today's clock, and Path follows it.
TEST(JournalWriter, ALineOfAnotherDayGoesToThatDaysFile) {
  support::TempDrive drive('T');
  std::string why;
  JournalWriter writer;
  ASSERT_TRUE(writer.Open("T:\\j", "M", why)) << why;
  JournalEntry e = Sample();
  e.time = "2031-01-01T00:00:00.001Z";
  ASSERT_TRUE(writer.Write(e, why)) << why;
  EXPECT_EQ(writer.Path(), "T:\\j\\M-2031-01-01.jsonl");
  EXPECT_EQ(drive.Read("j/M-2031-01-01.jsonl"),
            sorvane::journal::SealedJournalLine(e, sorvane::journal::UserJournalKey()));
}

// A failed Open leaves the writer closed, so Write fails with its own message, and the file in the
// folder's place is left untouched.
TEST(JournalWriter, OpenFailsWhenAFileHoldsTheFolderName) {
  support::TempDrive drive('T');
  drive.Write("taken", "a file");
  JournalWriter writer;
  std::string why;
  EXPECT_FALSE(writer.Open("T:\\taken\\journal", "M", why));
  EXPECT_NE(why.find("T:\\taken\\journal"), std::string::npos) << why;
  EXPECT_NE(why.find(": the journal folder cannot be made: "), std::string::npos) << why;
  EXPECT_FALSE(writer.Write(Sample(), why));
  EXPECT_EQ(why, "the journal is not open");
  EXPECT_EQ(drive.Read("taken"), "a file");
}

TEST(JournalWriter, OpenFailsWithoutAFolder) {
  JournalWriter writer;
  std::string why;
  EXPECT_FALSE(writer.Open("", "M", why));
  EXPECT_FALSE(why.empty());
}

TEST(JournalWriter, RefusesALineTooLongToReadBackAndWritesNothing) {
  support::TempDrive drive('T');
  JournalWriter writer;
  std::string why;
  ASSERT_TRUE(writer.Open("T:\\j", "M", why)) << why;
  // The seal counts: the longest unsealed line is too long sealed.
  JournalEntry sealed = EntryOfLineLength(kMaxJournalLineBytes);
  sealed.time = sorvane::journal::JournalTimeNow();
  // Under key "k" the seal adds bytes, so a line at the exact limit unsealed is over it sealed;
  // with an empty key the file holds JournalLine(e), the plain line.
  writer.SetKey("k");
  EXPECT_FALSE(writer.Write(sealed, why));
  writer.SetKey("");
  JournalEntry e = EntryOfLineLength(kMaxJournalLineBytes + 1);
  e.time = sorvane::journal::JournalTimeNow();
  ASSERT_EQ(Body(e).size(), kMaxJournalLineBytes + 1);
  EXPECT_FALSE(writer.Write(e, why));
  // The refusal names the file, and the final read shows that neither refused line left any bytes
  // behind.
  EXPECT_NE(why.find(writer.Path()), std::string::npos) << why;
  e.job.pop_back();
  ASSERT_TRUE(writer.Write(e, why)) << why;
  EXPECT_EQ(drive.Read("j/M-" + e.time.substr(0, 10) + ".jsonl"), JournalLine(e));
}

// ---- Reader ------------------------------------------------------------------

JournalEntry At(const char* time, const char* job) {
  JournalEntry e = Sample();
  e.time = time;
  e.job = job;
  return e;
}

std::vector<std::string> Jobs(const JournalRead& read) {
  std::vector<std::string> jobs;
  for (const JournalEntry& e : read.entries) jobs.push_back(e.job);
  return jobs;
}

TEST(ReadJournal, OrdersByTimeKeepingFileAndLineOrderOfEqualTimes) {
  support::TempDrive drive('T');
  const char* t1 = "2026-12-13T10:00:00.000Z";
  const char* t2 = "2026-12-13T11:00:00.000Z";
  const char* t3 = "2026-12-13T12:00:00.000Z";
  drive.Write("j/B-2026-12-13.jsonl",
              JournalLine(At(t3, "b1")) + JournalLine(At(t1, "b2")) + JournalLine(At(t2, "b3")));
  drive.Write("j/A-2026-12-13.JSONL", JournalLine(At(t2, "a1")) + JournalLine(At(t2, "a2")));
  drive.Write("j/notes.txt", JournalLine(At(t1, "txt")));
  drive.Write("j/C-2026-12-13.jsonl.old", JournalLine(At(t1, "old")));
  drive.MakeDir("j/folder.jsonl");
  const JournalRead read = ReadJournal("T:\\j", {}, platform::RealFileServices());
  EXPECT_TRUE(read.listed);
  EXPECT_EQ(Jobs(read), (std::vector<std::string>{"b2", "a1", "a2", "b3", "b1"}));
  EXPECT_TRUE(read.skipped.empty()) << read.skipped.front();
  for (const JournalEntry& e : read.entries) EXPECT_EQ(e.files, Sample().files);
}

TEST(ReadJournal, SkipsAndNamesTornAndMalformedLinesAndReadsOn) {
  support::TempDrive drive('T');
  const std::string whole = JournalLine(At("2026-12-13T10:00:00.000Z", "w"));
  const std::string torn = whole.substr(0, whole.size() / 2);
  const std::string tooLong = "{\"time\":\"" + std::string(70 * 1024, 'x') + "\r\n";
  drive.Write("j/M-2026-12-13.jsonl",
              JournalLine(At("2026-12-13T10:00:00.000Z", "one")) +  // line 1
                  "not json\r\n" +                                   // 2
                  tooLong +                                          // 3
                  torn + JournalLine(At("2026-12-13T10:00:01.000Z", "after torn")) +  // 4
                  "\r\n" +                                           // 5: empty
                  JournalLine(At("2026-12-13T10:00:02.000Z", "two")) +  // 6
                  torn);                                             // 7: torn last line
  const JournalRead read = ReadJournal("T:\\j", {}, platform::RealFileServices());
  EXPECT_EQ(Jobs(read), (std::vector<std::string>{"one", "after torn", "two"}));
  const std::string path = "T:\\j\\M-2026-12-13.jsonl";
  EXPECT_EQ(read.skipped, (std::vector<std::string>{
                              path + ":2: torn or malformed line skipped",
                              path + ":3: torn or malformed line skipped",
                              path + ":4: torn or malformed line skipped",
                              path + ":7: torn or malformed line skipped",
                          }));
  // The torn last line is told apart: a writer killed in mid-line.
  EXPECT_EQ(read.tornTails,
            std::vector<std::string>{path + ":7: torn or malformed line skipped"});
}

TEST(ReadJournal, ALineTheReaderCutIsNeverTakenForAWholeOne) {
  support::TempDrive drive('T');
  // A whole line of exactly the reader's limit, and one longer whose first
  // kMaxLineBytes bytes end in "}" as a whole line would.
  JournalEntry longest = EntryOfLineLength(kMaxJournalLineBytes);
  JournalEntry cut = EntryOfLineLength(platform::LineReader::kMaxLineBytes);
  // The reader keeps only the first kMaxLineBytes, which end in "}" and would parse alone; the
  // test requires that cut line to be reported, not read.
  const std::string cutLine = Body(cut) + std::string(100, ' ') + "\r\n";
  drive.Write("j/M.jsonl", JournalLine(longest) + cutLine);
  const JournalRead read = ReadJournal("T:\\j", {}, platform::RealFileServices());
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0], longest);
  EXPECT_EQ(read.skipped,
            std::vector<std::string>{"T:\\j\\M.jsonl:2: torn or malformed line skipped"});
}

TEST(ReadJournal, AppliesTheFilter) {
  support::TempDrive drive('T');
  JournalEntry a = At("2026-12-12T23:59:59.999Z", "a");
  JournalEntry b = At("2026-12-13T00:00:00.000Z", "b");
  JournalEntry c = At("2026-12-13T08:00:00.000Z", "c");
  c.user = "bob";
  // The file holds c, b, a, but the results come out by time; since is inclusive, so b at midnight
  // is kept and a just before it is not.
  drive.Write("j/M.jsonl", JournalLine(c) + JournalLine(b) + JournalLine(a));
  JournalFilter filter;
  filter.since = "2026-12-13";
  EXPECT_EQ(Jobs(ReadJournal("T:\\j", filter, platform::RealFileServices())),
            (std::vector<std::string>{"b", "c"}));
  filter.user = "ann";
  EXPECT_EQ(Jobs(ReadJournal("T:\\j", filter, platform::RealFileServices())),
            (std::vector<std::string>{"b"}));
  filter = {};
  filter.until = "2026-12-13";
  EXPECT_EQ(Jobs(ReadJournal("T:\\j", filter, platform::RealFileServices())),
            (std::vector<std::string>{"a"}));
}

// A missing folder gives listed false with no entries and no messages.
TEST(ReadJournal, AMissingFolderIsNotListed) {
  support::TempDrive drive('T');
  const JournalRead read = ReadJournal("J:\\none", {}, platform::RealFileServices());
  EXPECT_FALSE(read.listed);
  EXPECT_TRUE(read.entries.empty());
  EXPECT_TRUE(read.skipped.empty());
}

// A file that cannot be opened, and one whose read fails half-way.
class FailingFiles : public platform::ForwardingFileServices {
 public:
  using ForwardingFileServices::ForwardingFileServices;
  using ForwardingFileServices::OpenForReading;
  // Paths holding "LOCKED" open as unreadable with EACCES, those holding "HALF" get a
  // HalfReadReader, and all others go to the wrapped services.
  platform::OpenedFile OpenForReading(const std::string& path, platform::ReadCheck check,
                                      platform::ReadScratch* scratch) override {
    platform::OpenedFile file;
    if (path.find("LOCKED") != std::string::npos) {
      file.state = platform::OpenedFile::State::kUnreadable;
      file.error = EACCES;
      return file;
    }
    if (path.find("HALF") != std::string::npos) {
      file.state = platform::OpenedFile::State::kOpen;
      file.reader = std::make_unique<support::HalfReadReader>();
      return file;
    }
    return ForwardingFileServices::OpenForReading(path, check, scratch);
  }
};

TEST(ReadJournal, NamesFilesThatCannotBeReadAndReadsTheOthers) {
  support::TempDrive drive('T');
  drive.Write("j/LOCKED.jsonl", "");
  drive.Write("j/HALF.jsonl", "");
  drive.Write("j/OK.jsonl", JournalLine(At("2026-12-13T10:00:00.000Z", "ok")));
  FailingFiles fs(platform::RealFileServices());
  const JournalRead read = ReadJournal("T:\\j", {}, fs);
  EXPECT_EQ(Jobs(read), std::vector<std::string>{"ok"});
  // Messages come file by file, HALF before LOCKED; HALF gives a malformed first line, then its
  // read failure as EIO.
  EXPECT_EQ(read.skipped,
            (std::vector<std::string>{
                // HalfReadReader's first line is no journal line.
                "T:\\j\\HALF.jsonl:1: torn or malformed line skipped",
                "T:\\j\\HALF.jsonl: cannot be read: " + platform::SystemErrorText(EIO),
                "T:\\j\\LOCKED.jsonl: cannot be read: " + platform::SystemErrorText(EACCES),
            }));
}

}  // namespace
