// sorvane-list [OPTIONS] [QUEUE_FOLDER]: scans one queue folder exactly as
// the window does and prints the grid, or the selected jobs as records,
// their names, their number or the queue's shape; or, with --check, judges
// one or more queue folders as a monitoring plugin; or, with --journal,
// prints the journal of actions.
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"
#include "platform/folder_check.h"
#include "platform/paths.h"
#include "actions/job_actions.h"
#include "batch/job_listing.h"
#include "batch/job_record.h"
#include "batch/leftovers.h"
#include "batch/name_list.h"
#include "batch/queue_summary.h"
#include "queue/job_recycle.h"
#include "journal/journal.h"
#include "scan/queue_rows.h"
#include "scan/queue_scan.h"
#include "batch/row_writer.h"
#include "tools/check.h"
#include "tools/journal_list.h"
#include "tools/stop_signals.h"
#include "tools/tool_args.h"
#include "tools/tool_output.h"
#include "tools/tool_system.h"

namespace {

using sorvane::batch::RowFormat;

constexpr char kUsageLine[] = "usage: sorvane-list [OPTIONS] [QUEUE_FOLDER]\n";
constexpr char kProgram[] = "sorvane-list";

constexpr char kUsageHead[] =
    "usage: sorvane-list [OPTIONS] [QUEUE_FOLDER]\n"
    "       sorvane-list --check [LIMITS] [QUEUE_FOLDER...]\n"
    "       sorvane-list --journal [--since T] [--until T] [--user U] [--action A]\n"
    "                    [--run R] [--format json]\n"
    "       sorvane-list --help | --version\n"
    "Scans QUEUE_FOLDER (Windows form, default P:\\Mercury\\Queue) and prints\n"
    "the queue grid: one line per row, cells separated by TAB, then a line\n"
    "\"#\" TAB jobs TAB bytes TAB empty files. Drive X: is the folder in\n"
    "SORVANE_DRIVE_X, else the one the [Drives] section of sorvane.ini gives\n"
    "it, else /mnt/x. SORVANE_SCAN_READERS fixes the number of reader threads\n"
    "(1 to 128); unset, it follows the share. SIGINT or SIGTERM stops the\n"
    "scan: the rows read so far are printed and the exit status is 130 or 143.\n"
    "\n"
    "Output:\n"
    "  --format F       grid (the default), tsv, csv, spreadsheet or json: one\n"
    "                   record per job, fields file, qif, re, size, date,\n"
    "                   queued, subject, from, to, return_path, error;\n"
    "                   spreadsheet is csv a spreadsheet program opens as\n"
    "                   text, never as a formula\n"
    "  --raw            with a record format: the header fields as stored,\n"
    "                   encoded words left as they are\n"
    "  --names          only the data file names, one a line, after a line\n"
    "                   \"#folder\" TAB QUEUE_FOLDER (what sorvane-queue\n"
    "                   --names reads); a name holding a control character\n"
    "                   is left out, named on stderr, and the exit status\n"
    "                   is 1\n"
    "  -0, --null       with --names: each record ended by NUL, not LF, and\n"
    "                   every name written\n"
    "  --count          only the number of jobs\n"
    "  --summary [to|from]\n"
    "                   jobs per recipient (or sender) domain and age; as a\n"
    "                   table, or as tsv, csv or json with --format; with\n"
    "                   [Delete] RecycleFolder set, a row RECYCLE after the\n"
    "                   TOTAL: the recycle folder's files (as total and\n"
    "                   unknown) and bytes\n"
    "  --top N          domain rows of the summary (default 20)\n"
    "  --leftovers      instead of the jobs, the files no job listing shows,\n"
    "                   in the three folders of QUEUE_FOLDER's root (ROOT\\Queue,\n"
    "                   its Wait and Errors): control and QIF files whose data\n"
    "                   file is in none of them, and empty data files; fields\n"
    "                   kind, folder, file, size, queued (last write), control\n"
    "                   (the control file naming a QIF file); QUEUE_FOLDER\n"
    "                   must be one of the three; no selection goes with it.\n"
    "                   sorvane-queue delete-leftovers deletes them\n"
    "  --check          as a monitoring plugin: one line \"SORVANE OK - 12 jobs,\n"
    "                   oldest 4m 10s | jobs=12;100;500;0 oldest=250s;1800;\n"
    "                   3600;0\" and the exit status 0 OK, 1 WARNING,\n"
    "                   2 CRITICAL, 3 UNKNOWN (a folder not listed, a usage\n"
    "                   error); several QUEUE_FOLDERs may be given, each\n"
    "                   judged alone, the worst status wins (CRITICAL, then\n"
    "                   WARNING, then UNKNOWN); a data file not read makes\n"
    "                   its folder at least WARNING; a job of unknown time\n"
    "                   counts among the jobs but has no age\n"
    "  --warn-count N, --crit-count N\n"
    "                   with --check: WARNING, CRITICAL when a folder holds\n"
    "                   more than N jobs (N itself is still OK)\n"
    "  --warn-age D, --crit-age D\n"
    "                   with --check: WARNING, CRITICAL when a folder's\n"
    "                   oldest job is older than D (as --older-than takes\n"
    "                   it: 30m, 2h...); a limit not given is not checked\n"
    "  --journal        instead of the jobs, the journal of deletes and moves\n"
    "                   (the [Journal] Folder setting, else the user's state\n"
    "                   folder's journal), in time order, one line per entry:\n"
    "                   time, user, machine, program, run, action, folder,\n"
    "                   job, outcome, files (\"from>to\" joined by \";\", \";\"\n"
    "                   and \">\" in a path escaped as \"\\;\" and \"\\>\"),\n"
    "                   separated by TAB and escaped as the grid's cells;\n"
    "                   --format json prints the lines as stored. A torn or\n"
    "                   malformed line is skipped, named on stderr, and the\n"
    "                   exit status is 1; no selection or folder goes with it\n"
    "  --since T, --until T\n"
    "                   with --journal: entries at or after, before T (UTC,\n"
    "                   the journal's form or a prefix of it: 2026-12-13,\n"
    "                   2026-12-13T15, 2026-12-13T15:52:01.123Z)\n"
    "  --user U, --action A, --run R\n"
    "                   with --journal: entries of that user, action (hold,\n"
    "                   release, error, delete, recycle, delete-leftovers,\n"
    "                   undo) or run id, exactly; --action delete also\n"
    "                   lists the deletes that recycled (action recycle).\n"
    "                   An unknown action, an impossible time (month 13,\n"
    "                   30 February, hour 24) is a usage error\n"
    "Selection (all must hold; in the grid, only the selected rows, numbered\n"
    "in order, and their counters):\n";

constexpr char kUsageTail[] =
    "A value given as the next argument must not look like an option: one\n"
    "that starts with \"--\" (any, known or misspelt) or is -0 is a usage\n"
    "error (\"--subject --names\": the pattern is missing); write\n"
    "--subject=--names to mean it. An empty pattern matches every job.\n"
    "A data file that cannot be read is named on stderr with the reason.\n"
    "Exit status: 0, 1 when the folder could not be listed, a data file not\n"
    "read (the listing is incomplete), a name left out, a journal line or\n"
    "file skipped, the journal or recycle folder not listed or the output\n"
    "not written, 2 for a usage error. With --leftovers, a warning on stderr\n"
    "when a data file under a collision name (~col*.qdf) may be the job of\n"
    "a control file listed: delete-leftovers then keeps the control and QIF\n"
    "files.\n";

std::optional<std::size_t> ParseCount(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

enum class Mode { kList, kNames, kCount, kSummary, kLeftovers, kCheck, kJournal };

struct Options : sorvane::tools::ToolArgs {
  std::optional<RowFormat> format;  // none: the grid
  bool formatGiven = false;
  Mode mode = Mode::kList;
  bool modeGiven = false;
  sorvane::batch::SummaryBy by = sorvane::batch::SummaryBy::kRecipient;
  std::optional<std::size_t> top;
  bool null = false;  // NUL-ended names
  bool raw = false;   // header fields as stored
  bool checkWanted = false;          // --check is on the command line
  sorvane::tools::CheckLimits limits;
  bool limitGiven = false;
  std::vector<std::string> moreFolders;  // after the first, for --check
  sorvane::journal::JournalFilter journal;
  bool journalFilterGiven = false;
};

// True when --check is among the options: its usage errors are answered
// as a plugin's, even those found before it.
bool WantsCheck(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return false;
    if (arg == "--check" || arg.rfind("--check=", 0) == 0) return true;
  }
  return false;
}

// Takes the value of a --warn-... or --crit-... option; false on an error.
bool TakeLimit(Options& o, std::string_view name, std::string_view value) {
  const bool count = name.ends_with("-count");
  std::optional<std::int64_t> limit;
  if (count) {
    if (const std::optional<std::size_t> n = ParseCount(value)) limit = static_cast<std::int64_t>(*n);
  } else {
    limit = sorvane::batch::ParseDuration(value);
  }
  if (!limit) {
    o.error = std::string(name) + ": \"" + std::string(value) + "\" is not " +
              (count ? "a number of jobs" : "a duration (a whole number followed by s, m, h or d)");
    return false;
  }
  o.limitGiven = true;
  if (name == "--warn-count") o.limits.warnCount = limit;
  else if (name == "--crit-count") o.limits.critCount = limit;
  else if (name == "--warn-age") o.limits.warnAge = limit;
  else o.limits.critAge = limit;
  return true;
}

bool IsLimitOption(std::string_view name) {
  return name == "--warn-count" || name == "--crit-count" || name == "--warn-age" ||
         name == "--crit-age";
}

// A queue folder after the first: kept for --check, else the usual error.
bool TakeMoreFolder(Options& o, const std::string& arg) {
  if (!o.checkWanted) return o.TakeFolder(arg);
  sorvane::tools::ToolArgs one;
  one.optionsEnded = o.optionsEnded;
  if (!one.TakeFolder(arg)) return (o.error = one.error), false;
  o.moreFolders.push_back(one.folder);
  return true;
}

// A bare word ("to", "sender"): no option, and no folder, which always
// holds a '\\', '/' or ':'.
bool IsWord(std::string_view arg) {
  return !arg.empty() && arg[0] != '-' && arg.find_first_of("\\/:") == std::string_view::npos;
}

bool SetMode(Options& o, Mode mode, std::string_view name) {
  if (o.modeGiven) {
    o.error = std::string(name) +
              " cannot be combined with --names, --count, --summary, --leftovers, --check or "
              "--journal";
    return false;
  }
  o.mode = mode;
  o.modeGiven = true;
  return true;
}

bool IsJournalFilterOption(std::string_view name) {
  return name == "--since" || name == "--until" || name == "--user" || name == "--action" ||
         name == "--run";
}

// Takes the value of a --journal filter option; false on an error.
bool TakeJournalFilter(Options& o, std::string_view name, std::string_view value) {
  if (value.empty()) {
    o.error = std::string(name) + " needs a value";
    return false;
  }
  const bool time = name == "--since" || name == "--until";
  if (time && !sorvane::tools::IsJournalTimePrefix(value)) {
    o.error = std::string(name) + ": \"" + std::string(value) +
              "\" is not a UTC time as the journal writes it (2026-12-13, 2026-12-13T15, "
              "2026-12-13T15:52:01.123Z): a month 01-12, a day of that month, hours 00-23, "
              "minutes and seconds 00-59";
    return false;
  }
  if (name == "--action" && !sorvane::tools::IsJournalAction(value)) {
    o.error = "--action: unknown action \"" + std::string(value) + "\" (" +
              sorvane::tools::kJournalActions + ")";
    return false;
  }
  o.journalFilterGiven = true;
  sorvane::journal::JournalFilter& f = o.journal;
  std::string& field = name == "--since"   ? f.since
                       : name == "--until" ? f.until
                       : name == "--user"  ? f.user
                       : name == "--action" ? f.action
                                            : f.run;
  field.assign(value);
  return true;
}

// Takes one of the arguments ParseSelectionArgs left; false on an error.
bool TakeArgument(Options& o, const std::vector<std::string>& rest, std::size_t& i) {
  const std::string& arg = rest[i];
  if (o.optionsEnded) return o.folderGiven ? TakeMoreFolder(o, arg) : o.TakeFolder(arg);
  auto [name, value] = sorvane::tools::SplitOption(arg);
  const auto needValue = [&]() -> bool {
    if (value) return true;
    if (i + 1 >= rest.size()) {
      o.error = std::string(name) + " needs a value";
      return false;
    }
    value = rest[++i];
    return true;
  };
  if (name == "--format") {
    if (!needValue()) return false;
    o.formatGiven = true;
    if (*value == "grid") return true;
    o.format = sorvane::batch::RowFormatNamed(*value);
    if (!o.format) o.error = "--format: unknown format \"" + std::string(*value) +
                               "\" (grid, tsv, csv, spreadsheet or json)";
    return o.format.has_value();
  }
  if (name == "--names") return SetMode(o, Mode::kNames, name);
  if (name == "-0" || name == "--null") return o.null = true;
  if (name == "--raw") return o.raw = true;
  if (name == "--count") return SetMode(o, Mode::kCount, name);
  if (name == "--leftovers") return SetMode(o, Mode::kLeftovers, name);
  if (name == "--check") return SetMode(o, Mode::kCheck, name);
  if (name == "--journal") return SetMode(o, Mode::kJournal, name);
  if (IsJournalFilterOption(name)) return needValue() && TakeJournalFilter(o, name, *value);
  if (IsLimitOption(name)) return needValue() && TakeLimit(o, name, *value);
  if (name == "--summary") {
    if (!SetMode(o, Mode::kSummary, name)) return false;
    if (!value && i + 1 < rest.size() && IsWord(rest[i + 1])) value = rest[++i];
    if (!value || *value == "to") return true;
    if (*value == "from") return (o.by = sorvane::batch::SummaryBy::kSender), true;
    o.error = "--summary: \"" + std::string(*value) + "\" is neither to nor from";
    return false;
  }
  if (name == "--top") {
    if (!needValue()) return false;
    o.top = ParseCount(*value);
    if (!o.top) o.error = "--top: \"" + std::string(*value) + "\" is not a number of rows";
    return o.top.has_value();
  }
  if (o.folderGiven && !arg.starts_with("-")) return TakeMoreFolder(o, arg);
  return o.TakeFolder(arg);
}

// The journal is not a queue folder's: nothing that chooses jobs goes with it.
void CheckJournalOptions(Options& o) {
  if (!o.filter.Empty())
    o.error = "--journal takes no selection: filter it with --since, --until, --user, "
              "--action and --run";
  else if (o.folderGiven)
    o.error = "--journal takes no queue folder: it reads the journal folder";
  else if (o.formatGiven && o.format != RowFormat::kJson)
    o.error = "--journal goes with --format json only";
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  o.checkWanted = WantsCheck(argc, argv);
  const auto take = [&o](const std::vector<std::string>& rest, std::size_t& i) {
    return TakeArgument(o, rest, i);
  };
  sorvane::tools::ToolOptions options;
  options.flags = {"--names", "--count", "-0",      "--null",   "--raw",
                   "--leftovers", "--check", "--journal"};
  options.valued = {"--format", "--top",     "--since",    "--until",    "--user",
                    "--action", "--run",     "--warn-count", "--crit-count", "--warn-age",
                    "--crit-age"};
  options.optional = {"--summary"};
  sorvane::tools::ParseToolArgs(argc, argv, o, take, options);
  if (!o.error.empty()) return o;
  if (o.mode == Mode::kCheck && o.formatGiven) o.error = "--format does not go with --check";
  else if (o.mode != Mode::kCheck && o.limitGiven)
    o.error = "--warn-count, --crit-count, --warn-age and --crit-age go with --check only";
  else if (o.mode != Mode::kCheck && !o.moreFolders.empty())
    o.error = "one queue folder only: \"" + o.moreFolders.front() + "\" after \"" + o.folder + "\"";
  if (o.mode == Mode::kLeftovers && !o.filter.Empty())
    o.error = "--leftovers takes no selection: it lists every leftover of the three folders";
  else if (o.top && o.mode != Mode::kSummary) o.error = "--top goes with --summary only";
  else if (o.formatGiven && (o.mode == Mode::kNames || o.mode == Mode::kCount))
    o.error = "--format does not go with --names or --count";
  else if (o.null && o.mode != Mode::kNames)
    o.error = "--null goes with --names only";
  else if (o.raw && (o.mode != Mode::kList || !o.format))
    o.error = "--raw goes with --format tsv, csv, spreadsheet or json only";
  if (!o.error.empty()) return o;
  if (o.journalFilterGiven && o.mode != Mode::kJournal)
    o.error = "--since, --until, --user, --action and --run go with --journal only";
  else if (o.mode == Mode::kJournal) CheckJournalOptions(o);
  return o;
}

// The rows of the queue grid as the scan finds them: the header row, one
// row per job, the placeholder row "001" when there is none, then the
// counters (of the jobs it was given).
class GridPrinter : public sorvane::scan::ScanSink {
 public:
  explicit GridPrinter(sorvane::tools::Output& out) : out_(out) {
    PrintCells(sorvane::scan::kQueueHeaderTexts);
  }

