/*
 * Prints the queue grid and the name listing. GridPrinter prints the header row on construction,
 * then a numbered row per Job, counting each size. Finish adds a placeholder row when no job came,
 * then the "#" line of the three counter texts. NamePrinter leaves out, counts and reports each
 * name its writer refuses.
 */
#include "tools/list_printers.h"

#include <cstdio>

namespace sorvane::tools::list {

template <class Cells>
void GridPrinter::PrintCells(const Cells& cells, std::string_view server) {
  for (int c = 0; c < scan::QueueCol::kCount; ++c) {
    if (c > 0) out_.Put('\t');
    out_.PutEscaped(cells[c]);
  }
  // The server cell comes only with WithServer::kYes, matching the header's "Server " cell.
  if (withServer_) {
    out_.Put('\t');
    out_.PutEscaped(server);
  }
  out_.EndLine();
}

GridPrinter::GridPrinter(Output& out, batch::WithServer withServer, scan::HeaderCells how)
    : out_(out), withServer_(withServer == batch::WithServer::kYes), how_(how) {
  PrintCells(scan::kQueueHeaderTexts, "Server ");
}

void GridPrinter::Job(const queue::QueueJobInfo& job, std::string_view fileName) {
  // rows_ is incremented first, so the first job is row 1.
  scan::FillQueueRow(job, fileName, ++rows_, row_, how_);
  PrintCells(row_, server_);
  counters_.CountJob(job.Size);
}

void GridPrinter::Finish() {
  if (rows_ == 0) {
    scan::QueueRowTexts placeholder;
    placeholder[scan::QueueCol::kNumber] = scan::PlaceholderNumber(1);
    PrintCells(placeholder, "");
  }
  out_.Put('#');
  for (const std::string* text : {&counters_.info1, &counters_.info2, &counters_.info3}) {
    out_.Put('\t');
    out_.PutEscaped(*text);
  }
  out_.EndLine();
}

void NamePrinter::Job(const queue::QueueJobInfo&, std::string_view fileName) {
  if (writer_.Name(fileName)) return;
  ++leftOut_;
  std::fprintf(stderr,
               "sorvane-list: left out \"%s\": the name holds a control character; "
               "--null lists it\n",
               batch::EscapedName(fileName).c_str());
}

}  // namespace sorvane::tools::list
