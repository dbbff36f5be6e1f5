/*
 * Lists the leftovers of a queue folder's root. PrintLeftovers resolves the folder with
 * BrowsedFolders and has ListLeftovers gather them while no stop signal has come. It warns when
 * collision-named data files leave the control files unjudged, then writes either the
 * tab-separated grid or RowWriter records. Both outputs use the same six values that
 * FillLeftoverValues sets for each leftover, in kLeftoverColumns order. The exit status comes from
 * EndListing, given whether the listing completed and which folder to name.
 */
#include "tools/list_leftovers.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/file_services.h"
#include "actions/job_actions.h"
#include "batch/job_record.h"
#include "batch/leftovers.h"
#include "batch/name_list.h"
#include "tools/list_run.h"
#include "tools/list_usage.h"

namespace sorvane::tools::list {

namespace {

using batch::RowFormat;

// The fields of a leftover's record.
constexpr std::array<batch::Column, 6> kLeftoverColumns = {{
    {"kind"}, {"folder"}, {"file"}, {"size", true},
    {.name = "queued", .nullable = true}, {.name = "control", .nullable = true}}};

using LeftoverValues = std::array<std::string, kLeftoverColumns.size()>;

void FillLeftoverValues(const batch::Leftover& l, LeftoverValues& values) {
  values[0] = batch::NameOf(l.kind);
  values[1] = l.folder;
  values[2] = l.name;
  values[3] = std::to_string(l.size);
  // An unknown last write leaves the nullable "queued" cell as the empty string.
  values[4] = l.lastWriteKnown ? batch::IsoUtc(l.lastWrite) : std::string();
  values[5] = l.controlName;
}

// Without --format, as the grid: a line of the field names, a line per
// leftover with its cells escaped, then "#" TAB leftovers TAB bytes.
void PrintLeftoverTable(const batch::LeftoverList& list, Output& out) {
  const auto putLine = [&out](const LeftoverValues& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out.Put('\t');
      out.PutEscaped(cells[c]);
    }
    out.EndLine();
  };
  // The same array first holds the column names for the header line, then is overwritten for each
  // leftover.
  LeftoverValues cells;
  for (std::size_t c = 0; c < kLeftoverColumns.size(); ++c)
    cells[c] = kLeftoverColumns[c].name;
  putLine(cells);
  // The sum of all sizes, as 64 bits, for the trailer.
  std::uint64_t bytes = 0;
  for (const batch::Leftover& l : list.items) {
    FillLeftoverValues(l, cells);
    putLine(cells);
    bytes += l.size;
  }
  // For example, three leftovers of 10, 20 and 5 bytes give "#\t3\t35".
  out.Put("#\t" + std::to_string(list.items.size()) + "\t" + std::to_string(bytes));
  out.EndLine();
}

void PrintLeftoverRecords(const batch::LeftoverList& list, RowFormat format,
                          Output& out) {
  batch::RowWriter writer(format, kLeftoverColumns, out.Stream());
  writer.Header();
  LeftoverValues values;
  for (const batch::Leftover& l : list.items) {
    FillLeftoverValues(l, values);
    writer.Row(values);
  }
  writer.End();
}

// A data file under a collision name may be the job of any control file
// listed, which the delete therefore keeps: the reader must know that the
// list holds files that are no leftovers for sure.
void WarnOfCollisionNames(const batch::LeftoverList& list) {
  const std::vector<std::string>& found = list.collisionDataFiles;
  // Only the first name is shown; the others become a count, so three found add " (and 2 more)"
  // and one adds nothing.
  const std::string more =
      found.size() > 1 ? " (and " + std::to_string(found.size() - 1) + " more)" : "";
  std::fprintf(stderr,
               "sorvane-list: warning: %s%s is a data file under a collision name, which "
               "may be the job of any control file listed; sorvane-queue delete-leftovers "
               "keeps the control and QIF files listed and deletes only the empty data "
               "files\n",
               batch::EscapedName(found.front()).c_str(), more.c_str());
}

}  // namespace

int PrintLeftovers(const std::string& folder, std::optional<RowFormat> format, Output& out,
                   const StopSignals& signals) {
  const std::optional<queue::JobFolders> folders = actions::BrowsedFolders(folder);
  if (!folders) {
    std::fprintf(stderr,
                 "sorvane-list: --leftovers: \"%s\" is not a queue folder: give ROOT\\Queue, "
                 "ROOT\\Queue\\Wait or ROOT\\Queue\\Errors\n%s",
                 folder.c_str(), kUsageLine);
    return 2;
  }
  batch::LeftoverList list;
  // The callback lets ListLeftovers go on only while Signal() returns 0.
  const bool listed = batch::ListLeftovers(*folders, platform::RealFileServices(), list,
                                           [&signals] { return signals.Signal() == 0; });
  // The warning is given only when the listing completed.
  if (listed && !list.ControlFilesJudged()) WarnOfCollisionNames(list);
  if (format) PrintLeftoverRecords(list, *format, out);
  else PrintLeftoverTable(list, out);
  // An incomplete listing names the folder ListLeftovers could not list, or the given folder when
  // it names none.
  return EndListing(out, signals,
                    {listed, list.unlistedFolder.empty() ? folder : list.unlistedFolder});
}

}  // namespace sorvane::tools::list