  void Job(const sorvane::queue::QueueJobInfo& job, std::string_view fileName) override {
    sorvane::scan::FillQueueRow(job, fileName, ++rows_, row_);
    PrintCells(row_);
    counters_.CountJob(job.Size);
  }
  void EmptyDataFile(std::string_view) override { counters_.CountEmpty(); }

  // The placeholder row of an empty grid and the counters' texts.
  void Finish() {
    if (rows_ == 0) {
      sorvane::scan::QueueRowTexts placeholder;
      placeholder[sorvane::scan::QueueCol::kNumber] = sorvane::scan::PlaceholderNumber(1);
      PrintCells(placeholder);
    }
    out_.Put('#');
    for (const std::string* text : {&counters_.info1, &counters_.info2, &counters_.info3}) {
      out_.Put('\t');
      out_.PutEscaped(*text);
    }
    out_.EndLine();
  }

 private:
  template <class Cells>
  void PrintCells(const Cells& cells) {
    for (int c = 0; c < sorvane::scan::QueueCol::kCount; ++c) {
      if (c > 0) out_.Put('\t');
      out_.PutEscaped(cells[c]);
    }
    out_.EndLine();
  }

  sorvane::tools::Output& out_;
  std::int64_t rows_ = 0;
  sorvane::scan::QueueRowTexts row_;
  sorvane::scan::ScanCounters counters_;
};

// The names list: every job's data file name after the folder record. In
// lines, a name holding a control character is left out and named on
// stderr: written raw it would read back as other names.
class NamePrinter : public sorvane::scan::ScanSink {
 public:
  NamePrinter(std::ostream& out, const std::string& folder, sorvane::batch::NameSeparator separator)
      : writer_(out, folder, separator) {}

