// The journal's line format (queue/journal_line.h), written and read back.
//
// The input is used twice:
// - as one line: when ParseJournalLine takes it, JournalLine of the entry
//   read must be valid UTF-8 with no raw control character, and read back
//   the same entry;
// - as pieces cut at NUL bytes, an entry: piece 0 the time's digits (each
//   byte mod 10), then run, user, machine, program, action, folder, job,
//   outcome, undoes, then five pieces per file (role, from, to, size,
//   lastWrite; a number is the piece's first 8 bytes, little-endian). Its
//   line must read back as the very entry: names keep every byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "record_readers.h"
#include "journal/journal_line.h"

namespace {

using sorvane::journal::JournalEntry;
using sorvane::journal::JournalFile;

constexpr std::size_t kMostFiles = 8;

std::int64_t NumberOf(std::string_view piece) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < piece.size() && i < 8; ++i)
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(piece[i])) << (8 * i);
  std::int64_t value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ" with the digits `piece` gives ("0" past its end).
std::string TimeOf(std::string_view piece) {
  std::string time = "0000-00-00T00:00:00.000Z";
  std::size_t k = 0;
  for (char& c : time) {
    if (c != '0') continue;
    if (k < piece.size()) c = static_cast<char>('0' + static_cast<unsigned char>(piece[k]) % 10);
    ++k;
  }
  return time;
}

JournalEntry EntryOf(const std::vector<std::string_view>& p) {
  auto at = [&](std::size_t i) { return std::string(i < p.size() ? p[i] : std::string_view()); };
  JournalEntry e;
  e.time = TimeOf(p[0]);
  std::string* strings[] = {&e.run,    &e.user, &e.machine, &e.program, &e.action,
                            &e.folder, &e.job,  &e.outcome, &e.undoes};
  for (std::size_t i = 0; i < std::size(strings); ++i) *strings[i] = at(1 + i);
  for (std::size_t i = 1 + std::size(strings); i + 5 <= p.size() && e.files.size() < kMostFiles;
       i += 5) {
    e.files.push_back(JournalFile{at(i), at(i + 1), at(i + 2), NumberOf(p[i + 3]),
                                  NumberOf(p[i + 4])});
  }
  return e;
}

// The line JournalLine makes of `entry`, checked for its form, read back.
void CheckWrittenBack(const JournalEntry& entry, std::string_view what) {
  const std::string written = sorvane::journal::JournalLine(entry);
  fuzz::Check(written.ends_with("\r\n"), "a journal line without its CR LF", written);
  const std::string_view line(written.data(), written.size() - 2);
  fuzz::Check(support::IsStrictUtf8(line), "a written line is no UTF-8", line);
  for (const char c : line)
    fuzz::Check(static_cast<unsigned char>(c) >= 0x20, "a raw control byte in a line", line);
  JournalEntry back;
  fuzz::Check(sorvane::journal::ParseJournalLine(line, back), what, line);
  fuzz::Check(back == entry, "an entry changed on its way through a line", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  JournalEntry read;
  if (sorvane::journal::ParseJournalLine(input, read))
    CheckWrittenBack(read, "a line read, written again, is not read");

  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t nul = input.find('\0', start);
    pieces.push_back(input.substr(start, nul == std::string_view::npos ? nul : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  CheckWrittenBack(EntryOf(pieces), "the line of an entry made of any bytes is not read");
  return 0;
}
