// A line reader that gives one header line, then fails as a file locked or
// lost mid-read would (EIO): for tests of a job read only in part.
#pragma once

#include <cerrno>
#include <string>

#include "platform/line_reader.h"

namespace support {

class HalfReadReader : public sorvane::platform::LineReader {
 public:
  Status ReadLine(std::string& line) override {
    if (calls_++ == 0) {
      line = "Subject: half read";
      return Status::kLine;
    }
    line.clear();
    return Status::kError;
  }
  int Error() const override { return EIO; }

 private:
  int calls_ = 0;
};

}  // namespace support