  void Job(const sorvane::queue::QueueJobInfo&, std::string_view fileName) override {
    if (writer_.Name(fileName)) return;
    ++leftOut_;
    std::fprintf(stderr,
                 "sorvane-list: left out \"%s\": the name holds a control character; "
                 "--null lists it\n",
                 sorvane::batch::EscapedName(fileName).c_str());
  }
  std::int64_t LeftOut() const { return leftOut_; }

 private:
  sorvane::batch::NameListWriter writer_;
  std::int64_t leftOut_ = 0;
};

// Runs the scan of `folder` with `output` behind the selection; the
// listing's outcome. `unread` counts the data files that could not be read.
sorvane::scan::ScanOutcome Scan(const Options& o, const std::string& folder, std::int64_t now,
                                sorvane::scan::ScanSink& output,
                                sorvane::tools::Output& out,
                                sorvane::tools::Progress& progress,
                                const sorvane::tools::StopSignals& signals, std::int64_t& unread) {
  sorvane::batch::SelectingSink selecting(o.filter, now, output);
  sorvane::tools::ToolSink sink(selecting, out, progress, signals, "sorvane-list");
  const sorvane::scan::ScanOutcome outcome = sorvane::scan::ScanQueueFolder(
      folder, sink, sorvane::platform::RealFileServices(), sorvane::scan::ScanReaderPlan());
  progress.Clear();
  unread = sink.Unread();
  return outcome;
}

// The fields of a leftover's record.
constexpr std::array<sorvane::batch::Column, 6> kLeftoverColumns = {{
    {"kind"}, {"folder"}, {"file"}, {"size", true},
    {.name = "queued", .nullable = true}, {.name = "control", .nullable = true}}};

using LeftoverValues = std::array<std::string, kLeftoverColumns.size()>;

void FillLeftoverValues(const sorvane::batch::Leftover& l, LeftoverValues& values) {
  values[0] = sorvane::batch::NameOf(l.kind);
  values[1] = l.folder;
  values[2] = l.name;
  values[3] = std::to_string(l.size);
  values[4] = l.lastWriteKnown ? sorvane::batch::IsoUtc(l.lastWrite) : std::string();
  values[5] = l.controlName;
}

// Without --format, as the grid: a line of the field names, a line per
// leftover with its cells escaped, then "#" TAB leftovers TAB bytes.
void PrintLeftoverTable(const sorvane::batch::LeftoverList& list, sorvane::tools::Output& out) {
  const auto putLine = [&out](const LeftoverValues& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out.Put('\t');
      out.PutEscaped(cells[c]);
    }
    out.EndLine();
  };
  LeftoverValues cells;
  for (std::size_t c = 0; c < kLeftoverColumns.size(); ++c)
    cells[c] = kLeftoverColumns[c].name;
  putLine(cells);
  std::uint64_t bytes = 0;
  for (const sorvane::batch::Leftover& l : list.items) {
    FillLeftoverValues(l, cells);
    putLine(cells);
    bytes += l.size;
  }
  out.Put("#\t" + std::to_string(list.items.size()) + "\t" + std::to_string(bytes));
  out.EndLine();
}

