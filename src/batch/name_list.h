// Lists of data file names handed from one tool to the next
// (sorvane-list --names | sorvane-queue --names -): one record per name,
// each ended by LF, or by NUL in NUL mode (as find -print0 / xargs -0),
// after a first record "#folder<TAB>FOLDER" naming the queue folder the
// names were listed in. A data file name never holds '\' and a queue
// folder always does, so the folder record is never taken for a name.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace sorvane::batch {

enum class NameSeparator : char { kLine = '\n', kNul = '\0' };

// The folder record's text for `folder`, without its separator.
std::string FolderRecord(std::string_view folder);

// The folder a folder record names: "#folder" TAB, then a text holding
// '\'. nullopt for any other record (a name).
std::optional<std::string_view> FolderOfRecord(std::string_view record);

// True when two Windows-form folders are the same folder: ASCII letter
// case and one trailing '\' ignored.
bool SameFolder(std::string_view a, std::string_view b);

// True when `name` holds a control character (a byte below 0x20, or DEL):
// in a list of lines it could not be read back as the one name.
bool HoldsControlCharacter(std::string_view name);

// `name` for a message on one line: control characters as C escapes
// ("\n", "\t", "\r", "\x1b"), other bytes ('\' too, as in a path) as they are.
std::string EscapedName(std::string_view name);

// Writes one names list to `out`: the folder record when made, then a
// record per name. Stream errors are the stream's to tell.
class NameListWriter {
 public:
  NameListWriter(std::ostream& out, std::string_view folder, NameSeparator separator);

  // Writes `name` as one record. False, writing nothing, when the
  // separator is LF and the name holds a control character.
  bool Name(std::string_view name);

 private:
  void Record(std::string_view text);

  std::ostream& out_;
  NameSeparator separator_;
};

// One record of a names list, checked against the folder the reader acts on.
struct NameRecord {
  enum class Kind {
    kName,           // `text` is a name; `refusal` says why it cannot be acted on, or ""
    kSameFolder,     // a folder record naming the reader's folder
    kForeignFolder,  // a folder record naming another folder, `text`
    kEnd,            // no more records
  };
  Kind kind = Kind::kEnd;
  std::string text;
  std::string refusal;
};

// Reads a names list record by record from `in`. A name has one trailing
// CR dropped in line mode and is checked as data_file_name.h's
// CheckNameLine does; a name longer than kMaxNameBytes is refused without
// being kept whole. A last record without its separator still counts; an
// empty last line does not.
class NameListReader {
 public:
  static constexpr std::size_t kMaxNameBytes = 4096;

  NameListReader(std::streambuf& in, std::string_view folder, NameSeparator separator);

  // The next record; kEnd at the end of the input.
  NameRecord Next();

 private:
  std::streambuf& in_;
  std::string folder_;
  NameSeparator separator_;
};

}  // namespace sorvane::batch
