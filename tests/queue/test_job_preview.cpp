// The preview of a queued message: header fields decoded, the first text
// part decoded in its charset, the other parts listed, whatever the bytes.
#include "queue/job_preview.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "crlf_lines.h"
#include "platform/byte_text.h"
#include "platform/file_services.h"
#include "platform/line_reader.h"
#include "platform/system_error.h"

namespace {

namespace p = sorvane::platform;
namespace q = sorvane::queue;

// One preview expectation: a name that labels a failure, the raw message bytes, and the exact text
// the preview must give.
struct Case {
  const char* name;
  std::string message;
  std::string text;
};

using support::Crlf;

// Each case is previewed with the default arguments, as a whole message that was not cut. Validity
// as UTF-8 is checked on its own, so a wrong preview still shows whether it is well-formed.
void ExpectPreviews(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    const std::string got = q::PreviewText(c->message);
    EXPECT_EQ(got, c->text) << c->name;
    EXPECT_TRUE(p::IsValidUtf8(got)) << c->name;
  }
}

// CRLF, bare LF and bare CR line ends all come out as LF. Blank space between two adjacent encoded
// words is dropped, so the one space in the folded subject comes from the "_" of the Q word. The
// tab of an ordinary fold is kept. A message with no body still gets the blank line after its
// headers, and an empty message gives just "\n".
TEST(PreviewText, HeaderFieldsUnfoldedAndDecoded) {
  const Case cases[] = {
      {"plain", Crlf({"From: a@example.com", "Subject: Hi", "", "Hello", "World"}),
       "From: a@example.com\nSubject: Hi\n\nHello\nWorld\n"},
      {"LF line ends", "Subject: Hi\n\nHello\nWorld", "Subject: Hi\n\nHello\nWorld\n"},
      {"CR line ends", "Subject: Hi\r\rHello\rWorld", "Subject: Hi\n\nHello\nWorld\n"},
      {"folded words", Crlf({"Subject: =?utf-8?B?w6l0w6k=?=", " =?utf-8?Q?_caf=C3=A9?=", "",
                             "b"}),
       "Subject: \u00e9t\u00e9 caf\u00e9\n\nb\n"},
      {"folded text keeps its blank", Crlf({"To: a@example.com,", "\tb@example.com", "", ""}),
       "To: a@example.com,\tb@example.com\n\n"},
      {"latin-1 header bytes", Crlf({"Subject: Caf\xe9", "", "x"}),
       "Subject: Caf\u00e9\n\nx\n"},
      {"line without colon kept", Crlf({"Subject: a", "garbage line", "", "x"}),
       "Subject: a\ngarbage line\n\nx\n"},
      {"header only", "Subject: a", "Subject: a\n\n"},
      {"empty", "", "\n"},
  };
  ExpectPreviews(std::begin(cases), std::end(cases));
}

// Quoted-printable joins a line ending in "=" to the next and leaves an invalid escape such as
// "=ZZ" as it stands. A byte that is not valid UTF-8, NUL and ESC all become U+FFFD, while the tab
// stays.
TEST(PreviewText, TheTextDecodedInItsCharset) {
  const Case cases[] = {
      {"quoted-printable utf-8",
       Crlf({"Content-Type: text/plain; charset=\"utf-8\"",
             "Content-Transfer-Encoding: quoted-printable", "", "Caf=C3=A9 cr=", "=C3=A8me=3D1",
             "bad =ZZ stays"}),
       "Content-Type: text/plain; charset=\"utf-8\"\n"
       "Content-Transfer-Encoding: quoted-printable\n\n"
       "Caf\u00e9 cr\u00e8me=1\nbad =ZZ stays\n"},
      {"base64 iso-8859-1",
       Crlf({"Content-Type: text/plain; charset=ISO-8859-1", "Content-Transfer-Encoding: Base64",
             "", "R3L832UgYXVz", "IEv2bG4NCg=="}),
       "Content-Type: text/plain; charset=ISO-8859-1\nContent-Transfer-Encoding: Base64\n\n"
       "Gr\u00fc\u00dfe aus K\u00f6ln\n"},
      {"unknown charset reads as job text",
       Crlf({"Content-Type: text/plain; charset=x-martian", "", "Caf\xe9"}),
       "Content-Type: text/plain; charset=x-martian\n\nCaf\u00e9\n"},
      {"utf-8 charset with a bad byte",
       Crlf({"Content-Type: text/plain; charset=utf-8", "", "a\xff" "b"}),
       "Content-Type: text/plain; charset=utf-8\n\na\ufffdb\n"},
      {"binary bytes and controls", std::string("Subject: x\0y\r\n\r\nA\0B\x1b\tC", 22),
       "Subject: x\ufffdy\n\nA\ufffdB\ufffd\tC\n"},
      {"not text: listed", Crlf({"Content-Type: application/pdf", "", "%PDF-"}),
       "Content-Type: application/pdf\n\n[part 1: application/pdf, 5 bytes]\n"},
  };
  ExpectPreviews(std::begin(cases), std::end(cases));
}