void PrintLeftoverRecords(const sorvane::batch::LeftoverList& list, RowFormat format,
                          sorvane::tools::Output& out) {
  sorvane::batch::RowWriter writer(format, kLeftoverColumns, out.Stream());
  writer.Header();
  LeftoverValues values;
  for (const sorvane::batch::Leftover& l : list.items) {
    FillLeftoverValues(l, values);
    writer.Row(values);
  }
  writer.End();
}

// A data file under a collision name may be the job of any control file
// listed, which the delete therefore keeps: the reader must know that the
// list holds files that are no leftovers for sure.
void WarnOfCollisionNames(const sorvane::batch::LeftoverList& list) {
  const std::vector<std::string>& found = list.collisionDataFiles;
  const std::string more =
      found.size() > 1 ? " (and " + std::to_string(found.size() - 1) + " more)" : "";
  std::fprintf(stderr,
               "sorvane-list: warning: %s%s is a data file under a collision name, which "
               "may be the job of any control file listed; sorvane-queue delete-leftovers "
               "keeps the control and QIF files listed and deletes only the empty data "
               "files\n",
               sorvane::batch::EscapedName(found.front()).c_str(), more.c_str());
}

// --leftovers: lists the leftovers of the three folders of QUEUE_FOLDER's
// root; the exit status.
int PrintLeftovers(const Options& o, sorvane::tools::Output& out,
                   const sorvane::tools::StopSignals& signals) {
  const std::optional<sorvane::queue::JobFolders> folders = sorvane::actions::BrowsedFolders(o.folder);
  if (!folders) {
    std::fprintf(stderr,
                 "sorvane-list: --leftovers: \"%s\" is not a queue folder: give ROOT\\Queue, "
                 "ROOT\\Queue\\Wait or ROOT\\Queue\\Errors\n%s",
                 o.folder.c_str(), kUsageLine);
    return 2;
  }
  sorvane::batch::LeftoverList list;
  const bool listed =
      sorvane::batch::ListLeftovers(*folders, sorvane::platform::RealFileServices(), list,
                                   [&signals] { return signals.Signal() == 0; });
  if (listed && !list.ControlFilesJudged()) WarnOfCollisionNames(list);
  if (o.format) PrintLeftoverRecords(list, *o.format, out);
  else PrintLeftoverTable(list, out);
  if (!out.Finish()) {
    if (out.PipeClosed()) return sorvane::tools::kPipeClosedStatus;
    std::fprintf(stderr, "sorvane-list: writing the listing: %s\n", std::strerror(out.Error()));
    return 1;
  }
  if (const int status = signals.ExitStatus(); status != 0) return status;
  if (!listed) {
    sorvane::tools::ReportUnlistedFolder(
        "sorvane-list", list.unlistedFolder.empty() ? o.folder : list.unlistedFolder);
    return 1;
  }
  return 0;
}

