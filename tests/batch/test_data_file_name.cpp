// Lines of a names input: plain data file names pass, anything that could
// reach outside the queue folder or name another file is refused.
#include "batch/data_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace s = sorvane::batch;

TEST(NameLine, Table) {
  const struct {
    std::string line;
    std::string name;     // after the trailing CR is gone
    const char* refusal;  // a word of the reason; nullptr when accepted
  } cases[] = {
      {"MO000001.QDF", "MO000001.QDF", nullptr},
      {"mo000001.qdf", "mo000001.qdf", nullptr},
      {"Mixed.QdF\r", "Mixed.QdF", nullptr},
      {"a b.qdf", "a b.qdf", nullptr},
      {"x.y.qdf", "x.y.qdf", nullptr},
      {"", "", "empty"},
      {"\r", "", "empty"},
      {"sub\\MO000001.QDF", "sub\\MO000001.QDF", "path"},
      {"sub/MO000001.QDF", "sub/MO000001.QDF", "path"},
      {"..\\x.qdf", "..\\x.qdf", "path"},
      {"\\\\server\\share\\x.qdf", "\\\\server\\share\\x.qdf", "path"},
      {".", ".", "folder"},
      {"..", "..", "folder"},
      {"..\r", "..", "folder"},
      {"C:x.qdf", "C:x.qdf", "drive"},
      {"p:MO.QDF", "p:MO.QDF", "drive"},
      {"x.qdf:stream", "x.qdf:stream", ":"},
      {std::string("x\0.qdf", 6), std::string("x\0.qdf", 6), "NUL"},
      {"MO000001.QCF", "MO000001.QCF", ".qdf"},
      {"MO000001.qdf.bak", "MO000001.qdf.bak", ".qdf"},
      {"MO000001qdf", "MO000001qdf", ".qdf"},
      {"x.qdf\r\r", "x.qdf\r", ".qdf"},  // one CR only
      {"x.qdf ", "x.qdf ", ".qdf"},
      {".qdf", ".qdf", "no name"},
  };
  for (const auto& c : cases) {
    const s::NameLine got = s::CheckNameLine(c.line);
    EXPECT_EQ(got.name, c.name) << c.line;
    if (c.refusal == nullptr) {
      EXPECT_EQ(got.refusal, "") << c.line;
    } else {
      EXPECT_NE(got.refusal.find(c.refusal), std::string::npos) << c.line << ": " << got.refusal;
    }
  }
}

}  // namespace
