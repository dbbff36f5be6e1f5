/*
 * Builds the plain-text preview of a queued message: its top header fields with encoded words
 * decoded, a blank line, one body part shown as text, then a line for each other leaf part and a
 * note when the file was cut. ReadJobPreview reads the data file line by line up to `cap` bytes
 * and hands the text to PreviewText, which walks the MIME structure to kPreviewDepth. Every piece
 * passes through AppendShown, so line ends come out as LF and control bytes as U+FFFD.
 */
#include "queue/job_preview.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mailtext/charsets.h"
#include "mailtext/encoded_words.h"
#include "mailtext/html_text.h"
#include "mailtext/job_text.h"
#include "mailtext/mime_header.h"
#include "mailtext/mime_walk.h"
#include "mailtext/transfer_decoding.h"
#include "platform/system_error.h"

namespace sorvane::queue {

namespace {

using mailtext::MimeEntity;
using mailtext::MimePart;

// `text` (UTF-8) with its line ends as LF and the controls other than tab
// shown as U+FFFD, appended to `out`.
void AppendShown(std::string_view text, std::string& out) {
  // Example: "a\r\nb\rc" becomes "a\nb\nc": a CR before an LF is dropped, and a lone CR turns into
  // an LF.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\r') {
      if (i + 1 == text.size() || text[i + 1] != '\n') out.push_back('\n');
      continue;
    }
    // Tab and LF stay; the other C0 controls and DEL become the replacement character, three bytes
    // in UTF-8.
    if ((byte < 0x20 && ch != '\t' && ch != '\n') || byte == 0x7F) {
      out += "\xEF\xBF\xBD";
      continue;
    }
    out.push_back(ch);
  }
}

void AppendLine(const std::string& text, std::string& out) {
  AppendShown(text, out);
  out.push_back('\n');
}

// One top header field as a person reads it: "Name: value" with the
// value's encoded words decoded, a line without a colon as it is.
std::string FieldLine(std::string_view field) {
  std::string_view name;
  std::string_view value;
  // A field SplitHeaderField cannot split comes back whole as job text, with nothing decoded.
  if (!mailtext::SplitHeaderField(field, name, value)) return mailtext::JobTextUtf8(field);
  return mailtext::JobTextUtf8(name) + ": " + mailtext::DecodedHeader(value);
}

std::string_view Body(const MimePart& part, std::string_view message) {
  // begin and end are offsets into the whole message, and the view shares the message's storage.
  return message.substr(part.begin, part.end - part.begin);
}

std::string InCharset(const MimeEntity& entity, std::string_view bytes) {
  std::string out;
  const mailtext::Charset* charset = mailtext::FindCharset(entity.charset);
  // A charset FindCharset does not know falls back to the job text reading of the bytes.
  if (charset != nullptr) {
    mailtext::AppendCharsetUtf8(*charset, bytes, out);
  } else {
    mailtext::AppendJobTextUtf8(bytes, out);
  }
  return out;
}

bool IsText(const MimeEntity& e, std::string_view type) { return e.type == type && !e.attachment; }

std::string PartType(const MimePart& part) {
  return part.entity.type.empty() ? std::string("text/plain") : part.entity.type;
}

// The leaf part shown as the text: -1 when none is text.
int ShownPart(const std::vector<MimePart>& parts) {
  // Plain text comes first: every part is searched for text/plain before any for text/html, and
  // attachments never qualify. Example: parts [text/html, text/plain] give 1.
  for (std::string_view type : {"text/plain", "text/html"}) {
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (IsText(parts[i].entity, type)) return static_cast<int>(i);
  }
  return -1;
}

void AppendShownPart(const MimePart& part, std::string_view message, std::string& out) {
  std::string text =
      InCharset(part.entity, mailtext::DecodeTransfer(part.entity.encoding, Body(part, message)));
  // HTML is turned into text only after the transfer and charset decoding.
  if (part.entity.type == "text/html") text = mailtext::HtmlText(text);
  AppendShown(text, out);
  // The shown text ends on a line end, so the part lines start on their own line.
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
}