// With a recycle folder set, its row after the TOTAL; false, naming the
// folder on stderr, when it exists but cannot be listed (no row then). A
// recycle folder not made yet holds nothing.
bool AddRecycleRow(std::vector<sorvane::batch::SummaryRow>& rows) {
  const std::string recycle = sorvane::queue::RecycleFolderSetting();
  if (recycle.empty()) return true;
  sorvane::platform::FileServices& fs = sorvane::platform::RealFileServices();
  sorvane::queue::RecycleUsage usage;
  if (fs.PathExists(recycle)) {
    usage = sorvane::queue::MeasureRecycle(recycle, fs);
    if (!usage.listed) {
      const std::string native = sorvane::platform::NativePath(recycle);
      std::string reason = sorvane::platform::FolderProblem(native);
      if (reason.empty()) reason = "it could not be listed";
      std::fprintf(stderr, "sorvane-list: cannot list the recycle folder %s: %s\n",
                   sorvane::batch::EscapedName(native).c_str(), reason.c_str());
      return false;
    }
  }
  sorvane::batch::InsertRecycleRow(rows, usage.files, static_cast<std::uint64_t>(usage.bytes));
  return true;
}

// --check: scans each folder once and answers with the plugin's line; the
// exit status is the plugin's.
int RunCheck(const Options& o, std::int64_t now, sorvane::tools::Output& out,
             sorvane::tools::Progress& progress, const sorvane::tools::StopSignals& signals) {
  std::vector<std::string> folders{o.folder};
  folders.insert(folders.end(), o.moreFolders.begin(), o.moreFolders.end());
  std::vector<sorvane::tools::FolderCheck> checks;
  std::string line;
  for (const std::string& folder : folders) {
    sorvane::tools::CheckSink counts(now);
    sorvane::tools::FolderCheck& check = checks.emplace_back();
    check.folder = folder;
    check.listed = Scan(o, folder, now, counts, out, progress, signals, check.unread).listed;
    if (!check.listed) check.problem = sorvane::tools::UnlistedProblem(folder);
    check.jobs = counts.Jobs();
    if (signals.ExitStatus() != 0) {
      line = sorvane::tools::UnknownLine("stopped by a signal before the check was made");
      break;
    }
  }
  if (line.empty()) line = sorvane::tools::CheckLine(checks, o.limits);
  out.Put(line);
  out.Finish();
  if (signals.ExitStatus() != 0) return static_cast<int>(sorvane::tools::CheckStatus::kUnknown);
  sorvane::tools::CheckStatus status = sorvane::tools::CheckStatus::kOk;
  for (const sorvane::tools::FolderCheck& check : checks)
    status = sorvane::tools::Worse(status, sorvane::tools::StatusOf(check, o.limits));
  return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
  sorvane::tools::PrepareStandardStreams();
  const sorvane::tools::Utf8Arguments utf8(argc, argv);
  const Options o = ParseOptions(argc, argv);
  if (o.checkWanted && !o.error.empty()) {
    // A plugin's answer on stdout; the usual one on stderr for people.
    std::fputs(sorvane::tools::UnknownLine(o.error).c_str(), stdout);
    std::fflush(stdout);
    sorvane::tools::AnswerWithoutRunning(
        o, {kProgram, SORVANE_VERSION, kUsageLine, kUsageHead, kUsageTail});
    return static_cast<int>(sorvane::tools::CheckStatus::kUnknown);
  }
  const int answer = sorvane::tools::AnswerWithoutRunning(
      o, {"sorvane-list", SORVANE_VERSION, kUsageLine, kUsageHead, kUsageTail});
  if (answer >= 0) return answer;

  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  // Before the scan starts its readers: they inherit the blocked signals.
  const sorvane::tools::StopSignals signals;
  sorvane::tools::Output out(stdout);
  sorvane::tools::Progress progress("sorvane-list");
  sorvane::scan::ScanOutcome outcome;
  bool complete = true;    // every selected job is in the output
  std::int64_t unread = 0;  // data files that could not be read
  if (o.mode == Mode::kLeftovers) return PrintLeftovers(o, out, signals);
  if (o.mode == Mode::kCheck) return RunCheck(o, now, out, progress, signals);
  if (o.mode == Mode::kJournal) {
    return sorvane::tools::ListJournal(
        sorvane::journal::JournalFolder(), o.journal,
        o.format ? sorvane::tools::JournalFormat::kJson : sorvane::tools::JournalFormat::kTable,
        out, stderr, sorvane::platform::RealFileServices());
  }
  if (o.mode == Mode::kNames) {
    NamePrinter names(out.Stream(), o.folder,
                      o.null ? sorvane::batch::NameSeparator::kNul : sorvane::batch::NameSeparator::kLine);
    outcome = Scan(o, o.folder, now, names, out, progress, signals, unread);
    complete = names.LeftOut() == 0;
  } else if (o.mode == Mode::kCount) {
    sorvane::batch::CountSink count;
    outcome = Scan(o, o.folder, now, count, out, progress, signals, unread);
    out.Put(std::to_string(count.Count()));
    out.EndLine();
  } else if (o.mode == Mode::kSummary) {
    sorvane::batch::SummarySink summary(o.by, now);
    outcome = Scan(o, o.folder, now, summary, out, progress, signals, unread);
    std::vector<sorvane::batch::SummaryRow> rows =
        summary.Summary().Rows(o.top.value_or(sorvane::batch::kDefaultTop),
                               signals.ExitStatus() != 0);
    complete = AddRecycleRow(rows);
    if (o.format) sorvane::batch::WriteSummaryRows(rows, *o.format, out.Stream());
    else sorvane::batch::WriteSummaryTable(rows, out.Stream());
  } else if (o.format) {
    sorvane::batch::RecordSink records(
        *o.format, out.Stream(),
        o.raw ? sorvane::batch::HeaderText::kRaw : sorvane::batch::HeaderText::kDecoded);
    outcome = Scan(o, o.folder, now, records, out, progress, signals, unread);
    records.End();
  } else {
    GridPrinter printer(out);
    outcome = Scan(o, o.folder, now, printer, out, progress, signals, unread);
    printer.Finish();
  }
  if (!out.Finish()) {
    // A reader that has read enough (`| head`) ends the run quietly.
    if (out.PipeClosed()) return sorvane::tools::kPipeClosedStatus;
    std::fprintf(stderr, "sorvane-list: writing the listing: %s\n", std::strerror(out.Error()));
    return 1;
  }
  // Stopped by a signal: the rows scanned so far are out, the status says so.
  if (const int status = signals.ExitStatus(); status != 0) return status;
  if (!outcome.listed) {
    sorvane::tools::ReportUnlistedFolder("sorvane-list", o.folder);
    return 1;
  }
  return complete && unread == 0 ? 0 : 1;
}
