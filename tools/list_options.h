// sorvane-list's command line read into one struct: the mode (the grid,
// records, names, count, summary, leftovers, check or journal), its
// options, and the first usage error found, which also covers options that
// do not go together.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/job_order.h"
#include "batch/queue_summary.h"
#include "batch/row_writer.h"
#include "journal/journal.h"
#include "tools/check.h"
#include "tools/server_scan.h"
#include "tools/tool_args.h"

namespace sorvane::tools::list {

enum class Mode { kList, kNames, kCount, kSummary, kLeftovers, kCheck, kJournal, kShow };

struct Options : ToolArgs {
  std::optional<batch::RowFormat> format;  // none: the grid
  bool formatGiven = false;
  Mode mode = Mode::kList;
  bool modeGiven = false;
  batch::SummaryBy by = batch::SummaryBy::kRecipient;
  std::optional<std::size_t> top;
  bool null = false;  // NUL-ended names
  bool raw = false;   // header fields as stored
  bool decoded = false;  // the grid's header columns decoded (scan::HeaderCells)
  bool ascii = false;  // every byte out below 0x80 (batch/ascii_text.h)
  bool checkWanted = false;          // --check is on the command line
  CheckLimits limits;
  bool limitGiven = false;
  std::vector<std::string> moreFolders;  // after the first, for --check
  journal::JournalFilter journal;
  bool journalFilterGiven = false;
  std::vector<std::string> show;  // --show: data file names, in the order given
  bool servers = false;              // every root of [Remailers], not one folder
  QueuePart part = QueuePart::kQueue;  // --wait, --errors: which folder of each root
  bool partGiven = false;
  std::optional<batch::JobOrder> order;  // --sort
  std::optional<std::size_t> limit;      // --limit, above 0

  // The jobs are kept and put in order before the output: --sort or --limit.
  bool Held() const { return order.has_value() || limit.has_value(); }
};

// The options of `argv` (UTF-8); error set on a usage error, and
// checkWanted whenever --check is among them (before "--"), even then.
Options ParseOptions(int argc, char** argv);

}  // namespace sorvane::tools::list
