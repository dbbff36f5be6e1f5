// The printers sorvane-list puts behind the selection: the queue grid and
// the list of names.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "batch/name_list.h"
#include "batch/row_writer.h"
#include "scan/queue_rows.h"
#include "scan/queue_scan.h"
#include "tools/tool_output.h"

namespace sorvane::tools::list {

// The rows of the queue grid as the scan finds them: the header row (at
// once), one row per job, the placeholder row "001" when there is none,
// then the counters (of the jobs it was given). Cells are TAB-separated and
// escaped as Output::PutEscaped does. With WithServer::kYes a last column
// "Server " holds the host SetServer gave before the job.
class GridPrinter : public scan::ScanSink {
 public:
  // `how`: the header columns as stored (the window's default) or decoded.
  explicit GridPrinter(Output& out, batch::WithServer withServer = batch::WithServer::kNo,
                       scan::HeaderCells how = scan::HeaderCells::kRaw);
  void SetServer(std::string_view host) { server_ = host; }

  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override;
  void EmptyDataFile(std::string_view) override { counters_.CountEmpty(); }

  // The placeholder row of an empty grid and the line of the counters.
  void Finish();

 private:
  template <class Cells>
  void PrintCells(const Cells& cells, std::string_view server);

  Output& out_;
  std::int64_t rows_ = 0;
  scan::QueueRowTexts row_;
  scan::ScanCounters counters_;
  bool withServer_;
  std::string_view server_;
  scan::HeaderCells how_;
};

// The names list: every job's data file name after the folder record. In
// lines, a name holding a control character is left out and named on
// stderr: written raw it would read back as other names.
class NamePrinter : public scan::ScanSink {
 public:
  NamePrinter(std::ostream& out, const std::string& folder, batch::NameSeparator separator)
      : writer_(out, folder, separator) {}

  void Job(const queue::QueueJobInfo&, std::string_view fileName) override;
  // The names left out so far.
  std::int64_t LeftOut() const { return leftOut_; }

 private:
  batch::NameListWriter writer_;
  std::int64_t leftOut_ = 0;
};

}  // namespace sorvane::tools::list
