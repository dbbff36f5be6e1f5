// A job's story: read from a real temporary drive P: (message, control and
// QIF files, the server's logs), bounded against hostile files; its bytes
// shown as one line of valid UTF-8 that reads back as those bytes, in its
// text and in its JSON.
#include "batch/job_story.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "crlf_lines.h"
#include "json_tree.h"
#include "platform/file_services.h"
#include "queue/job_preview.h"
#include "queue_files.h"
#include "record_readers.h"

namespace {

namespace b = sorvane::batch;
namespace p = sorvane::platform;
using namespace std::string_literals;
using support::Crlf;
using support::QueueDrive;

// No C0 control, DEL or C1 control in the bytes: the escaped text is one line
// that no terminal acts on.
bool HoldsNoControl(std::string_view text) {
  // C1 controls U+0080 to U+009F are encoded in UTF-8 as 0xC2 followed by 0x80 to 0x9F, hence the
  // check on the byte after 0xC2.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (c1) return false;
  }
  return true;
}

// Controls, DEL, invalid UTF-8 (stray single bytes, a cut sequence, an overlong form, a surrogate)
// and C1 controls become \xNN in uppercase hex, while valid UTF-8 and NBSP stay. A backslash stays
// unless an x follows it; then it is written \x5C, so "\\\\x" keeps its first backslash and
// escapes only the second.
TEST(StoryEscape, Table) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\x01" "b", "a\\x01b"},
      {"\0"s, "\\x00"},
      {"\x7F", "\\x7F"},
      {"\t\r\n", "\\x09\\x0D\\x0A"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                    // UTF-8 stays
      {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
      {"\xE9t\xE9", "\\xE9t\\xE9"},                      // Windows-1252
      {"\xFF", "\\xFF"},
      {"ab\xC3", "ab\\xC3"},                             // a cut sequence
      {"\xC0\xAF", "\\xC0\\xAF"},                        // overlong '/'
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},               // a surrogate
      {"\xC2\x85\xC2\x9B", "\\xC2\\x85\\xC2\\x9B"},      // C1: NEL, CSI
      {"\xC2\xA0", "\xC2\xA0"},                          // NBSP is no control
      {"P:\\Mercury\\Queue", "P:\\Mercury\\Queue"},      // paths read as paths
      {"\\x41", "\\x5Cx41"},                             // but never as an escape
      {"\\\\x", "\\\\x5Cx"},
      {"end\\", "end\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string shown = b::StoryEscape(c.bytes);
    EXPECT_EQ(shown, c.shown);
    // Each escaped form must unescape to exactly the original bytes.
    EXPECT_EQ(b::UnescapeStory(shown), c.bytes);
  }
}

// Strings of the bytes that could confuse the escape, in every order a
// small generator reaches: each reads back, and each is shown as valid
// UTF-8 without a control character.
TEST(StoryEscape, AnyBytesReadBack) {
  // The s suffix keeps the embedded NUL, which a plain char pointer would end the string at; the
  // characters are the pieces of an escape plus C1, UTF-8 and non-UTF-8 bytes.
  const std::string alphabet = "\\xX4fA\0\x01\xC2\x85\xA9\xFF\xE9\n"s;
  std::uint32_t state = 12345;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    // Lengths cycle from 0 to 12; the fixed-seed generator makes every run draw the same 20000
    // strings.
    const int length = round % 13;
    for (int k = 0; k < length; ++k) {
      state = state * 1664525u + 1013904223u;
      bytes.push_back(alphabet[(state >> 16) % alphabet.size()]);
    }
    const std::string shown = b::StoryEscape(bytes);
    // ASSERT stops at the first failing string and prints its escaped form.
    ASSERT_EQ(b::UnescapeStory(shown), bytes) << shown;
    ASSERT_TRUE(support::IsStrictUtf8(shown)) << shown;
    ASSERT_TRUE(HoldsNoControl(shown)) << shown;
  }
  // Every single byte value must also round-trip alone.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string bytes(1, static_cast<char>(byte));
    EXPECT_EQ(b::UnescapeStory(b::StoryEscape(bytes)), bytes) << byte;
  }
}