// A shared message with a preamble, a UTF-8 plain part, an HTML part and an epilogue. The preview
// shows neither the preamble nor the epilogue. "<p>Html</p>" is the 11 bytes listed for part 2.
const std::string kAlternative = Crlf({
    "Subject: alt", "Content-Type: multipart/alternative; boundary=\"b1\"", "",
    "This is a MIME message.", "--b1", "Content-Type: text/plain; charset=utf-8", "",
    "Plain \xc3\xa9", "--b1", "Content-Type: text/html", "", "<p>Html</p>", "--b1--",
    "epilogue"});

// Among the HTML cases, the contents of style, script and comments are dropped, "&amp;" and
// "&#233;" are read, and "&egrave;" is kept as written. A part with no headers counts as text. The
// attachment's size is counted after base64: 8 characters give 5 bytes. The filename from
// Content-Disposition is preferred to the name in Content-Type. An attachment of type text/plain
// is listed, and the later plain part is shown. Parts are numbered across nesting, depth first:
// inner html 1, inner plain 2, outer octet-stream 3.
TEST(PreviewText, MultipartShowsTheFirstTextAndListsTheRest) {
  const Case cases[] = {
      {"alternative", kAlternative,
       "Subject: alt\nContent-Type: multipart/alternative; boundary=\"b1\"\n\n"
       "Plain \u00e9\n[part 2: text/html, 11 bytes]\n"},
      {"html only, tags stripped",
       Crlf({"Content-Type: multipart/alternative; boundary=b", "", "--b",
             "Content-Type: text/html; charset=iso-8859-1", "",
             "<p class=\"x\">Caf\xe9 &amp; <b>cr&egrave;me</b></p>", "--b--"}),
       "Content-Type: multipart/alternative; boundary=b\n\n"
       "Caf\u00e9 & cr&egrave;me\n"},
      {"html: code and comments are no text, references read",
       Crlf({"Content-Type: text/html; charset=utf-8", "",
             "<style>p { color: red }</style><!-- a > b -->Caf&#233;<script>x()</script>"}),
       "Content-Type: text/html; charset=utf-8\n\nCaf\u00e9\n"},
      {"mixed with an attachment",
       Crlf({"Content-Type: multipart/mixed; boundary=\"=_x\"", "", "--=_x", "", "See the file.",
             "--=_x", "Content-Type: application/pdf; name=\"r.pdf\"",
             "Content-Disposition: attachment; filename=\"report.pdf\"",
             "Content-Transfer-Encoding: base64", "", "JVBERi0=", "--=_x--"}),
       "Content-Type: multipart/mixed; boundary=\"=_x\"\n\n"
       "See the file.\n[part 2: report.pdf, application/pdf, 5 bytes]\n"},
      {"a text attachment is not the text",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b",
             "Content-Type: text/plain; name=notes.txt", "Content-Disposition: attachment", "",
             "notes", "--b", "Content-Type: text/plain", "", "the body", "--b--"}),
       "Content-Type: multipart/mixed; boundary=b\n\nthe body\n"
       "[part 1: notes.txt, text/plain, 5 bytes]\n"},
      {"names: encoded word and RFC 2231",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b", "", "t", "--b",
             "Content-Type: image/png; name=\"=?utf-8?Q?caf=C3=A9.png?=\"", "", "x", "--b",
             "Content-Type: application/zip",
             "Content-Disposition: attachment; filename*=utf-8''na%C3%AFve.zip", "", "yy",
             "--b--"}),
       "Content-Type: multipart/mixed; boundary=b\n\nt\n"
       "[part 2: caf\u00e9.png, image/png, 1 bytes]\n"
       "[part 3: na\u00efve.zip, application/zip, 2 bytes]\n"},
      {"nested alternative inside mixed",
       Crlf({"Content-Type: multipart/mixed; boundary=outer", "", "--outer",
             "Content-Type: multipart/alternative;", "\tboundary=\"inner\"", "", "--inner",
             "Content-Type: text/html", "", "<i>h</i>", "--inner", "Content-Type: text/plain", "",
             "p", "--inner--", "--outer", "Content-Type: application/octet-stream", "", "abc",
             "--outer--"}),
       "Content-Type: multipart/mixed; boundary=outer\n\np\n"
       "[part 1: text/html, 8 bytes]\n[part 3: application/octet-stream, 3 bytes]\n"},
      {"no boundary: the body as text",
       Crlf({"Content-Type: multipart/mixed", "", "--x", "body"}),
       "Content-Type: multipart/mixed\n\n--x\nbody\n"},
      {"a boundary that never closes runs to the end",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b", "", "one", "--b",
             "Content-Type: image/gif", "", "GIF89a", "more"}),
       "Content-Type: multipart/mixed; boundary=b\n\none\n[part 2: image/gif, 12 bytes]\n"},
      {"no text part at all",
       Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b",
             "Content-Type: image/gif", "", "G", "--b--"}),
       "Content-Type: multipart/mixed; boundary=b\n\n[part 1: image/gif, 1 bytes]\n"},
  };
  ExpectPreviews(std::begin(cases), std::end(cases));
}

