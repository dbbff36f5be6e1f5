// sorvane-list [QUEUE_FOLDER]: scans one queue folder exactly as the window
// does and prints the grid, one line per row, then the counters.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "platform/file_services.h"
#include "scan/queue_rows.h"
#include "scan/queue_scan.h"
#include "stop_signals.h"

namespace {

constexpr char kDefaultQueueFolder[] = "P:\\Mercury\\Queue";

constexpr char kUsage[] =
    "usage: sorvane-list [QUEUE_FOLDER]\n"
    "       sorvane-list --help | --version\n"
    "Scans QUEUE_FOLDER (Windows form, default P:\\Mercury\\Queue) and prints\n"
    "the queue grid: one line per row, cells separated by TAB, then a line\n"
    "\"#\" TAB jobs TAB bytes TAB empty files. Drive X: is the folder in\n"
    "SORVANE_DRIVE_X, else the one the [Drives] section of sorvane.ini gives\n"
    "it, else /mnt/x. SORVANE_SCAN_READERS fixes the number of reader threads\n"
    "(1 to 128); unset, it follows the share. SIGINT or SIGTERM stops the\n"
    "scan: the rows read so far are printed and the exit status is 130 or 143.\n";

// Output through one large buffer: a queue of 200,000 jobs prints in a few
// big writes.
class Output {
 public:
  explicit Output(std::FILE* out) : out_(out) { buf_.reserve(kFlushAt + 4096); }
  ~Output() { Flush(); }

  void Put(char c) { buf_.push_back(c); }
  void Put(std::string_view s) { buf_.append(s); }
  // The cell's bytes, with "\", TAB, LF and CR written as escapes so that a
  // row stays one line.
  void PutEscaped(std::string_view s) {
    for (char c : s) {
      switch (c) {
        case '\\': buf_.append("\\\\"); break;
        case '\t': buf_.append("\\t"); break;
        case '\n': buf_.append("\\n"); break;
        case '\r': buf_.append("\\r"); break;
        default: buf_.push_back(c);
      }
    }
  }
  void EndLine() {
    buf_.push_back('\n');
    if (buf_.size() >= kFlushAt) Flush();
  }
  void Flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size())
      failed_ = true;
    buf_.clear();
  }
  bool Finish() {
    Flush();
    return std::fflush(out_) == 0 && !failed_;
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  std::FILE* out_;
  std::string buf_;
  bool failed_ = false;
};

// The rows of the queue grid as the scan finds them: the header row, one
// row per job, the placeholder row "001" when there is none, then the
// counters. Stops the scan on SIGINT or SIGTERM.
class GridPrinter : public sorvane::scan::ScanSink {
 public:
  GridPrinter(const sorvane::tools::StopSignals& signals, Output& out)
      : signals_(signals), out_(out) {
    PrintCells(sorvane::scan::kQueueHeaderTexts);
  }

  void Job(const sorvane::queue::QueueJobInfo& job, std::string_view fileName) override {
    sorvane::scan::FillQueueRow(job, fileName, ++rows_, row_);
    PrintCells(row_);
    counters_.CountJob(job.Size);
  }
  void EmptyDataFile(std::string_view) override { counters_.CountEmpty(); }
  bool StopRequested() override { return signals_.Signal() != 0; }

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

  const sorvane::tools::StopSignals& signals_;
  Output& out_;
  std::int64_t rows_ = 0;
  sorvane::scan::QueueRowTexts row_;
  sorvane::scan::ScanCounters counters_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes as on Linux: LF line ends, no CRLF translation.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::string folder = kDefaultQueueFolder;
  int folders = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("sorvane-list " SORVANE_VERSION "\n", stdout);
      return 0;
    }
    if (argv[i][0] == '-' || ++folders > 1) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    folder = argv[i];
  }

  // Before the scan starts its readers: they inherit the blocked signals.
  const sorvane::tools::StopSignals signals;
  Output out(stdout);
  GridPrinter printer(signals, out);
  sorvane::scan::ScanQueueFolder(folder, printer, sorvane::platform::RealFileServices(),
                                 sorvane::scan::ScanReaderPlan());
  printer.Finish();
  if (!out.Finish()) {
    std::perror("sorvane-list: writing the listing");
    return 1;
  }
  // Stopped by a signal: the rows scanned so far are out, the status says so.
  return signals.ExitStatus();
}
