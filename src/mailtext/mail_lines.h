// The lines of a piece of mail as it sits in memory: each ends at LF, CR LF
// or a lone CR (the queue's reader hands lines back joined by LF, files
// written by hand end them with CR). A line end at the very end of the
// bytes starts no further, empty line.
// Forward only, no copy; usable from any thread on its own object.
#pragma once

#include <cstddef>
#include <string_view>

namespace sorvane::mailtext {

// One line: its text without the line end, at [begin, end) in the bytes.
struct MailLine {
  std::string_view text;
  std::size_t begin = 0;
  std::size_t end = 0;
};

class MailLines {
 public:
  explicit MailLines(std::string_view all) : all_(all) {}

  // The next line into `line`; false at the end of the bytes.
  bool Next(MailLine& line) {
    if (pos_ >= all_.size()) return false;
    std::size_t stop = pos_;
    while (stop < all_.size() && all_[stop] != '\n' && all_[stop] != '\r') ++stop;
    line = MailLine{all_.substr(pos_, stop - pos_), pos_, stop};
    pos_ = stop;
    if (pos_ < all_.size() && all_[pos_] == '\r') ++pos_;
    if (pos_ < all_.size() && all_[pos_] == '\n' && (pos_ == stop || all_[pos_ - 1] == '\r'))
      ++pos_;
    return true;
  }

  // Where the line after the last one read starts.
  std::size_t Position() const { return pos_; }

 private:
  std::string_view all_;
  std::size_t pos_ = 0;
};

}  // namespace sorvane::mailtext
