// What the line reader tests share: a temporary folder, a file read whole
// through OpenNativeLineReader, and contents with a CR at a chosen byte.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/line_reader.h"
#include "temp_drive.h"

namespace line_reader_test {

using sorvane::platform::LineReader;
using sorvane::platform::OpenNativeLineReader;

// A fresh folder, removed at the end; files written in it are bytes.
class TempDir {
 public:
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = drive_.Native(name);
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  const std::string& path() const { return drive_.Root(); }

 private:
  support::TempDrive drive_;
};

// Every line of the file, then the final status.
struct ReadOutcome {
  std::vector<std::string> lines;
  LineReader::Status last = LineReader::Status::kError;
};

inline ReadOutcome ReadAllLines(const std::string& path) {
  ReadOutcome out;
  auto reader = OpenNativeLineReader(path);
  if (!reader) return out;
  std::string line;
  for (;;) {
    out.last = reader->ReadLine(line);
    if (out.last != LineReader::Status::kLine) {
      EXPECT_TRUE(line.empty());
      return out;
    }
    out.lines.push_back(line);
  }
}

// Lines of 100 bytes (98 + CRLF), then one line long enough that its CR sits
// at byte `crOffset`, then "tail".
inline std::string ContentWithCrAt(std::size_t crOffset, std::vector<std::string>& lines) {
  std::string bytes;
  lines.clear();
  while (bytes.size() + 100 <= crOffset) {
    lines.push_back(std::string(98, static_cast<char>('a' + lines.size() % 26)));
    bytes += lines.back() + "\r\n";
  }
  lines.push_back(std::string(crOffset - bytes.size(), 'Z'));
  bytes += lines.back() + "\r\ntail";
  lines.push_back("tail");
  return bytes;
}

}  // namespace line_reader_test
