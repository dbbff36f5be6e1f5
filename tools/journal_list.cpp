#include "tools/journal_list.h"

#include <cstring>

#include "batch/name_list.h"
#include "tools/unlisted_folder.h"

namespace sorvane::tools {
namespace {

// The journal's time form; '0' stands for any digit.
constexpr std::string_view kTimeForm = "0000-00-00T00:00:00.000Z";
constexpr std::size_t kYearLength = 4;

// The two-digit fields of the time form: where each starts, its range (a
// day's upper bound is its month's).
struct TimeField {
  std::size_t at;
  int low, high;
};
constexpr TimeField kMonth{5, 1, 12};
constexpr TimeField kTimeFields[] = {kMonth, {8, 1, 31}, {11, 0, 23}, {14, 0, 59}, {17, 0, 59}};
constexpr std::size_t kDayAt = 8;

constexpr std::string_view kActions[] = {"hold",   "release",          "error", "delete",
                                         "recycle", "delete-leftovers", "undo"};

int DaysIn(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The number written in text[at, at + n), all digits.
int Number(std::string_view text, std::size_t at, std::size_t n) {
  int value = 0;
  for (std::size_t i = at; i < at + n; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// True when every field of `text` (of the time form's shape) is in range,
// a field cut after its first digit when a value in range starts with it.
bool FieldsInRange(std::string_view text) {
  for (const TimeField& field : kTimeFields) {
    if (text.size() <= field.at) return true;
    const int high = field.at == kDayAt ? DaysIn(Number(text, 0, kYearLength),
                                                 Number(text, kMonth.at, 2))
                                        : field.high;
    if (text.size() == field.at + 1) return Number(text, field.at, 1) <= high / 10;
    const int value = Number(text, field.at, 2);
    if (value < field.low || value > high) return false;
  }
  return true;
}

// A file's path with the separators of the files field escaped too.
void PutFilePath(std::string_view path, Output& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != ';' && path[i] != '>') continue;
    out.PutEscaped(path.substr(start, i - start));
    out.Put('\\');
    out.Put(path[i]);
    start = i + 1;
  }
  out.PutEscaped(path.substr(start));
}

void PutFiles(const std::vector<journal::JournalFile>& files, Output& out) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) out.Put(';');
    PutFilePath(files[i].from, out);
    out.Put('>');
    PutFilePath(files[i].to, out);
  }
}

// A stored line, ended by LF as every JSON line sorvane-list prints.
void PutJsonLine(std::string_view line, Output& out) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  out.Put(line);
  out.EndLine();
}

// The exit status once the listing is out; `complete` false when lines,
// files or the folder were skipped.
int FinishOutput(Output& out, std::FILE* err, bool complete) {
  if (!out.Finish()) {
    if (out.PipeClosed()) return kPipeClosedStatus;
    std::fprintf(err, "sorvane-list: writing the journal: %s\n", std::strerror(out.Error()));
    return 1;
  }
  return complete ? 0 : 1;
}

}  // namespace

bool IsJournalTimePrefix(std::string_view text) {
  if (text.size() < kYearLength || text.size() > kTimeForm.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char want = kTimeForm[i];
    const bool ok = want == '0' ? text[i] >= '0' && text[i] <= '9' : text[i] == want;
    if (!ok) return false;
  }
  return FieldsInRange(text);
}

bool IsJournalAction(std::string_view action) {
  for (std::string_view known : kActions)
    if (action == known) return true;
  return false;
}

bool JournalActionMatches(std::string_view wanted, std::string_view stored) {
  return wanted.empty() || stored == wanted || (wanted == "delete" && stored == "recycle");
}

void PutJournalRow(const journal::JournalEntry& entry, Output& out) {
  for (const std::string* field :
       {&entry.time, &entry.user, &entry.machine, &entry.program, &entry.run, &entry.action,
        &entry.folder, &entry.job, &entry.outcome}) {
    out.PutEscaped(*field);
    out.Put('\t');
  }
  PutFiles(entry.files, out);
  out.EndLine();
}

int ListJournal(const std::string& folder, const journal::JournalFilter& filter,
                JournalFormat format, Output& out, std::FILE* err, platform::FileServices& fs) {
  if (folder.empty()) {
    std::fprintf(err,
                 "sorvane-list: no journal folder: [Journal] Folder is not set and the "
                 "user's state folder is not known\n");
    return 1;
  }
  // No action was journalled yet: an empty journal, not a fault.
  if (!fs.PathExists(folder)) return FinishOutput(out, err, true);
  // The reader matches actions exactly: "delete" must also keep "recycle".
  journal::JournalFilter readFilter = filter;
  if (filter.action == "delete") readFilter.action.clear();
  const journal::JournalRead read = journal::ReadJournal(folder, readFilter, fs);
  if (!read.listed) {
    ReportUnlistableFolder(err, "sorvane-list", "journal folder", folder);
    return FinishOutput(out, err, false);
  }
  for (const std::string& skipped : read.skipped)
    std::fprintf(err, "sorvane-list: %s\n", batch::EscapedName(skipped).c_str());
  for (const journal::JournalEntry& entry : read.entries) {
    if (!JournalActionMatches(filter.action, entry.action)) continue;
    if (format == JournalFormat::kJson) PutJsonLine(journal::JournalLine(entry), out);
    else PutJournalRow(entry, out);
  }
  return FinishOutput(out, err, read.skipped.empty());
}

}  // namespace sorvane::tools
