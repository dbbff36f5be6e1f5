#include "tools/list_options.h"

#include <cstdint>
#include <string_view>

#include "batch/data_file_name.h"
#include "batch/job_filter.h"
#include "tools/journal_list.h"

namespace sorvane::tools::list {

namespace {

using batch::RowFormat;

std::optional<std::size_t> ParseCount(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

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
  const bool count = name.ends_with("-count") || name.starts_with("--errors-");
  std::optional<std::int64_t> limit;
  if (count) {
    const std::optional<std::size_t> n = ParseCount(value);
    if (n) limit = static_cast<std::int64_t>(*n);
  } else {
    limit = batch::ParseDuration(value);
  }
  if (!limit) {
    o.error = std::string(name) + ": \"" + std::string(value) + "\" is not " +
              (count ? "a number of jobs" : "a duration (a whole number followed by s, m, h or d)");
    return false;
  }
  o.limitGiven = true;
  if (name == "--errors-warn") o.limits.errorsWarn = limit;
  else if (name == "--errors-crit") o.limits.errorsCrit = limit;
  else if (name == "--warn-count") o.limits.warnCount = limit;
  else if (name == "--crit-count") o.limits.critCount = limit;
  else if (name == "--warn-age") o.limits.warnAge = limit;
  else o.limits.critAge = limit;
  return true;
}

bool IsLimitOption(std::string_view name) {
  return name == "--warn-count" || name == "--crit-count" || name == "--warn-age" ||
         name == "--crit-age" || name == "--errors-warn" || name == "--errors-crit";
}

// --sort COLUMN: one of batch::kSortColumnNames, "-" before it descending.
bool TakeSort(Options& o, std::string_view value) {
  o.order = batch::JobOrderNamed(value);
  if (!o.order)
    o.error = "--sort: unknown column \"" + std::string(value) + "\" (" +
              batch::kSortColumnNames + "; -COLUMN for descending)";
  return o.order.has_value();
}

// --limit N: a number of jobs above 0.
bool TakeLimitCount(Options& o, std::string_view value) {
  o.limit = ParseCount(value);
  if (o.limit && *o.limit > 0) return true;
  o.limit.reset();
  o.error = "--limit: \"" + std::string(value) + "\" is not a number of jobs above 0";
  return false;
}

// --wait, --errors: the folder of each root --servers reads.
bool TakePart(Options& o, QueuePart part) {
  if (o.partGiven && o.part != part) {
    o.error = "--wait and --errors cannot be combined";
    return false;
  }
  o.part = part;
  o.partGiven = true;
  return true;
}

// A queue folder after the first: kept for --check, else the usual error.
bool TakeMoreFolder(Options& o, const std::string& arg) {
  if (!o.checkWanted) return o.TakeFolder(arg);
  ToolArgs one;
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
              " cannot be combined with --names, --count, --summary, --leftovers, --check, "
              "--journal or --show";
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
  if (time && !IsJournalTimePrefix(value)) {
    o.error = std::string(name) + ": \"" + std::string(value) +
              "\" is not a UTC time as the journal writes it (2026-12-13, 2026-12-13T15, "
              "2026-12-13T15:52:01.123Z): a month 01-12, a day of that month, hours 00-23, "
              "minutes and seconds 00-59";
    return false;
  }
  if (name == "--action" && !IsJournalAction(value)) {
    o.error = "--action: unknown action \"" + std::string(value) + "\" (" +
              kJournalActions + ")";
    return false;
  }
  o.journalFilterGiven = true;
  journal::JournalFilter& f = o.journal;
  std::string& field = name == "--since"   ? f.since
                       : name == "--until" ? f.until
                       : name == "--user"  ? f.user
                       : name == "--action" ? f.action
                                            : f.run;
  field.assign(value);
  return true;
}

bool TakeFormat(Options& o, std::string_view value) {
  o.formatGiven = true;
  if (value == "grid") return true;
  o.format = batch::RowFormatNamed(value);
  if (!o.format) o.error = "--format: unknown format \"" + std::string(value) +
                           "\" (grid, tsv, csv, spreadsheet or json)";
  return o.format.has_value();
}

bool TakeTop(Options& o, std::string_view value) {
  o.top = ParseCount(value);
  if (!o.top) o.error = "--top: \"" + std::string(value) + "\" is not a number of rows";
  return o.top.has_value();
}

// --summary [to|from]: the word is its value only when it is a bare word.
bool TakeSummary(Options& o, std::optional<std::string_view> value,
                 const std::vector<std::string>& rest, std::size_t& i) {
  if (!SetMode(o, Mode::kSummary, "--summary")) return false;
  if (!value && i + 1 < rest.size() && IsWord(rest[i + 1])) value = rest[++i];
  if (!value || *value == "to") return true;
  if (*value == "from") return (o.by = batch::SummaryBy::kSender), true;
  o.error = "--summary: \"" + std::string(*value) + "\" is neither to nor from";
  return false;
}

// The mode a flag chooses; nullopt for any other argument.
std::optional<Mode> ModeFlag(std::string_view name) {
  if (name == "--names") return Mode::kNames;
  if (name == "--count") return Mode::kCount;
  if (name == "--leftovers") return Mode::kLeftovers;
  if (name == "--check") return Mode::kCheck;
  if (name == "--journal") return Mode::kJournal;
  return std::nullopt;
}

// Takes an option that needs a value (given after "=" or as the next
// argument); false on an error, nullopt when `name` is none of them.
std::optional<bool> TakeValued(Options& o, std::string_view name,
                               std::optional<std::string_view> value,
                               const std::vector<std::string>& rest, std::size_t& i) {
  const bool journalFilter = IsJournalFilterOption(name), limit = IsLimitOption(name);
  const bool order = name == "--sort" || name == "--limit";
  if (name != "--format" && name != "--top" && !journalFilter && !limit && !order)
    return std::nullopt;
  if (!value && i + 1 >= rest.size()) {
    o.error = std::string(name) + " needs a value";
    return false;
  }
  if (!value) value = rest[++i];
  if (name == "--format") return TakeFormat(o, *value);
  if (name == "--top") return TakeTop(o, *value);
  if (name == "--sort") return TakeSort(o, *value);
  if (name == "--limit") return TakeLimitCount(o, *value);
  return journalFilter ? TakeJournalFilter(o, name, *value) : TakeLimit(o, name, *value);
}

// With --show, an argument that can be no folder (it holds no '\\', '/' or
// ':') is one more name.
bool IsShowName(const Options& o, std::string_view arg) {
  if (o.mode != Mode::kShow || arg.empty()) return false;
  return (o.optionsEnded || arg[0] != '-') && arg.find_first_of("\\/:") == std::string_view::npos;
}

bool TakeShowName(Options& o, std::string_view arg) {
  const batch::NameLine line = batch::CheckNameLine(arg);
  if (!line.refusal.empty()) {
    o.error = "--show: \"" + batch::ShownText(arg) + "\" is no data file name: " + line.refusal;
    return false;
  }
  o.show.push_back(line.name);
  return true;
}

// --show NAME: the first one chooses the mode.
bool TakeShow(Options& o, std::optional<std::string_view> value,
              const std::vector<std::string>& rest, std::size_t& i) {
  if (o.mode != Mode::kShow && !SetMode(o, Mode::kShow, "--show")) return false;
  if (!value && i + 1 >= rest.size()) {
    o.error = "--show needs a data file name";
    return false;
  }
  return TakeShowName(o, value ? *value : std::string_view(rest[++i]));
}

// Takes one of the arguments ParseToolArgs left; false on an error.
bool TakeArgument(Options& o, const std::vector<std::string>& rest, std::size_t& i) {
  const std::string& arg = rest[i];
  if (IsShowName(o, arg)) return TakeShowName(o, arg);
  if (o.optionsEnded) return o.folderGiven ? TakeMoreFolder(o, arg) : o.TakeFolder(arg);
  const auto [name, value] = SplitOption(arg);
  if (const std::optional<Mode> mode = ModeFlag(name)) return SetMode(o, *mode, name);
  if (name == "-0" || name == "--null") return o.null = true;
  if (name == "--raw") return o.raw = true;
  if (name == "--decoded") return o.decoded = true;
  if (name == "--ascii") return o.ascii = true;
  if (name == "--show") return TakeShow(o, value, rest, i);
  if (name == "--servers") return o.servers = true;
  if (name == "--wait") return TakePart(o, QueuePart::kWait);
  if (name == "--errors") return TakePart(o, QueuePart::kErrors);
  if (name == "--summary") return TakeSummary(o, value, rest, i);
  if (const std::optional<bool> taken = TakeValued(o, name, value, rest, i)) return *taken;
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

// --servers, --wait, --errors, --sort and --limit: with the modes that
// take them only.
void CheckServersAndOrder(Options& o) {
  if (o.servers && o.folderGiven)
    o.error = "--servers takes no queue folder: it reads the roots of [Remailers]";
  else if (o.partGiven && !o.servers)
    o.error = "--wait and --errors go with --servers only (else give the folder)";
  else if (o.servers && (o.mode == Mode::kNames || o.mode == Mode::kLeftovers ||
                         o.mode == Mode::kJournal))
    o.error = "--servers does not go with --names, --leftovers or --journal";
  else if (o.Held() && o.mode != Mode::kList && o.mode != Mode::kNames)
    o.error = "--sort and --limit go with the grid, --format and --names only";
  else if (o.order && o.order->column == batch::SortColumn::kServer && !o.servers)
    o.error = "--sort server goes with --servers only";
}

// --show reads the jobs it names: no selection; text or JSON.
void CheckShowOptions(Options& o) {
  if (!o.filter.Empty())
    o.error = "--show takes no selection: it shows the jobs it names";
  else if (o.formatGiven && o.format != RowFormat::kJson)
    o.error = "--show goes with --format json only";
  else if (o.servers)
    o.error = "--show does not go with --servers: give the queue folder of the jobs";
}

// The modes whose every text goes through the escaping writers: the grid,
// records and leftovers; the summary's table does not.
bool TakesAscii(const Options& o) {
  if (o.mode == Mode::kSummary) return o.format.has_value();
  return o.mode == Mode::kList || o.mode == Mode::kLeftovers;
}

// Sets the error for options that do not go with the mode or each other.
void RefuseMismatches(Options& o) {
  if (o.mode == Mode::kCheck && o.formatGiven) o.error = "--format does not go with --check";
  else if (o.mode != Mode::kCheck && o.limitGiven)
    o.error = "--warn-count, --crit-count, --warn-age, --crit-age, --errors-warn and "
              "--errors-crit go with --check only";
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
  // The record formats decode already (unless --raw): --decoded would say
  // nothing there, and with --raw the opposite.
  else if (o.decoded && (o.mode != Mode::kList || o.format))
    o.error = "--decoded goes with the grid only: --format decodes unless --raw";
  else if (o.ascii && !TakesAscii(o))
    o.error = "--ascii goes with the grid, --format, --leftovers and --summary --format only";
  if (!o.error.empty()) return;
  CheckServersAndOrder(o);
  if (!o.error.empty()) return;
  if (o.journalFilterGiven && o.mode != Mode::kJournal)
    o.error = "--since, --until, --user, --action and --run go with --journal only";
  else if (o.mode == Mode::kJournal) CheckJournalOptions(o);
  else if (o.mode == Mode::kShow) CheckShowOptions(o);
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  o.checkWanted = WantsCheck(argc, argv);
  const auto take = [&o](const std::vector<std::string>& rest, std::size_t& i) {
    return TakeArgument(o, rest, i);
  };
  ToolOptions options;
  options.flags = {"--names",     "--count", "-0",        "--null",    "--raw",
                   "--leftovers", "--check", "--journal", "--servers", "--wait",
                   "--errors", "--ascii", "--decoded"};
  options.valued = {"--format", "--top",     "--since",    "--until",    "--user",
                    "--action", "--run",     "--warn-count", "--crit-count", "--warn-age",
                    "--crit-age", "--errors-warn", "--errors-crit", "--sort", "--limit"};
  options.optional = {"--summary"};
  options.valued.push_back("--show");
  ParseToolArgs(argc, argv, o, take, options);
  if (!o.error.empty()) return o;
  RefuseMismatches(o);
  return o;
}

}  // namespace sorvane::tools::list