// A story as ReadJobStory would give it, with hostile bytes in every text
// that comes from a file.
b::JobStory HostileStory() {
  // Names and paths hold raw bytes that StoryText must escape, while line texts and the QIF name
  // are stored already escaped by StoryEscape and are printed as given.
  b::JobStory story;
  story.dataPath = "P:\\Mercury\\Queue\\MO\xE9" "1.QDF";
  story.name = "MO\xE9" "1.QDF";
  // The preview is valid UTF-8 with a tab and newlines, and the expected text shows it unescaped.
  story.preview = "Subject: \"caf\xC3\xA9\"\tx\n\nBody\n";
  story.messageId = "id@example.com";
  story.control.path = "P:\\Mercury\\Queue\\MO\xE9" "1.QCF";
  story.control.state = b::StoryFile::State::kRead;
  story.control.size = 70000;
  b::StoryLine first;
  first.number = 1;
  // The NUL reaches StoryEscape only because of the s suffix; the trailing "\\x" comes out as
  // \x5Cx.
  first.text = b::StoryEscape("line\x01\0one\\x"s);
  first.re = 12;
  b::StoryLine second;
  second.number = 2;
  second.text = b::StoryEscape("DI: AB\xFF.QIF");
  second.qifName = b::StoryEscape("AB\xFF.QIF");
  // cutBytes with cutAtLeast prints as "65000+ bytes more".
  second.cutBytes = 65000;
  second.cutAtLeast = true;
  story.control.lines = {first, second};
  story.control.moreLines = 3;
  b::StoryFile qif;
  qif.path = "AB\xFF.QIF";
  qif.state = b::StoryFile::State::kAbsent;
  story.qifFiles = {qif};
  story.logs.searched = true;
  story.logs.folders = {"P:\\Mercury\\Logs\\Mercury_C"};
  story.logs.needles = {"MO\xE9" "1", "id@example.com"};
  // A log hit holds the log path, the line number and the line's raw text, here with an ESC
  // sequence that must not reach a terminal.
  story.logs.hits = {{"P:\\Mercury\\Logs\\Mercury_C\\MC.LOG", 7, "sent MO\xE9" "1 \x1B[31m"}};
  story.logs.more = 2;
  story.logs.problems = {"P:\\Mercury\\Logs\\Mercury_E: No such file or directory"};
  return story;
}

TEST(StoryText, ShowsEveryPartEscapedAndLabelled) {
  const std::string text = b::StoryText(HostileStory());
  // Each part has a "==" heading; control lines show a right-aligned number with a caret line
  // under it for what is read from it, an absent file shows "(not there)", hits print as
  // path:line: text, and search problems appear in parentheses.
  EXPECT_EQ(text,
            "== Job MO\\xE91.QDF (P:\\Mercury\\Queue\\MO\\xE91.QDF)\n"
            "Subject: \"caf\xC3\xA9\"\tx\n\nBody\n"
            "== Control file P:\\Mercury\\Queue\\MO\\xE91.QCF (70000 bytes)\n"
            "    1  line\\x01\\x00one\\x5Cx\n"
            "       ^ Sorvane reads re 12 (the number at position 20)\n"
            "    2  DI: AB\\xFF.QIF [... 65000+ bytes more]\n"
            "       ^ Sorvane reads the QIF name AB\\xFF.QIF\n"
            "[... 3 more lines]\n"
            "== QIF file AB\\xFF.QIF\n"
            "(not there)\n"
            "== Log lines naming MO\\xE91, id@example.com (newest first)\n"
            "P:\\Mercury\\Logs\\Mercury_C\\MC.LOG:7: sent MO\\xE91 \\x1B[31m\n"
            "[... 2 more]\n"
            "(P:\\Mercury\\Logs\\Mercury_E: No such file or directory)\n");
}

TEST(StoryText, SaysWhenNoLogWasSearchedOrNoLineNamesTheJob) {
  // Without a search the log part says so; a search with no hits says no line names the job; once
  // cancelled, that claim is dropped in favour of the stopped note.
  b::JobStory story;
  story.name = "A.QDF";
  EXPECT_NE(b::StoryText(story).find("== Log lines\n(no log search)\n"), std::string::npos);
  story.logs.searched = true;
  EXPECT_NE(b::StoryText(story).find("(no log line names the job)\n"), std::string::npos);
  story.logs.cancelled = true;
  story.cancelled = true;
  const std::string text = b::StoryText(story);
  EXPECT_EQ(text.find("(no log line names the job)"), std::string::npos);
  EXPECT_NE(text.find("(stopped: the story is incomplete)\n"), std::string::npos);
}

