// Names lists (scan/name_list.h) in line and NUL mode.
//
// Input: one knob byte (bit 0: NUL mode), then a names list. Checked:
// - the reader ends, one record per separator at most, and never takes a
//   name that is no plain data file name (data_file_name.h's rules) or is
//   longer than kMaxNameBytes;
// - the records of the input, taken as names (those a queue folder can
//   hold: no NUL, no '\'), written by NameListWriter read back as the same
//   names after a record of the same folder.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "batch/name_list.h"

namespace {

using sorvane::batch::NameListReader;
using sorvane::batch::NameListWriter;
using sorvane::batch::NameRecord;
using sorvane::batch::NameSeparator;

constexpr char kFolder[] = "Q:\\MERCURY\\QUEUE";

bool IsPlainDataFileName(std::string_view name) {
  if (name.size() <= 4) return false;
  std::string tail(name.substr(name.size() - 4));
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail == ".qdf" &&
         name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

std::vector<NameRecord> ReadAll(const std::string& text, NameSeparator separator) {
  std::stringbuf buffer(text);
  NameListReader reader(buffer, kFolder, separator);
  std::vector<NameRecord> records;
  for (;;) {
    NameRecord r = reader.Next();
    if (r.kind == NameRecord::Kind::kEnd) return records;
    records.push_back(std::move(r));
    fuzz::Check(records.size() <= text.size() + 1, "more records than the input can hold");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const NameSeparator separator = (bytes[0] & 1) ? NameSeparator::kNul : NameSeparator::kLine;
  const char sep = static_cast<char>(separator);
  const std::string text(reinterpret_cast<const char*>(bytes) + 1, size - 1);

  for (const NameRecord& r : ReadAll(text, separator)) {
    if (r.kind != NameRecord::Kind::kName || !r.refusal.empty()) continue;
    fuzz::Check(IsPlainDataFileName(r.text), "a name taken that is no plain data file name",
                r.text);
    fuzz::Check(r.text.size() <= NameListReader::kMaxNameBytes, "an overlong name taken", r.text);
  }

  std::vector<std::string> names;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(sep, start);
    if (end == std::string::npos) end = text.size();
    const std::string_view name(text.data() + start, end - start);
    if (!name.empty() && name.size() <= NameListReader::kMaxNameBytes &&
        name.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos)
      names.emplace_back(name);
    start = end + 1;
  }
  std::ostringstream out;
  NameListWriter writer(out, kFolder, separator);
  std::vector<std::string> written;
  for (const std::string& name : names) {
    if (writer.Name(name)) {
      written.push_back(name);
      continue;
    }
    fuzz::Check(separator == NameSeparator::kLine && sorvane::batch::HoldsControlCharacter(name),
                "the writer refused a name it can write", name);
  }
  const std::vector<NameRecord> back = ReadAll(out.str(), separator);
  fuzz::Check(!back.empty() && back[0].kind == NameRecord::Kind::kSameFolder,
              "the folder record does not read back", out.str());
  fuzz::Check(back.size() == written.size() + 1, "the names do not read back one by one",
              out.str());
  for (std::size_t i = 0; i < written.size(); ++i) {
    fuzz::Check(back[i + 1].kind == NameRecord::Kind::kName, "a name read back as a folder",
                written[i]);
    fuzz::Check(back[i + 1].text == written[i], "a name does not read back", written[i]);
  }
  return 0;
}
