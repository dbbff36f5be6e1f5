/*
 * Reads sorvane-queue's command line for hold, release, error, delete and delete-leftovers into an
 * Options, and holds the help texts. ParseToolArgs is given the flag and valued option names and
 * hands arguments to TakeArgument through a lambda. TakeArgument may step the index past a value.
 * ParseOptions then checks the combinations in one else-if chain, followed by
 * RefuseServerMismatches, so only the first usage error found is kept in `error`. undo and
 * purge-recycle are refused as actions here.
 */
#include "tools/queue_options.h"

#include <string_view>
#include <vector>

#include "tools/tool_system.h"

namespace sorvane::tools::queue_tool {

const char kUsageLine[] = "usage: sorvane-queue ACTION [SELECTION] [QUEUE_FOLDER]\n";

// The options it describes must stay in step with the flags and valued names ParseOptions hands
// ParseToolArgs and with what TakeArgument accepts.
const char kUsageHead[] =
    "usage: sorvane-queue ACTION [SELECTION] [--dry-run] [QUEUE_FOLDER]\n"
    "       sorvane-queue ACTION [SELECTION] [--dry-run] --servers [--wait|--errors]\n"
    "       sorvane-queue delete-leftovers [--dry-run] [QUEUE_FOLDER]\n"
    "       sorvane-queue undo RUN|--last [--dry-run]\n"
    "       sorvane-queue purge-recycle --older-than D [--dry-run]\n"
    "       sorvane-queue --help | --version\n"
    "Acts on the selected jobs of QUEUE_FOLDER (Windows form, default\n"
    "P:\\Mercury\\Queue), which must be ROOT\\Queue, ROOT\\Queue\\Wait or\n"
    "ROOT\\Queue\\Errors, as the window's command of the same name:\n"
    "  hold             move into ROOT\\Queue\\Wait\n"
    "  release          move into ROOT\\Queue\n"
    "  error            move into ROOT\\Queue\\Errors\n"
    "  delete           delete the data, control and QIF files; with\n"
    "                   [Delete] RecycleFolder set, move them into\n"
    "                   RECYCLE\\YYYY-MM-DD\\RUN instead (recycled to PATH)\n"
    "  delete-leftovers delete what sorvane-list --leftovers lists, in the\n"
    "                   three folders of QUEUE_FOLDER's root: control and\n"
    "                   QIF files whose data file is in none of them, and\n"
    "                   empty data files; each judged again just before:\n"
    "                   kept when its data file is back, when a data file\n"
    "                   under a collision name (~col*.qdf) may be its job's,\n"
    "                   and an empty data file written in the last 10\n"
    "                   minutes. No selection goes with it\n"
    "  undo RUN         move back the jobs run RUN moved or recycled, last\n"
    "                   first, never replacing a file; --last: the newest\n"
    "                   run of this user on this machine not undone yet.\n"
    "                   A line per job: undo TAB JOB TAB moved back to PATH,\n"
    "                   gone, changed since (the file there is not the one\n"
    "                   moved: left alone) or failed: REASON\n"
    "  purge-recycle    delete the recycled files of runs older than D\n"
    "                   (--older-than D, as the selection's); a line per\n"
    "                   file: purge-recycle TAB PATH TAB deleted|failed: R\n"
    "A move never replaces a file: a name taken in the target folder (in any\n"
    "letter case) gives the job a collision name.\n"
    "Release on ROOT\\Queue, hold on ROOT\\Queue\\Wait and error on\n"
    "ROOT\\Queue\\Errors are usage errors: the jobs are there already.\n"
    "Prints a line per job, action TAB file name TAB outcome (moved to PATH,\n"
    "deleted, recycled to PATH, gone, failed: REASON), then a summary on\n"
    "stderr; delete-leftovers a line per file, its path for its name\n"
    "(outcomes deleted, kept: WHY, gone, failed: REASON).\n"
    "Every run but a dry run keeps a journal, a line per job before it is\n"
    "touched and one after ([Journal] Folder, else the user's journal\n"
    "folder), and says \"run RUN, journal PATH\" on stderr first. A journal\n"
    "that cannot be written stops the run before the next job (exit 1).\n"
    "\n"
    "  --dry-run        change nothing; tell what would happen (would move\n"
    "                   to PATH, would delete, would recycle to PATH); no\n"
    "                   journal is kept\n"
    "  --journal-optional  go on without a journal that cannot be written\n"
    "                   (one warning on stderr)\n"
    "  --servers        act in the queue folder of every root of the settings'\n"
    "                   [Remailers] (root folder = host), not QUEUE_FOLDER:\n"
    "                   ROOT\\Queue, with --wait ROOT\\Queue\\Wait, with --errors\n"
    "                   ROOT\\Queue\\Errors; the folders are scanned at the\n"
    "                   same time, then each job is acted on in its own root\n"
    "                   (a journal, a run, per root). A root whose folder\n"
    "                   cannot be listed is named on stderr (exit 1); the\n"
    "                   others are acted on\n"
    "  --sort COLUMN    take the selected jobs in this order (default: as\n"
    "                   listed): number, name, qif, re, size, date, queued,\n"
    "                   subject, from, to, rp, server; -COLUMN descending\n"
    "  --limit N        act on the first N selected jobs only (N above 0),\n"
    "                   after --sort: \"release --all --limit 300\"\n"
    "Selection (at least one; all must hold):\n"
    "  --all            every job of the folder\n"
    "  --names FILE     the data file names in FILE, one a line, as\n"
    "                   sorvane-list --names prints them (- for standard\n"
    "                   input), handled in that order; alone. A list whose\n"
    "                   \"#folder\" line names another folder is refused\n"
    "                   (2); a later one stops the run there (1). A name\n"
    "                   not in the folder is gone and the exit status 1\n"
    "  -0, --null       with --names: the names are ended by NUL, not LF\n";

// Its rule on empty values is what options.refuseEmptyValues in ParseOptions asks for.
const char kUsageTail[] =
    "A value given as the next argument must not look like an option: in\n"
    "\"delete --subject --dry-run\" the pattern is missing, and a value that\n"
    "starts with \"--\" (any, known or misspelt) or is -0 is a usage error;\n"
    "write --subject=--dry-run to mean it. An empty value (a shell variable\n"
    "left unset) is a usage error too: only --all takes every job.\n"
    "Exit status: 0 when every job was handled or gone, 1 when any failed,\n"
    "a name was refused or not in the folder, the folder could not be\n"
    "listed or the journal written, 2 for a usage error. delete-leftovers:\n"
    "0 when every file was deleted, kept or gone, 1 when any failed or a\n"
    "folder could not be listed. undo: 0 when every job moved back or was\n"
    "gone, 1 otherwise or for a run not in the journal. purge-recycle: 0\n"
    "when every file went, 1 when any failed, 2 with no recycle folder set.\n";

namespace {

// Only ASCII digits are taken, at most 9 of them, so n stays below 1000000000 and cannot overflow;
// a sign, a space or a tenth digit gives nullopt. Leading zeros pass: "007" gives 7, and "0" gives
// 0, which TakeOrder then refuses.
std::optional<std::size_t> ParseCount(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// --sort COLUMN or --limit N (a number of jobs above 0), given after "="
// or as the next argument.
bool TakeOrder(Options& o, std::string_view name, std::optional<std::string_view> value,
               const std::vector<std::string>& rest, std::size_t& i) {
  // With no "=value" and no argument left, as for "--limit" last on the line, it is a usage error.
  if (!value && i + 1 >= rest.size()) {
    o.error = std::string(name) + " needs a value";
    return false;
  }
  // The next argument is the value whatever it looks like, and `i` is stepped past it so the
  // caller's loop does not read it again.
  if (!value) value = rest[++i];
  if (name == "--sort") {
    o.order = batch::JobOrderNamed(*value);
    if (!o.order)
      o.error = "--sort: unknown column \"" + std::string(*value) + "\" (" +
                batch::kSortColumnNames + "; -COLUMN for descending)";
    return o.order.has_value();
  }
  // "--limit 0" parses to 0 and "--limit 1000000000" to nullopt; both end with limit reset, so a
  // refused limit never stays set beside the error.
  o.limit = ParseCount(*value);
  if (o.limit && *o.limit > 0) return true;
  o.limit.reset();
  o.error = "--limit: \"" + std::string(*value) + "\" is not a number of jobs above 0";
  return false;
}

// Giving the same part twice, "--wait --wait", is accepted; only --wait together with --errors, in
// either order, is refused.
bool TakePart(Options& o, QueuePart part) {
  if (o.partGiven && o.part != part) {
    o.error = "--wait and --errors cannot be combined";
    return false;
  }
  o.part = part;
  o.partGiven = true;
  return true;
}

// --servers, --wait, --errors, --sort and --limit with what they go with.
void RefuseServerMismatches(Options& o) {
  // The chain reports one mismatch only: "--names F --limit 5 --sort server" without --servers
  // names the --names conflict and never reaches the --sort server one.
  if (o.servers && o.folderGiven)
    o.error = "--servers takes no queue folder: it acts in the roots of [Remailers]";
  else if (o.partGiven && !o.servers)
    o.error = "--wait and --errors go with --servers only (else give the folder)";
  else if (o.names && o.Held())
    o.error = "--names takes no --servers, --sort or --limit: the list is the jobs and their order";
  else if (o.order && o.order->column == batch::SortColumn::kServer && !o.servers)
    o.error = "--sort server goes with --servers only";
}

bool TakeAction(Options& o, const std::string& arg) {
  // delete-leftovers sets no JobAction. HasAction counts `leftovers` too, and the assignment's
  // value, true, is the result.
  if (arg == kDeleteLeftovers) return o.leftovers = true;
  // Their own runners parse argv from index 2 with argv[1] as the action, so they are refused here
  // wherever they appear.
  if (arg == kUndo || arg == kPurgeRecycle) {
    o.error = arg + " comes first, before any option: sorvane-queue " + arg + " ...";
    return false;
  }
  o.action = actions::JobActionNamed(arg);
  if (!o.action)
    o.error = "unknown action \"" + arg + "\" (hold, release, error, delete or delete-leftovers)";
  return o.action.has_value();
}

bool TakeArgument(Options& o, const std::vector<std::string>& rest, std::size_t& i) {
  const std::string& arg = rest[i];
  // After the options end, no word is read as an option: the first is the action if none has been
  // seen yet, and the others go to TakeFolder.
  if (o.optionsEnded) return o.HasAction() ? o.TakeFolder(arg) : TakeAction(o, arg);
  const auto [name, value] = SplitOption(arg);
  // Only --sort and --limit are matched by name after the split; the flags below are compared
  // whole, so each matches its exact spelling only.
  if (name == "--sort" || name == "--limit") return TakeOrder(o, name, value, rest, i);
  if (arg == "--all") return o.all = true;
  if (arg == "--servers") return o.servers = true;
  if (arg == "--wait" || arg == "--errors")
    return TakePart(o, arg == "--wait" ? QueuePart::kWait : QueuePart::kErrors);
  if (arg == "-0" || arg == "--null") return o.null = true;
  if (arg == "--journal-optional") {
    o.journal = actions::JournalNeed::kOptional;
    return true;
  }
  if (arg == "--dry-run") {
    o.mode = queue::RunMode::kDryRun;
    return true;
  }
  // The 8 characters of "--names=" are cut off: "--names=-" gives "-", standard input.
  if (arg == "--names" || arg.rfind("--names=", 0) == 0) {
    if (arg == "--names" && i + 1 >= rest.size()) {
      o.error = "--names needs a file (- for standard input)";
      return false;
    }
    o.names = FileNameArgument(arg == "--names" ? rest[++i] : arg.substr(8));
    return true;
  }
  // Before an action, any word that is not option-like is read as the action. A lone "-" counts as
  // such a word. So "sorvane-queue P:\Mercury\Queue hold" fails as an unknown action, not as a
  // folder.
  if (!o.HasAction() && !(arg.size() > 1 && arg[0] == '-')) return TakeAction(o, arg);
  return o.TakeFolder(arg);
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  // The lambda binds TakeArgument to this same `o`, which ParseToolArgs also receives.
  const auto take = [&o](const std::vector<std::string>& rest, std::size_t& i) {
    return TakeArgument(o, rest, i);
  };
  ToolOptions options;
  options.flags = {"--all",     "--dry-run", "-0",    "--null", "--journal-optional",
                   "--servers", "--wait",    "--errors"};
  options.valued = {"--names", "--sort", "--limit"};
  options.refuseEmptyValues = true;  // an empty pattern would take every job
  ParseToolArgs(argc, argv, o, take, options);
  // Help, version or a parse error end the parse here, so the checks below never add a second
  // message or fire on "--help" alone.
  if (!o.error.empty() || o.help || o.version) return o;
  // The first match wins. For example, "hold --all --null" passes the selection checks and stops
  // at "--null goes with --names only". delete-leftovers leaves by the early return once its own
  // two checks pass.
  if (!o.HasAction()) o.error = "no action (hold, release, error, delete or delete-leftovers)";
  else if (o.leftovers && o.Held())
    o.error = "delete-leftovers takes no --servers, --sort or --limit: give one queue folder";
  else if (o.leftovers && (o.all || o.names || o.null || !o.filter.Empty()))
    o.error = "delete-leftovers takes no selection: it acts on every leftover of the three folders";
  else if (o.leftovers) return o;
  else if (o.names && (o.all || !o.filter.Empty()))
    o.error = "--names takes no other selection";
  else if (!o.names && !o.all && o.filter.Empty())
    o.error = "no selection: give selection options, --names FILE or --all";
  else if (o.null && !o.names)
    o.error = "--null goes with --names only";
  // Reached only for an action other than delete-leftovers and only while no error is set, so its
  // message never replaces an earlier one.
  if (o.error.empty()) RefuseServerMismatches(o);
  return o;
}

}  // namespace sorvane::tools::queue_tool