TEST(StoryJson, OneLineThatParsesAndReadsBackTheBytes) {
  const b::JobStory story = HostileStory();
  const std::string json = b::StoryJson(story);
  ASSERT_FALSE(json.empty());
  EXPECT_EQ(json.back(), '\n');
  // Exactly one newline, and it is the last byte, so the whole story is one JSON line.
  EXPECT_EQ(json.find('\n'), json.size() - 1);
  const std::optional<support::JsonValue> parsed = support::ReadJson(json);
  ASSERT_TRUE(parsed) << json;
  const support::JsonValue& o = *parsed;
  // Names, paths and line texts are escaped text, so UnescapeStory must give back the raw bytes,
  // while the preview is carried as the JSON string itself.
  EXPECT_EQ(b::UnescapeStory(o["file"].text), story.name);
  EXPECT_EQ(b::UnescapeStory(o["path"].text), story.dataPath);
  EXPECT_EQ(o["message"].text, story.preview);
  EXPECT_EQ(o["message_id"].text, "id@example.com");

  const support::JsonValue& control = o["control"];
  EXPECT_EQ(control["state"].text, "read");
  EXPECT_EQ(control["size"].Integer(), 70000);
  EXPECT_EQ(control["more_lines"].Integer(), 3);
  const std::vector<support::JsonValue>& lines = control["lines"].items;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(b::UnescapeStory(lines[0]["text"].text), "line\x01\0one\\x"s);
  EXPECT_EQ(lines[0]["re"].Integer(), 12);
  EXPECT_EQ(lines[0].Find("qif_name"), nullptr);
  EXPECT_EQ(b::UnescapeStory(lines[1]["qif_name"].text), "AB\xFF.QIF");
  EXPECT_EQ(lines[1]["cut_bytes"].Integer(), 65000);
  EXPECT_TRUE(lines[1]["cut_at_least"].flag);
  EXPECT_EQ(lines[1].Find("re"), nullptr);

  ASSERT_EQ(o["qif_files"].items.size(), 1u);
  EXPECT_EQ(o["qif_files"].items[0]["state"].text, "absent");

  const support::JsonValue& logs = o["logs"];
  EXPECT_TRUE(logs["searched"].flag);
  ASSERT_EQ(logs["hits"].items.size(), 1u);
  const support::JsonValue& hit = logs["hits"].items[0];
  EXPECT_EQ(b::UnescapeStory(hit["text"].text), story.logs.hits[0].text);
  EXPECT_EQ(hit["line"].Integer(), 7);
  EXPECT_EQ(logs["more"].Integer(), 2);
  ASSERT_EQ(logs["needles"].items.size(), 2u);
  EXPECT_EQ(b::UnescapeStory(logs["needles"].items[0].text), "MO\xE9" "1");
  EXPECT_FALSE(o["cancelled"].flag);
}