// The second argument marks the message as cut and the third is the full size it came from. The
// open last part is listed with "3+" because its end was not seen. The closing line reports both
// sizes.
TEST(PreviewText, ACutMessageSaysSoAndItsOpenPartIsAtLeastItsSize) {
  const std::string message =
      Crlf({"Content-Type: multipart/mixed; boundary=b", "", "--b", "", "t", "--b",
            "Content-Type: image/gif", "", "GIF"});
  EXPECT_EQ(q::PreviewText(message, true, 99999),
            "Content-Type: multipart/mixed; boundary=b\n\nt\n"
            "[part 2: image/gif, 3+ bytes]\n"
            "[... cut at " + std::to_string(message.size()) + " bytes of 99999]\n");
}

// 200 multipart levels, each opened and never closed. Below the depth bound the rest is listed as
// one multipart/mixed part, so the deep text never shows.
TEST(PreviewText, DeepNestingIsWalkedToItsBoundAndListedBelow) {
  std::string message;
  const int levels = 200;
  for (int i = 0; i < levels; ++i)
    message += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" +
               std::to_string(i) + "\r\n";
  message += "\r\ndeep text\r\n";
  const std::string got = q::PreviewText(message);
  // The walk stops kPreviewDepth levels down: what lies below is one part.
  EXPECT_NE(got.find("[part 1: multipart/mixed, "), std::string::npos) << got;
  EXPECT_EQ(got.find("deep text"), std::string::npos);
}

// 300 one-byte parts: the first 100 are listed, and the other 200 are counted in one line.
TEST(PreviewText, ManyPartsAreListedUpToABound) {
  std::string message = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
  for (int i = 0; i < 300; ++i) message += "--b\r\nContent-Type: image/gif\r\n\r\nG\r\n";
  const std::string got = q::PreviewText(message);
  EXPECT_NE(got.find("[part 100: image/gif, 1 bytes]\n[... 200 more parts]\n"),
            std::string::npos);
  EXPECT_EQ(got.find("[part 101:"), std::string::npos);
}

