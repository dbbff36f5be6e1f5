/*
 * Writes and reads back the journal: JournalWriter opens one file per machine and UTC day in the
 * journal folder, seals each line with an HMAC key when one is known, and appends it in one write.
 * OpenDay keeps the folder, machine and day it opened with, so WriteLine can reopen when a line's
 * date passes the open day; Write drops any mac the entry carries and leaves the sealing to
 * WriteLine. ReadJournal lists the folder's .jsonl files, parses each line, recovers a whole line
 * appended to a torn one, filters and refuses unsafe paths, then orders every entry by time. Run
 * ids mix the system's random source with the process id, falling back on the clock.
 */
#include "journal/journal.h"
#include "journal/journal_settings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <random>

#include "platform/user_key.h"
#include "platform/line_reader.h"
#include "platform/system_error.h"
#include "platform/user_state.h"

namespace sorvane::journal {
namespace {

// Digits for a value's nibbles, indexed 0 to 15.
constexpr char kHex[] = "0123456789abcdef";

// ---- Files -----------------------------------------------------------------

std::string InFolder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  // A folder that already ends in either separator gets none added; an empty folder yields the
  // bare name.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  return path;
}

// A machine name as the start of a file name: bytes outside [A-Za-z0-9._-]
// become "_", and so does a leading "." (a hidden file is never read back).
std::string SafeMachineName(const std::string& machine) {
  // An empty name has no byte to replace, so a fixed word stands for it.
  if (machine.empty()) return "unknown";
  std::string safe = machine;
  for (char& c : safe) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
    if (!keep) c = '_';
  }
  // Example: ".host" becomes "_host"; the loop keeps '.', so the front is checked after it.
  if (safe.front() == '.') safe.front() = '_';
  return safe;
}

std::string WithSystemWords(std::string what, int error) {
  // The refusal of a non-regular file gets its own words in place of the system's text for that
  // code.
  if (error == platform::NotRegularFileError())
    return what + ": not a regular file (a link, a FIFO or a device is never used)";
  // Error 0 adds nothing, so the message stands alone.
  if (error != 0) what += ": " + platform::SystemErrorText(error);
  return what;
}

std::uint32_t Mix32(std::uint32_t x) {
  // A bijection of 32 bits (MurmurHash3's finaliser): distinct inputs give
  // distinct outputs.
  x ^= x >> 16;
  x *= 0x85EBCA6BU;
  x ^= x >> 13;
  x *= 0xC2B2AE35U;
  x ^= x >> 16;
  return x;
}

std::uint32_t ProcessSeed() {
  std::uint64_t seed = platform::ProcessId();
  try {
    std::random_device device;
    // The process id moves to the high half and two random draws are laid over it, so processes
    // whose draws agree still differ by id.
    seed = (seed << 32) ^ (static_cast<std::uint64_t>(device()) << 16) ^ device();
  } catch (...) {
    // No random source: the clock stands in, mixed with the process id.
    seed ^= static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
  }
  // Folding the two halves keeps the id and the draws within 32 bits; the mixed id is xored in
  // once more.
  return static_cast<std::uint32_t>(seed ^ (seed >> 32)) ^ Mix32(platform::ProcessId());
}

}  // namespace

namespace internal {

std::string JournalTimeOf(std::int64_t millisecondsSince1970) {
  // Division truncates toward zero, so a moment before 1970 leaves a negative remainder: -1 ms
  // becomes whole -1 and millis 999, that is 1969-12-31T23:59:59.999Z.
  std::int64_t whole = millisecondsSince1970 / 1000;
  std::int64_t millis = millisecondsSince1970 % 1000;
  if (millis < 0) {
    millis += 1000;
    whole -= 1;
  }
  using namespace std::chrono;
  const sys_seconds at{seconds{whole}};
  // floor, not truncation, so a day before 1970 rounds down to its own midnight and the time of
  // day stays within [0, 24 h).
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> time{at - day};
  // 32 bytes hold the 24 characters of a four-digit year with room to spare.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", int(date.year()),
                int(unsigned(date.month())), int(unsigned(date.day())), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()), int(millis));
  return text;
}

}  // namespace internal