// The reader the JSON test leans on must refuse what JSON does not allow.
TEST(JsonTree, RefusesWhatJsonDoesNotAllow) {
  // The reader refuses a trailing comma, a leading zero, an unterminated string, a raw control
  // byte, an unknown escape, a lone low surrogate, trailing text, invalid UTF-8 and forty nested
  // arrays, and accepts a surrogate pair.
  const struct {
    std::string text;
    bool ok;
  } cases[] = {
      {R"({"a":[1,{"b":"c\u00e9"}],"d":true,"e":null})", true},
      {R"({"a":"\ud83d\ude00"})", true},
      {R"({"a":1,})", false},
      {R"({"a":01})", false},
      {R"({"a":"x)", false},
      {"{\"a\":\"\x01\"}", false},
      {R"({"a":"\q"})", false},
      {R"({"a":"\udc00"})", false},
      {R"({"a":1} x)", false},
      {"{\"a\":\"\xFF\"}", false},
      {std::string(40, '[') + std::string(40, ']'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(support::ReadJson(c.text).has_value(), c.ok) << c.text;
  const auto v = support::ReadJson(R"({"a":[1,{"b":"c\u00e9"}],"d":true})");
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["a"].items[1]["b"].text, "c\xC3\xA9");
  EXPECT_TRUE((*v)["d"].flag);
}

// ---- Reading a story ---------------------------------------------------------

constexpr char kData[] = "P:\\Mercury\\Queue\\MO0A1B2C.QDF";
const std::vector<std::string> kLogFolders = {"P:\\Mercury\\Logs\\Mercury_C"};

// Job MO0A1B2C as the server leaves it: an encoded subject, a Message-ID,
// a control file whose line 1 carries an unprintable byte and the number 12
// at position 20, a DI: line naming its QIF file; and a log that names it,
// its QIF file, its Message-ID and a longer name that is another job's.
void WriteStoryJob(const QueueDrive& drive) {
  drive.Write("Mercury\\Queue\\MO0A1B2C.QDF",
              Crlf({"From: alice@example.com", "Subject: =?utf-8?B?Q2Fmw6k=?= au lait",
                    "Message-ID: <abc123@example.com>", "", "Hello"}));
  drive.Write("Mercury\\Queue\\MO0A1B2C.QCF",
              Crlf({"000000000000000000 12 \x01x", "DI: QF0A1B2C.QIF", "JOB END"}));
  drive.Write("Mercury\\Queue\\QF0A1B2C.QIF", Crlf({"qif line"}));
  drive.Write("Mercury\\Logs\\Mercury_C\\MC261214.LOG",
              Crlf({"06:00 MO0A1B2C accepted", "06:01 MO0A1B2CD other job",
                    "06:02 QF0A1B2C.QIF written", "06:03 <abc123@example.com> delivered"}));
}

TEST(ReadJobStory, TellsTheMessageTheBookkeepingAndTheLogLines) {
  QueueDrive drive;
  WriteStoryJob(drive);
  p::FileServices& files = p::RealFileServices();
  b::LogIndex index(files);
  // ReadJobStory takes the same file services as the index, and the log folders to search.
  const b::JobStory story = b::ReadJobStory(files, kData, &index, kLogFolders);

  EXPECT_EQ(story.name, "MO0A1B2C.QDF");
  EXPECT_EQ(story.preview, sorvane::queue::ReadJobPreview(files, kData));
  // The story's preview is exactly ReadJobPreview's, with the encoded subject decoded.
  EXPECT_NE(story.preview.find("Subject: Caf\xC3\xA9 au lait\n"), std::string::npos);
  // The Message-ID comes without its angle brackets.
  EXPECT_EQ(story.messageId, "abc123@example.com");

  ASSERT_EQ(story.control.state, b::StoryFile::State::kRead);
  ASSERT_EQ(story.control.lines.size(), 3u);
  const b::StoryLine& first = story.control.lines[0];
  EXPECT_EQ(first.text, "000000000000000000 12 \\x01x");
  EXPECT_EQ(first.re, std::optional<std::int16_t>(12));
  EXPECT_EQ(first.qifName, std::nullopt);
  EXPECT_EQ(story.control.lines[1].qifName, std::optional<std::string>("QF0A1B2C.QIF"));
  EXPECT_EQ(story.control.lines[1].re, std::nullopt);
  EXPECT_EQ(story.control.lines[2].qifName, std::nullopt);
  EXPECT_EQ(story.control.lines[2].number, 3u);
  EXPECT_EQ(story.control.moreLines, 0u);

  ASSERT_EQ(story.qifFiles.size(), 1u);
  // The QIF name from the DI: line is resolved inside the queue folder.
  EXPECT_EQ(story.qifFiles[0].path, "P:\\Mercury\\Queue\\QF0A1B2C.QIF");
  ASSERT_EQ(story.qifFiles[0].lines.size(), 1u);
  EXPECT_EQ(story.qifFiles[0].lines[0].text, "qif line");

  EXPECT_TRUE(story.logs.searched);
  // The needles are the job's name without its extension, its QIF name and its Message-ID.
  EXPECT_EQ(story.logs.needles,
            (std::vector<std::string>{"MO0A1B2C", "QF0A1B2C.QIF", "abc123@example.com"}));
  const std::string log = "P:\\Mercury\\Logs\\Mercury_C\\MC261214.LOG";
  // Hits run newest first, here in reverse line order within the one log, and the MO0A1B2CD line
  // is not among them.
  EXPECT_EQ(story.logs.hits, (std::vector<b::LogHit>{
                                 {log, 4, "06:03 <abc123@example.com> delivered"},
                                 {log, 3, "06:02 QF0A1B2C.QIF written"},
                                 {log, 1, "06:00 MO0A1B2C accepted"}}));
  EXPECT_EQ(story.logs.more, 0u);
  EXPECT_FALSE(story.cancelled);
}

// A file double: the paths in `unreadable` exist but cannot be opened.
class Unreadable : public p::ForwardingFileServices {
 public:
  static constexpr int kFault = 5;  // EIO; ERROR_ACCESS_DENIED
  // Everything goes to the real services except OpenForReading on a path that matches an entry
  // exactly, which reports kUnreadable with kFault and opens nothing.
  explicit Unreadable(std::vector<std::string> paths)
      : ForwardingFileServices(p::RealFileServices()), paths_(std::move(paths)) {}
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck check,
                               p::ReadScratch* scratch) override {
    for (const std::string& bad : paths_) {
      if (bad != path) continue;
      p::OpenedFile f;
      f.state = p::OpenedFile::State::kUnreadable;
      f.error = kFault;
      return f;
    }
    return ForwardingFileServices::OpenForReading(path, check, scratch);
  }

 private:
  std::vector<std::string> paths_;
};

// Whatever is missing, unreadable or refused says so, and nothing outside
// the queue folder is opened for a DI: name.
TEST(ReadJobStory, SaysWhatIsMissingUnreadableOrRefused) {
  // The DI: names cover a missing file, a path out of the queue folder, the placeholder, an
  // unreadable file and a repeat of the first name in lower case.
  QueueDrive drive;
  drive.Write("Mercury\\Queue\\MO0A1B2C.QDF", Crlf({"Subject: x", "", "b"}));
  drive.Write("Mercury\\Secret.txt", Crlf({"secret"}));
  drive.Write("Mercury\\Queue\\MO0A1B2C.QCF",
              Crlf({"x", "DI: GONE0001.QIF", "DI: ..\\Secret.txt", "DI: --------.---",
                    "DI: BAD00001.QIF", "DI: gone0001.qif"}));
  drive.Write("Mercury\\Queue\\BAD00001.QIF", Crlf({"never read"}));
  Unreadable files({"P:\\Mercury\\Queue\\BAD00001.QIF"});
  const b::JobStory story = b::ReadJobStory(files, kData, nullptr, {});

  // The lower-case repeat adds no entry, so QIF names compare without case.
  ASSERT_EQ(story.qifFiles.size(), 3u);  // the placeholder and a repeat name no file
  EXPECT_EQ(story.qifFiles[0].state, b::StoryFile::State::kAbsent);
  EXPECT_EQ(story.qifFiles[1].state, b::StoryFile::State::kRefused);
  // A refused name is shown cut to twelve characters and its file is never opened.
  EXPECT_EQ(story.qifFiles[1].path, "..\\Secret.tx");  // twelve characters
  EXPECT_TRUE(story.qifFiles[1].lines.empty());
  EXPECT_EQ(story.qifFiles[2].state, b::StoryFile::State::kUnreadable);
  EXPECT_FALSE(story.qifFiles[2].problem.empty());
  EXPECT_TRUE(story.qifFiles[2].lines.empty());
  // With a null index and no folders, no log is searched.
  EXPECT_FALSE(story.logs.searched);
  // The refused name is looked for in no log.
  EXPECT_EQ(b::StoryNeedles(story),
            (std::vector<std::string>{"MO0A1B2C", "GONE0001.QIF", "BAD00001.QIF"}));

  const std::string text = b::StoryText(story);
  EXPECT_NE(text.find("== QIF file P:\\Mercury\\Queue\\GONE0001.QIF\n(not there)\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("== QIF file ..\\Secret.tx\n(not read: QIF name refused: "),
            std::string::npos) << text;
  EXPECT_NE(text.find("(cannot be read: "), std::string::npos) << text;

  drive.Write("Mercury\\Queue\\MO0A1B2D.QDF", Crlf({"Subject: y", "", "b"}));
  const b::JobStory bare = b::ReadJobStory(
      p::RealFileServices(), "P:\\Mercury\\Queue\\MO0A1B2D.QDF", nullptr, {});
  EXPECT_EQ(bare.control.state, b::StoryFile::State::kAbsent);
  // The control file's path is formed from the job's with a lower-case .qcf extension, and it
  // shows "(not there)".
  EXPECT_NE(b::StoryText(bare).find(".qcf\n(not there)\n"), std::string::npos)
      << b::StoryText(bare);
}

// Megabytes on one line, NUL bytes, a hundred thousand lines, thousands of
// QIF names: the story keeps its bounds and says how much more there is.
TEST(ReadJobStory, AHostileControlFileStaysBounded) {
  QueueDrive drive;
  drive.Write("Mercury\\Queue\\MO0A1B2C.QDF", Crlf({"Subject: x", "", "b"}));
  std::string control = std::string(3 * 1024 * 1024, '\0') + "\r\n";
  control.replace(0, 23, "000000000000000000 7 x\0"s);
  for (int i = 0; i < 150000; ++i) control += "DI: Q" + std::to_string(1000000 + i) + ".QIF\r\n";
  drive.Write("Mercury\\Queue\\MO0A1B2C.QCF", control);
  const b::JobStory story = b::ReadJobStory(p::RealFileServices(), kData, nullptr, {});

  const b::StoryFile& file = story.control;
  ASSERT_EQ(file.state, b::StoryFile::State::kRead);
  ASSERT_FALSE(file.lines.empty());
  // The bounds: at most kStoryFileLines lines, at most kStoryFileBytes unescaped bytes over all of
  // them, and the first line exactly its first kStoryLineBytes bytes.
  EXPECT_LE(file.lines.size(), b::kStoryFileLines);
  std::size_t shownBytes = 0;
  for (const b::StoryLine& line : file.lines) shownBytes += b::UnescapeStory(line.text).size();
  EXPECT_LE(shownBytes, b::kStoryFileBytes);
  const b::StoryLine& first = file.lines[0];
  EXPECT_EQ(b::UnescapeStory(first.text), control.substr(0, b::kStoryLineBytes));
  EXPECT_EQ(first.text.substr(0, 26), "000000000000000000 7 x\\x00");
  EXPECT_GT(first.cutBytes, 0u);
  EXPECT_TRUE(first.cutAtLeast);
  // The re is still read from a line that was cut.
  EXPECT_EQ(first.re, std::optional<std::int16_t>(7));
  // Line counting stops at kStoryCountedLines and marks the count as a lower bound, which the text
  // shows as "100000+".
  EXPECT_EQ(file.moreLines, b::kStoryCountedLines);
  EXPECT_TRUE(file.moreAtLeast);
  // QIF files stop at kStoryQifFiles; the remaining DI: names are only counted in moreQifNames.
  EXPECT_EQ(story.qifFiles.size(), b::kStoryQifFiles);
  EXPECT_GT(story.moreQifNames, 0u);

  const std::string text = b::StoryText(story);
  // The whole text stays under eight characters per allowed byte of each file, the control file
  // plus every QIF file.
  EXPECT_LT(text.size(), 8 * b::kStoryFileBytes * (1 + b::kStoryQifFiles));
  EXPECT_NE(text.find(" bytes more]\n"), std::string::npos);
  EXPECT_NE(text.find("[... 100000+ more lines]\n"), std::string::npos);
  EXPECT_NE(text.find("[... " + std::to_string(story.moreQifNames) +
                      " more DI: lines name QIF files not read]\n"),
            std::string::npos);
}

TEST(ReadJobStory, AStoryStoppedReadsNoFurther) {
  QueueDrive drive;
  WriteStoryJob(drive);
  p::FileServices& files = p::RealFileServices();
  b::LogIndex index(files);
  // The stop flag is set before the call, so ReadJobStory reads no control line, no QIF file and
  // no log, and marks the story cancelled.
  const std::atomic<bool> stop{true};
  const b::JobStory story = b::ReadJobStory(files, kData, &index, kLogFolders, &stop);
  EXPECT_TRUE(story.cancelled);
  EXPECT_TRUE(story.control.lines.empty());
  EXPECT_TRUE(story.qifFiles.empty());
  EXPECT_FALSE(story.logs.searched);
  EXPECT_NE(b::StoryText(story).find("(stopped: the story is incomplete)"), std::string::npos);
}

}  // namespace
