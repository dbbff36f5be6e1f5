// The writing half of journal_line.h: entries into lines, and their seal.
#include <cstddef>
#include <string>

#include "journal/journal_line.h"
#include "journal/keyed_hash.h"
#include "platform/byte_text.h"

namespace sorvane::journal {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, unsigned high, unsigned char low) {
  out += "\\u";
  out += kHex[(high >> 4) & 0xF];
  out += kHex[high & 0xF];
  out += kHex[low >> 4];
  out += kHex[low & 0xF];
}

// True for the bytes a JSON string takes as they are: printable ASCII
// other than the quote and the backslash.
bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// `s` as a JSON string: valid UTF-8 kept as it is, control characters,
// quotes and backslashes escaped, every other byte as "\udcXX". Runs of
// bytes kept as they are go in whole.
void AppendString(std::string& out, std::string_view s) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t plain = i;
    while (plain < s.size() && IsPlain(static_cast<unsigned char>(s[plain]))) ++plain;
    out.append(s, i, plain - i);
    i = plain;
    if (i == s.size()) break;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t length = platform::Utf8LengthAt(s, i);
      if (length == 0) {
        AppendEscape(out, 0xDC, c);
        ++i;
      } else {
        out.append(s, i, length);
        i += length;
      }
      continue;
    }
    ++i;
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      AppendEscape(out, 0x00, c);
    }
  }
  out += '"';
}

void AppendKey(std::string& out, std::string_view key) {
  out += '"';
  out += key;
  out += "\":";
}

void AppendField(std::string& out, std::string_view key, std::string_view value) {
  AppendKey(out, key);
  AppendString(out, value);
}

// "run" to "folder", each followed by ",".
void AppendRunFields(std::string& out, const JournalEntry& run) {
  AppendField(out, "run", run.run);
  out += ',';
  AppendField(out, "user", run.user);
  out += ',';
  AppendField(out, "machine", run.machine);
  out += ',';
  AppendField(out, "program", run.program);
  out += ',';
  AppendField(out, "action", run.action);
  out += ',';
  AppendField(out, "folder", run.folder);
  out += ',';
}

// "job" and "files", followed by ",".
void AppendJobFields(std::string& out, std::string_view job,
                     const std::vector<JournalFile>& files) {
  AppendField(out, "job", job);
  out += ',';
  AppendKey(out, "files");
  out += '[';
  for (std::size_t i = 0; i < files.size(); ++i) {
    const JournalFile& f = files[i];
    if (i > 0) out += ',';
    out += '{';
    AppendField(out, "role", f.role);
    out += ',';
    AppendField(out, "from", f.from);
    out += ',';
    AppendField(out, "to", f.to);
    out += ',';
    AppendKey(out, "size");
    out += std::to_string(f.size);
    out += ',';
    AppendKey(out, "lastWrite");
    out += std::to_string(f.lastWrite);
    out += '}';
  }
  out += "],";
}

// The line from its parts, up to and with its "}", no line end: the time,
// the run's and the job's fields as made above, the outcome and undoes,
// and the mac when one is given.
void AppendLine(std::string& out, std::string_view time, std::string_view runFields,
                std::string_view jobFields, std::string_view outcome, std::string_view undoes,
                std::string_view mac) {
  out += '{';
  AppendField(out, "time", time);
  out += ',';
  out += runFields;
  out += jobFields;
  AppendField(out, "outcome", outcome);
  out += ',';
  AppendField(out, "undoes", undoes);
  if (!mac.empty()) {
    out += ',';
    AppendField(out, "mac", mac);
  }
  out += '}';
}

}  // namespace

std::string JournalLine(const JournalEntry& entry) {
  std::string runFields, jobFields, out;
  AppendRunFields(runFields, entry);
  AppendJobFields(jobFields, entry.job, entry.files);
  out.reserve(64 + runFields.size() + jobFields.size() + entry.outcome.size() +
              entry.undoes.size() + entry.mac.size());
  AppendLine(out, entry.time, runFields, jobFields, entry.outcome, entry.undoes, entry.mac);
  out += "\r\n";
  return out;
}

void SealAndEnd(std::string& line, const HmacSha256Key* key) {
  if (key != nullptr) {
    const std::string mac = HexOf(key->Of(line));
    line.pop_back();  // "}"
    line += internal::kMacKey;
    line += mac;
    line += "\"}";
  }
  line += "\r\n";
}

std::string SealedJournalLine(JournalEntry entry, std::string_view key) {
  entry.mac.clear();
  std::string line = JournalLine(entry);
  line.resize(line.size() - 2);  // the line end is not sealed
  if (key.empty()) {
    SealAndEnd(line, nullptr);
  } else {
    const HmacSha256Key sealer(key);
    SealAndEnd(line, &sealer);
  }
  return line;
}

RunLines::RunLines(const JournalEntry& run) { AppendRunFields(runFields_, run); }

void RunLines::Build(std::string_view time, const std::string& job,
                     const std::vector<JournalFile>& files, std::string_view outcome,
                     std::string_view undoes, std::string& out) {
  if (!jobKnown_ || job != job_ || files != files_) {
    jobFields_.clear();
    AppendJobFields(jobFields_, job, files);
    job_ = job;
    files_ = files;
    jobKnown_ = true;
  }
  out.clear();
  AppendLine(out, time, runFields_, jobFields_, outcome, undoes, {});
}

}  // namespace sorvane::journal