// Megabytes of one line, of boundary lines, of random bytes: valid UTF-8
// out, every time.
TEST(PreviewText, HostileBytesGiveValidText) {
  // Inputs sized to make any quadratic scan or unbounded copy show up: 2 MB of one header byte, a
  // 100000-character boundary, endless dash lines, an unclosed quote, 100000 semicolons ending in
  // a lone backslash, and 50000 empty parts.
  const std::string longBoundary(100000, 'q');
  std::vector<std::string> inputs = {
      "Subject: " + std::string(2'000'000, '\xe9'),
      "Content-Type: multipart/mixed; boundary=\"" + longBoundary + "\"\r\n\r\n" +
          std::string(1'000'000, '-'),
      "Content-Type: multipart/mixed; boundary=-\r\n\r\n" + std::string(200000, '-') + "\r\n",
      "Content-Type: text/plain; charset=\"" + std::string(100000, '"') + "\r\n\r\nx",
      "Content-Type: x/y;" + std::string(100000, ';') + "name=\"\\",
  };
  std::string big;
  for (int i = 0; i < 50000; ++i) big += "--b\r\n";
  inputs.push_back("Content-Type: multipart/mixed; boundary=b\r\n\r\n" + big);
  // The fixed seed gives the same 50 random 4 KiB bodies on every run, so a failure can be
  // repeated.
  std::mt19937 random(7);
  for (int n = 0; n < 50; ++n) {
    std::string bytes(4096, '\0');
    for (char& ch : bytes) ch = static_cast<char>(random() & 0xFF);
    inputs.push_back("Content-Type: multipart/mixed; boundary=a\r\n\r\n--a\r\n" + bytes);
  }
  for (const std::string& input : inputs) {
    // A full size of twice the input marks each input as cut, which also exercises the cut path.
    const std::string got = q::PreviewText(input, true, input.size() * 2);
    EXPECT_TRUE(p::IsValidUtf8(got));
    // Besides being valid UTF-8, the output must hold no NUL, since NUL is turned into U+FFFD.
    EXPECT_EQ(got.find('\0'), std::string::npos);
  }
}

// ---- Reading the file ------------------------------------------------------

