#include "mailtext/mime_walk.h"

#include <algorithm>
#include <utility>

#include "mailtext/mail_lines.h"

namespace sorvane::mailtext {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

bool IsBlankOnly(std::string_view s) {
  return std::all_of(s.begin(), s.end(), IsBlank);
}

// Whether `text` is the line of `boundary`; `closing` when it ends the
// multipart ("--boundary--").
bool IsBoundary(std::string_view text, const std::string& boundary, bool& closing) {
  if (text.size() < 2 + boundary.size() || text.compare(2, boundary.size(), boundary) != 0)
    return false;
  std::string_view rest = text.substr(2 + boundary.size());
  closing = rest.size() >= 2 && rest[0] == '-' && rest[1] == '-';
  if (closing) rest.remove_prefix(2);
  return IsBlankOnly(rest);
}

// The walk over the message's lines, one state machine with a stack of the
// open multiparts' boundaries.
class Walk {
 public:
  Walk(std::string_view message, int maxDepth) : message_(message), maxDepth_(maxDepth) {}

  MimeStructure Run() && {
    MailLines lines(message_);
    MailLine line;
    while (lines.Next(line)) Take(line, lines.Position());
    if (state_ == State::kTopHeader || state_ == State::kPartHeader) EndHeader(message_.size());
    if (!out_.parts.empty() && out_.parts.back().open) {
      MimePart& last = out_.parts.back();
      last.end = BodyEnd(last.begin, message_.size());
    }
    return std::move(out_);
  }

 private:
  enum class State { kTopHeader, kPartHeader, kBody, kSkip };

  void Take(const MailLine& line, std::size_t next) {
    if (state_ != State::kTopHeader && TakeBoundary(line)) return;
    if (state_ == State::kBody || state_ == State::kSkip) return;
    if (line.text.empty()) {
      EndHeader(next);
      return;
    }
    if (IsBlank(line.text.front()) && !field_.empty()) {
      field_ += line.text;
      return;
    }
    FlushField();
    field_ = line.text;
  }

  // The line of a boundary on the stack: ends what it closes.
  bool TakeBoundary(const MailLine& line) {
    if (line.text.size() < 2 || line.text[0] != '-' || line.text[1] != '-') return false;
    for (std::size_t k = boundaries_.size(); k-- > 0;) {
      bool closing = false;
      if (!IsBoundary(line.text, boundaries_[k], closing)) continue;
      EndPartAt(line.begin);
      boundaries_.resize(closing ? k : k + 1);
      state_ = closing ? State::kSkip : State::kPartHeader;
      entity_ = MimeEntity{};
      return true;
    }
    return false;
  }

  // A body that runs up to `at`, less the one line end in front of it.
  std::size_t BodyEnd(std::size_t begin, std::size_t at) const {
    std::size_t end = at;
    if (end > begin && message_[end - 1] == '\n') --end;
    if (end > begin && message_[end - 1] == '\r') --end;
    return std::max(begin, end);
  }

  // A boundary line at `at` ends the part in hand, if any; a part whose
  // header it cuts short has an empty body.
  void EndPartAt(std::size_t at) {
    if (state_ == State::kPartHeader) {
      FlushField();
      AddPart(at);
    }
    if (state_ != State::kBody && state_ != State::kPartHeader) return;
    MimePart& part = out_.parts.back();
    part.end = BodyEnd(part.begin, at);
    part.open = false;
  }

  // The empty line after a header; the body starts at `next`.
  void EndHeader(std::size_t next) {
    FlushField();
    const bool multipart = entity_.type.starts_with("multipart/");
    if (multipart && entity_.boundary.empty()) entity_.type = "text/plain";
    if (multipart && !entity_.boundary.empty() &&
        boundaries_.size() < static_cast<std::size_t>(std::max(maxDepth_, 0))) {
      boundaries_.push_back(entity_.boundary);
      entity_ = MimeEntity{};
      state_ = State::kSkip;  // the preamble
      return;
    }
    AddPart(next);
    state_ = State::kBody;
  }

  void AddPart(std::size_t begin) {
    MimePart part;
    part.entity = std::move(entity_);
    part.begin = begin;
    part.end = begin;
    out_.parts.push_back(std::move(part));
    entity_ = MimeEntity{};
  }

  void FlushField() {
    if (field_.empty()) return;
    std::string_view name;
    std::string_view value;
    if (SplitHeaderField(field_, name, value)) TakeMimeField(Trim(name), value, entity_);
    if (state_ == State::kTopHeader) out_.topFields.push_back(std::move(field_));
    field_.clear();
  }

  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
  }

  std::string_view message_;
  int maxDepth_;
  State state_ = State::kTopHeader;
  MimeEntity entity_;
  std::string field_;  // the field being unfolded
  std::vector<std::string> boundaries_;
  MimeStructure out_;
};

}  // namespace

MimeStructure WalkMime(std::string_view message, int maxDepth) {
  return Walk(message, maxDepth).Run();
}

}  // namespace sorvane::mailtext