std::string JournalTimeNow() {
  const auto now = std::chrono::system_clock::now();
  return internal::JournalTimeOf(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

std::string NewRunId() {
  // The seed is drawn once per process; fetch_add hands each call its own counter value, and Mix32
  // being a bijection, calls of one process repeat no draw until the counter wraps after 2^32
  // calls.
  static const std::uint32_t seed = ProcessSeed();
  static std::atomic<std::uint32_t> counter{0};
  const std::uint32_t draw = Mix32(seed + counter.fetch_add(1));
  const std::string time = JournalTimeNow();  // "2026-12-13T15:52:01.123Z"
  std::string id;
  // The first 19 characters are the date and time to the second; dropping '-' and ':' turns
  // "2026-12-13T15:52:01.123Z" into "20261213T155201".
  for (const char c : time.substr(0, 19))
    if (c != '-' && c != ':') id += c;
  id += "Z-";
  // Eight hex digits, most significant nibble first.
  for (int shift = 28; shift >= 0; shift -= 4) id += kHex[(draw >> shift) & 0xF];
  return id;
}

std::string JournalFolder() {
  // A site folder from the settings wins over the user's state folder.
  std::string site = SiteJournalSettings().folder;
  if (!site.empty()) return site;
  const std::string state = platform::UserStateFolder();
  // With neither folder known the empty result makes OpenDay refuse with "no journal folder is
  // known".
  if (state.empty()) return "";
  return InFolder(state, "journal");
}

std::string UserJournalKey(std::string* why) {
  std::string fresh;
  try {
    std::random_device device;
    // Eight 32-bit words of eight hex digits each: 64 digits, drawn on every call even when a
    // stored key is read back.
    for (int i = 0; i < 8; ++i) {
      const std::uint32_t word = device();
      for (int shift = 28; shift >= 0; shift -= 4) fresh += kHex[(word >> shift) & 0xF];
    }
  } catch (...) {
    if (why != nullptr) *why = "no random source to make a journal key";
    return "";
  }
  std::string key, reason;
  if (!platform::ReadOrMakeUserKey(fresh, key, reason)) {
    if (why != nullptr) *why = reason;
    return "";
  }
  return key;
}

// ---- JournalWriter -----------------------------------------------------------

bool JournalWriter::Open(const std::string& folder, const std::string& machine, std::string& why) {
  // The day is the date part, the first 10 characters, of the current UTC time.
  if (!OpenDay(folder, machine, JournalTimeNow().substr(0, 10), why)) return false;
  // The key is fetched only after the file opens; failing to get one is no error, as an empty key
  // leaves lines unsealed.
  SetKey(UserJournalKey());
  return true;
}

bool JournalWriter::OpenDay(const std::string& folder, const std::string& machine,
                            const std::string& day, std::string& why) {
  // The old file is closed and the path cleared first, so after any failure no file is open and
  // WriteLine refuses every line until a later open succeeds.
  file_.Close();
  path_.clear();
  if (folder.empty()) {
    why = "no journal folder is known";
    return false;
  }
  int error = 0;
  if (!files_.MakeFolders(folder, &error)) {
    why = WithSystemWords(folder + ": the journal folder cannot be made", error);
    return false;
  }
  const std::string path = InFolder(folder, SafeMachineName(machine) + "-" + day + ".jsonl");
  if (!file_.Open(path, &error)) {
    why = WithSystemWords(path + ": the journal cannot be opened", error);
    return false;
  }
  // Kept only on success; WriteLine reopens with these when a line's date moves on.
  folder_ = folder;
  machine_ = machine;
  day_ = day;
  path_ = path;
  return true;
}

bool JournalWriter::Write(const JournalEntry& entry, std::string& why) {
  std::string line;
  if (entry.mac.empty()) {
    line = JournalLine(entry);
  } else {
    // A copy without the mac, so the line is built unsealed and WriteLine seals it with this
    // writer's key, never with the mac the entry brought.
    JournalEntry unsealed = entry;
    unsealed.mac.clear();
    line = JournalLine(unsealed);
  }
  // JournalLine's two-byte line end comes off here; SealAndEnd puts it back after the seal.
  line.resize(line.size() - 2);  // sealed without its line end
  return WriteLine(entry.time, line, why);
}

bool JournalWriter::WriteLine(std::string_view time, std::string& line, std::string& why) {
  // No open file is refused first; then a time not of IsJournalTime's shape keeps the open file,
  // and a date other than day_ reopens with the folder and machine of the last open.
  if (!file_.IsOpen()) {
    why = "the journal is not open";
    return false;
  }
  // A line goes into the file of its own day: a window left open past
  // midnight starts the next day's file.
  if (IsJournalTime(time) && time.compare(0, 10, day_) != 0 &&
      !OpenDay(folder_, machine_, std::string(time.substr(0, 10)), why))
    return false;
  // Sealing comes after the day switch, so a failed reopen leaves `line` untouched.
  SealAndEnd(line, sealer_ ? &*sealer_ : nullptr);
  // The limit counts the line without its two-byte end, as a reader sees it; nothing is written
  // then.
  if (line.size() - 2 > kMaxJournalLineBytes) {
    why = path_ + ": a journal line of " + std::to_string(line.size() - 2) +
          " bytes is longer than a reader takes";
    return false;
  }
  int error = 0;
  if (!file_.Append(line, &error)) {
    why = WithSystemWords(path_ + ": the journal cannot be written", error);
    return false;
  }
  return true;
}

void JournalWriter::SetKey(std::string key) {
  key_ = std::move(key);
  // The old sealer goes before a new one is made, so an empty key leaves none and lines go
  // unsealed.
  sealer_.reset();
  if (!key_.empty()) sealer_.emplace(key_);
}

// ---- Reading back ------------------------------------------------------------

bool Matches(const JournalEntry& entry, const JournalFilter& filter) {
  // Times compare as strings: a prefix such as "2026-12-13" sorts before every time of that day,
  // so since takes that day in and until leaves it out.
  if (!filter.since.empty() && entry.time < filter.since) return false;
  if (!filter.until.empty() && entry.time >= filter.until) return false;
  if (!filter.user.empty() && entry.user != filter.user) return false;
  if (!filter.action.empty() && entry.action != filter.action) return false;
  if (!filter.run.empty() && entry.run != filter.run) return false;
  return true;
}

namespace {

// Reads one journal file's lines into `read`. A line that does not parse
// may be a torn line with a whole one appended right after it (a writer
// killed in mid-line, then another's line): the last "{"time":" in it
// starts that one, as no value of a line can hold those bytes.
void ReadJournalFile(const std::string& path, platform::LineReader& reader,
                     const JournalFilter& filter, const std::string& key, JournalRead& read) {
  constexpr std::string_view kLineStart = "{\"time\":";
  std::string line;
  JournalEntry entry;
  long lineNumber = 0;
  // A line that did not parse, told once the next line shows whether it
  // was the file's last.
  std::string unread;
  // `unread` holds the number of a line that did not parse; the next read reports it, and as a
  // torn tail too when that read is the end.
  for (;;) {
    const platform::LineReader::Status status = reader.ReadLine(line);
    if (status == platform::LineReader::Status::kEnd) {
      if (!unread.empty()) {
        read.skipped.push_back(path + ":" + unread + ": torn or malformed line skipped");
        read.tornTails.push_back(read.skipped.back());
      }
      return;
    }
    // Any further line shows the failed one was not the file's last, so it is only skipped.
    if (!unread.empty())
      read.skipped.push_back(path + ":" + unread + ": torn or malformed line skipped");
    unread.clear();
    if (status == platform::LineReader::Status::kError) {
      // A read error ends this file; entries read so far are kept.
      read.skipped.push_back(reader.Error() != 0
                                 ? WithSystemWords(path + ": cannot be read", reader.Error())
                                 : path + ": cannot be read: the read failed");
      return;
    }
    ++lineNumber;
    // Blanks alone: a writer's padding to a page boundary (AppendFile).
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // The reader keeps the first kMaxLineBytes of a longer line: whether
    // one of that length was cut cannot be told, so it never parses.
    std::string_view text = line;
    // Only a line shorter than the reader's limit is parsed: one of exactly kMaxLineBytes may have
    // been cut.
    bool parsed = line.size() < platform::LineReader::kMaxLineBytes &&
                  ParseJournalLine(text, entry);
    if (!parsed) {
      // rfind takes the last start; start 0 is the whole line that already failed, so it is not
      // tried again.
      const std::size_t start = line.rfind(kLineStart);
      parsed = start != 0 && start != std::string::npos &&
               line.size() < platform::LineReader::kMaxLineBytes &&
               ParseJournalLine(text.substr(start), entry);
      if (parsed) {
        // `text` now views the recovered tail, so the seal below is checked on the bytes that were
        // sealed.
        text = text.substr(start);
        read.skipped.push_back(path + ":" + std::to_string(lineNumber) +
                               ": torn or malformed line skipped");
      } else if (line.size() < platform::LineReader::kMaxLineBytes) {
        // Only a line under the limit can be a torn tail, so only it waits for the next read.
        unread = std::to_string(lineNumber);
      } else {  // cut by the reader: too long, not torn
        read.skipped.push_back(path + ":" + std::to_string(lineNumber) +
                               ": torn or malformed line skipped");
      }
    }
    // A line that failed may leave `entry` partly filled; it is dropped here.
    if (!parsed || !Matches(entry, filter)) continue;
    if (HasUnsafePath(entry)) {
      read.skipped.push_back(path + ":" + std::to_string(lineNumber) +
                             ": a path with \"..\" or NUL refused");
      continue;
    }
    // The seal is checked after the filter, so only matching entries cost an HMAC.
    if (!key.empty()) entry.seal = SealOf(text, entry, key);
    read.entries.push_back(std::move(entry));
  }
}

bool IsUnsafePath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return true;
  std::size_t start = 0;
  // Splits on both '\\' and '/'; `start` may reach the end, so a trailing empty component is
  // looked at too: "a\\..\\b" and ".." are refused, "..x" is not.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// A journal file of a shared folder, opened as the writer opens it: no
// link followed, no FIFO waited on. Other file services (a test's) are
// asked as they are.
platform::OpenedFile OpenJournalFile(const std::string& path, platform::FileServices& fs) {
  // Only the real file system is opened through OpenLinesNoLink; other file services open with
  // size and kind checked.
  if (&fs != &platform::RealFileServices())
    return fs.OpenForReading(path, platform::ReadCheck::kSizeAndKind);
  platform::OpenedFile file;
  bool absent = false;
  file.reader = platform::OpenLinesNoLink(path, &file.error, &absent);
  // No reader and not absent means the file exists but could not be opened as a plain file.
  file.state = file.reader ? platform::OpenedFile::State::kOpen
               : absent    ? platform::OpenedFile::State::kAbsent
                           : platform::OpenedFile::State::kUnreadable;
  return file;
}

}  // namespace

bool HasUnsafePath(const JournalEntry& entry) {
  // The folder first, then each file's from and to; the first unsafe path decides.
  if (IsUnsafePath(entry.folder)) return true;
  for (const JournalFile& f : entry.files)
    if (IsUnsafePath(f.from) || IsUnsafePath(f.to)) return true;
  return false;
}

JournalRead ReadJournal(const std::string& folder, const JournalFilter& filter,
                        platform::FileServices& fs, const std::string& key) {
  JournalRead read;
  std::vector<platform::DirEntry> names;
  // An unlistable folder returns an empty read with `listed` false.
  if (!fs.List(folder, "*.jsonl", names)) return read;
  read.listed = true;
  for (const platform::DirEntry& name : names) {
    // Folders whose names match the pattern are passed over.
    if (name.kind == platform::EntryKind::kFolder) continue;
    const std::string path = InFolder(folder, name.name);
    platform::OpenedFile file = OpenJournalFile(path, fs);
    // A file gone between listing and opening is passed over without a note.
    if (file.state == platform::OpenedFile::State::kAbsent) continue;
    if (file.state == platform::OpenedFile::State::kUnreadable) {
      read.skipped.push_back(file.error != 0
                                 ? WithSystemWords(path + ": cannot be read", file.error)
                                 : path + ": cannot be read: not a plain file");
      continue;
    }
    ReadJournalFile(path, *file.reader, filter, key, read);
  }
  // stable_sort keeps file and line order among equal times; parsed times all have IsJournalTime's
  // fixed width, so string order is time order.
  std::stable_sort(read.entries.begin(), read.entries.end(),
                   [](const JournalEntry& a, const JournalEntry& b) { return a.time < b.time; });
  return read;
}

}  // namespace sorvane::journal