void AppendPartLine(const MimePart& part, std::size_t number, std::string_view message, bool cut,
                    std::string& out) {
  std::string line = "[part " + std::to_string(number) + ": ";
  if (!part.entity.name.empty()) line += part.entity.name + ", ";
  line += mailtext::JobTextUtf8(PartType(part)) + ", ";
  // The size reported is that of the decoded content, not of the encoded body.
  const std::string bytes = mailtext::DecodeTransfer(part.entity.encoding, Body(part, message));
  line += std::to_string(bytes.size());
  // Example: "[part 2: a.pdf, application/pdf, 5120 bytes]"; an open part in a cut file shows
  // "5120+ bytes".
  line += part.open && cut ? "+ bytes]" : " bytes]";
  AppendLine(line, out);
}

}  // namespace

std::string PreviewText(std::string_view message, bool cut, std::uint64_t fileSize) {
  const mailtext::MimeStructure walk = mailtext::WalkMime(message, kPreviewDepth);
  std::string out;
  for (const std::string& field : walk.topFields) AppendLine(FieldLine(field), out);
  out.push_back('\n');
  const std::vector<MimePart>& parts = walk.parts;
  const int shown = ShownPart(parts);
  if (shown >= 0) AppendShownPart(parts[static_cast<std::size_t>(shown)], message, out);
  std::size_t listed = 0;
  // The numbers count the shown part too, so each part keeps its place: with the first part shown,
  // the list starts at "[part 2".
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (static_cast<int>(i) == shown) continue;
    if (listed == static_cast<std::size_t>(kPreviewListedParts)) {
      // The count leaves out the shown part when it lies further on. Example: ten parts, the limit
      // met at index 6 and the shown part at index 8 give 10 - 6 - 1 = 3 more.
      const std::size_t more = parts.size() - i - (shown > static_cast<int>(i) ? 1 : 0);
      out += "[... " + std::to_string(more) + " more parts]\n";
      break;
    }
    AppendPartLine(parts[i], i + 1, message, cut, out);
    ++listed;
  }
  // message.size() is the amount read, after the cap.
  if (cut)
    out += "[... cut at " + std::to_string(message.size()) + " bytes of " +
           std::to_string(fileSize) + "]\n";
  return out;
}

std::string ReadJobPreview(platform::FileServices& files, const std::string& path,
                           std::size_t cap) {
  platform::OpenedFile opened = files.OpenForReading(path, platform::ReadCheck::kSizeAndKind);
  // The states are checked in order: absent, then any other state with no reader, then unreadable
  // with the system's reason.
  if (opened.state == platform::OpenedFile::State::kAbsent)
    return "The data file " + mailtext::JobTextUtf8(path) + " is not there.\n";
  if (opened.state != platform::OpenedFile::State::kUnreadable && opened.reader == nullptr)
    return "The data file " + mailtext::JobTextUtf8(path) + " cannot be read.\n";
  if (opened.state == platform::OpenedFile::State::kUnreadable) {
    const std::string why = platform::SystemErrorText(opened.error);
    return "The data file " + mailtext::JobTextUtf8(path) + " cannot be read" +
           (why.empty() ? std::string() : ": " + why) + ".\n";
  }
  // The reader ends lines at CR: they come back joined by LF, which
  // PreviewText reads as the same line ends.
  std::string message;
  std::string line;
  bool cut = false;
  // Joined before every line but the first, so that a file starting with
  // an empty line (no headers, the body at once) keeps it.
  bool first = true;
  for (;;) {
    const platform::LineReader::Status status = opened.reader->ReadLine(line);
    if (status == platform::LineReader::Status::kEnd) break;
    if (status == platform::LineReader::Status::kError) {
      const std::string why = platform::SystemErrorText(opened.reader->Error());
      return "The data file " + mailtext::JobTextUtf8(path) + " could not be read to its end" +
             (why.empty() ? std::string() : ": " + why) + ".\n";
    }
    // Example: lines "" and "body" give "\nbody", so the empty first line still ends an empty
    // header block.
    if (!first) message.push_back('\n');
    first = false;
    message += line;
    // At the cap the text is cut to cap bytes, and counts as cut when it ran over or another line
    // follows. Example: cap 100 with exactly 100 bytes and the end next is not cut.
    if (message.size() >= cap) {
      cut = message.size() > cap || opened.reader->ReadLine(line) ==
                                        platform::LineReader::Status::kLine;
      message.resize(std::min(message.size(), cap));
      break;
    }
  }
  // opened.size is the whole file's size, shown beside the bytes read when the text was cut.
  return PreviewText(message, cut, opened.size);
}

}  // namespace sorvane::queue
