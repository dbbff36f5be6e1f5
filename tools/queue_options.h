// sorvane-queue's command line read into one struct (the action, its
// selection, --servers, --sort and --limit, the run's mode), its texts,
// and the first usage error found.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "actions/job_actions.h"
#include "actions/job_journal.h"
#include "batch/job_order.h"
#include "queue/safe_rename.h"
#include "tools/server_scan.h"
#include "tools/tool_args.h"

namespace sorvane::tools::queue_tool {

extern const char kUsageLine[];
extern const char kUsageHead[];
extern const char kUsageTail[];

inline constexpr char kDeleteLeftovers[] = "delete-leftovers";
inline constexpr char kUndo[] = "undo";
inline constexpr char kPurgeRecycle[] = "purge-recycle";

struct Options : ToolArgs {
  std::optional<actions::JobAction> action;
  bool all = false;
  std::optional<std::string> names;  // FILE, "-" for standard input
  bool null = false;                 // NUL-ended names
  queue::RunMode mode = queue::RunMode::kChange;
  actions::JournalNeed journal = actions::JournalNeed::kRequired;
  bool leftovers = false;  // the action is delete-leftovers
  bool servers = false;    // every root of [Remailers], not one folder
  QueuePart part = QueuePart::kQueue;  // --wait, --errors: which folder of each root
  bool partGiven = false;
  std::optional<batch::JobOrder> order;  // --sort
  std::optional<std::size_t> limit;      // --limit, above 0

  bool HasAction() const { return action.has_value() || leftovers; }
  // The selected jobs are kept and put in order before any is touched.
  bool Held() const { return servers || order.has_value() || limit.has_value(); }
};

// The options of `argv` (UTF-8) for an action run (not undo or
// purge-recycle); error set on a usage error.
Options ParseOptions(int argc, char** argv);

}  // namespace sorvane::tools::queue_tool
