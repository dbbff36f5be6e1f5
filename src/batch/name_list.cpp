/*
 * Writes and reads the names lists passed between tools: a folder record first, then one record
 * per name, each ended by the chosen separator byte. NameListWriter emits the folder record in its
 * constructor, so every list it writes starts with it, and it refuses names that would break line
 * framing. Each call to NameListReader::Next reads one record straight from the streambuf. It
 * sorts folder records into same or foreign folders by comparing them with its own folder through
 * SameFolder, and sends names through CheckNameLine.
 */
#include "batch/name_list.h"

#include "platform/ascii.h"
#include "batch/data_file_name.h"

namespace sorvane::batch {
namespace {

constexpr std::string_view kFolderTag = "#folder\t";

std::string_view WithoutTrailingSlash(std::string_view folder) {
  if (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
  return folder;
}

bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

}  // namespace

std::string FolderRecord(std::string_view folder) {
  std::string record(kFolderTag);
  record += folder;
  return record;
}

std::optional<std::string_view> FolderOfRecord(std::string_view record) {
  if (record.substr(0, kFolderTag.size()) != kFolderTag) return std::nullopt;
  const std::string_view folder = record.substr(kFolderTag.size());
  // A record with the tag but no '\' is taken as a name, since a queue folder always holds one.
  if (folder.find('\\') == std::string_view::npos) return std::nullopt;
  return folder;
}

bool SameFolder(std::string_view a, std::string_view b) {
  return platform::EqualsIgnoringCase(WithoutTrailingSlash(a), WithoutTrailingSlash(b));
}

bool HoldsControlCharacter(std::string_view name) {
  for (char c : name)
    if (IsControl(c)) return true;
  return false;
}

std::string EscapedName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The reserve is only a lower bound, because escapes make the output longer.
  out.reserve(name.size());
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    // LF, TAB and CR get their short escapes. Any other byte below 0x20, or DEL, becomes \x and
    // two lower-case hex digits, e.g. ESC gives "\x1b".
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (IsControl(c)) out += {'\\', 'x', kHex[u >> 4], kHex[u & 15]};
    else out += c;
  }
  return out;
}

NameListWriter::NameListWriter(std::ostream& out, std::string_view folder,
                               NameSeparator separator)
    : out_(out), separator_(separator) {
  Record(FolderRecord(folder));
}

bool NameListWriter::Name(std::string_view name) {
  // NUL mode writes any name. In line mode an embedded LF or CR would split or change the record
  // when it is read back.
  if (separator_ == NameSeparator::kLine && HoldsControlCharacter(name)) return false;
  Record(name);
  return true;
}

void NameListWriter::Record(std::string_view text) {
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  // The separator enum's value is the byte written: '\n' or '\0'.
  out_.put(static_cast<char>(separator_));
}

NameListReader::NameListReader(std::streambuf& in, std::string_view folder,
                               NameSeparator separator)
    : in_(in), folder_(folder), separator_(separator) {}

NameRecord NameListReader::Next() {
  using Traits = std::streambuf::traits_type;
  const Traits::int_type end = Traits::to_int_type(static_cast<char>(separator_));
  std::string text;
  bool tooLong = false;
  Traits::int_type c = in_.sbumpc();
  // EOF before any byte means no record, so input that ends in a separator gives kEnd rather than
  // an empty name.
  if (Traits::eq_int_type(c, Traits::eof())) return {};
  for (; !Traits::eq_int_type(c, Traits::eof()) && !Traits::eq_int_type(c, end);
       c = in_.sbumpc()) {
    // Bytes past the cap are still read, so the next record starts in the right place. They are
    // dropped to bound memory and mark the name as too long.
    if (text.size() <= kMaxNameBytes) text.push_back(Traits::to_char_type(c));
    else tooLong = true;
  }
  if (const std::optional<std::string_view> folder = FolderOfRecord(text)) {
    if (SameFolder(*folder, folder_)) return {NameRecord::Kind::kSameFolder, std::string(*folder), ""};
    return {NameRecord::Kind::kForeignFolder, std::string(*folder), ""};
  }
  // Only a line may end in a CR that is not part of the name.
  if (separator_ == NameSeparator::kNul && !text.empty() && text.back() == '\r')
    return {NameRecord::Kind::kName, text, "ends in CR"};
  NameLine line = CheckNameLine(text);
  // The too-long refusal replaces whatever CheckNameLine said about the truncated text.
  if (tooLong) line.refusal = "longer than " + std::to_string(kMaxNameBytes) + " bytes";
  return {NameRecord::Kind::kName, std::move(line.name), std::move(line.refusal)};
}

}  // namespace sorvane::batch