class StringSource : public p::ByteSource {
 public:
  // Serves a string as a byte stream. Each Read gives up to n bytes from pos_ onward, and returns
  // 0 once pos_ reaches the end.
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t Read(char* into, std::size_t n) override {
    const std::size_t count = std::min(n, bytes_.size() - pos_);
    bytes_.copy(into, count, pos_);
    pos_ += count;
    return static_cast<std::int64_t>(count);
  }
  // Reports itself as a regular file.
  bool IsRegularFile() override { return true; }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// Files held in memory by path, as given; others absent. A path in
// `unreadable` cannot be opened (EACCES).
class MemoryFiles : public p::ForwardingFileServices {
 public:
  // Any service not overridden here goes to the real file services.
  MemoryFiles() : ForwardingFileServices(p::RealFileServices()) {}
  using ForwardingFileServices::OpenForReading;
  p::OpenedFile OpenForReading(const std::string& path, p::ReadCheck,
                               p::ReadScratch*) override {
    // Returned untouched for an unknown path; the tests expect that default state to be read as
    // "not there".
    p::OpenedFile opened;
    // The unreadable path is checked before the map, so it fails even if it is also stored.
    if (path == unreadable) {
      opened.state = p::OpenedFile::State::kUnreadable;
      opened.error = EACCES;
      return opened;
    }
    const auto found = files.find(path);
    if (found == files.end()) return opened;
    opened.state = p::OpenedFile::State::kOpen;
    // The size is the stored bytes with their CR LFs; it is the "of N" in a cut line.
    opened.size = found->second.size();
    opened.reader = p::LineReaderOver(std::make_unique<StringSource>(found->second), true);
    return opened;
  }
  // Looked up by exact, case-sensitive path.
  std::map<std::string, std::string> files;
  std::string unreadable;
};

// Reading the file must give the same preview as handing its bytes to PreviewText.
TEST(ReadJobPreview, ReadsTheFileAsItsBytes) {
  MemoryFiles files;
  files.files["Q:\\MERCURY\\QUEUE\\AB.QDF"] = kAlternative;
  EXPECT_EQ(q::ReadJobPreview(files, "Q:\\MERCURY\\QUEUE\\AB.QDF"), q::PreviewText(kAlternative));
}

// A file that starts with an empty line has no headers: its text is body,
// as PreviewText reads the same bytes.
TEST(ReadJobPreview, KeepsAnEmptyFirstLine) {
  MemoryFiles files;
  files.files["a"] = "\r\nHello";
  EXPECT_EQ(q::ReadJobPreview(files, "a"), q::PreviewText("\r\nHello"));
  EXPECT_EQ(q::ReadJobPreview(files, "a"), "\nHello\n");
}

TEST(ReadJobPreview, StopsAtTheCapAndSaysSo) {
  MemoryFiles files;
  files.files["a"] = Crlf({"Subject: s", "", "0123456789", "abcdefghij"});
  // The cap counts the text the reader returns, one byte per line end, while the size counts the
  // file's CR LFs. With cap 17: "Subject: s" is 10, two line ends make 12, and "01234" brings it
  // to 17.
  const std::size_t size = files.files["a"].size();
  // The reader gives lines without their CR LF: they come back as LF.
  EXPECT_EQ(q::ReadJobPreview(files, "a", 17),
            "Subject: s\n\n01234\n[... cut at 17 bytes of " + std::to_string(size) + "]\n");
  // Exactly as much as the cap: nothing cut.
  EXPECT_EQ(q::ReadJobPreview(files, "a", 33), "Subject: s\n\n0123456789\nabcdefghij\n");
  // With cap 32, the 33 bytes of the whole text lose their last letter, "j".
  EXPECT_EQ(q::ReadJobPreview(files, "a", 32),
            "Subject: s\n\n0123456789\nabcdefghi\n[... cut at 32 bytes of " +
                std::to_string(size) + "]\n");
}

// An absent file and one that fails to open give different sentences. Only the failure carries the
// system's text, here for EACCES.
TEST(ReadJobPreview, AMissingOrUnreadableFileSaysWhy) {
  MemoryFiles files;
  files.unreadable = "Q:\\locked.QDF";
  EXPECT_EQ(q::ReadJobPreview(files, "Q:\\gone.QDF"), "The data file Q:\\gone.QDF is not there.\n");
  EXPECT_EQ(q::ReadJobPreview(files, "Q:\\locked.QDF"),
            "The data file Q:\\locked.QDF cannot be read: " + p::SystemErrorText(EACCES) + ".\n");
}

// The first Read gives one header line, every later one fails with -1, and LastError then reports
// EIO.
class FailingSource : public p::ByteSource {
 public:
  std::int64_t Read(char* into, std::size_t n) override {
    // The post-increment means the first call sees 0 and still succeeds.
    if (calls_++ > 0) return -1;
    const std::string_view first = "Subject: half\r\n";
    const std::size_t count = std::min(n, first.size());
    first.copy(into, count);
    return static_cast<std::int64_t>(count);
  }
  int LastError() const override { return EIO; }
  bool IsRegularFile() override { return true; }

 private:
  int calls_ = 0;
};

// Every path opens to a FailingSource; the size of 1000 claims more than the 15 bytes it ever
// gives.
class FailingFiles : public MemoryFiles {
 public:
  p::OpenedFile OpenForReading(const std::string&, p::ReadCheck, p::ReadScratch*) override {
    p::OpenedFile opened;
    opened.state = p::OpenedFile::State::kOpen;
    opened.size = 1000;
    opened.reader = p::LineReaderOver(std::make_unique<FailingSource>(), true);
    return opened;
  }
};

// A failure midway replaces the whole preview: the header line already read does not appear.
TEST(ReadJobPreview, AReadThatFailsMidwaySaysWhy) {
  FailingFiles files;
  EXPECT_EQ(q::ReadJobPreview(files, "Q:\\x.QDF"),
            "The data file Q:\\x.QDF could not be read to its end: " +
                p::SystemErrorText(EIO) + ".\n");
}

}  // namespace
