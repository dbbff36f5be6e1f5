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

#include "grid/flex_grid_model.h"
#include "grid/queue_grid.h"
#include "platform/file_services.h"
#include "stop_signals.h"

namespace {

constexpr char kDefaultQueueFolder[] = "P:\\Mercury\\Queue";
constexpr int kTwipsPerPixel = 15;  // 96 DPI; widths do not show in the output

constexpr char kUsage[] =
    "usage: sorvane-list [QUEUE_FOLDER]\n"
    "       sorvane-list --help | --version\n"
    "Scans QUEUE_FOLDER (Windows form, default P:\\Mercury\\Queue) and prints\n"
    "the queue grid: one line per row, cells separated by TAB, then a line\n"
    "\"#\" TAB jobs TAB bytes TAB empty files. Drive X: is the folder in\n"
    "SORVANE_DRIVE_X, else the one the [Drives] section of sorvane.ini gives\n"
    "it, else /mnt/x. SORVANE_SCAN_READERS sets the number of reader threads\n"
    "(1 to 64, default 32). SIGINT or SIGTERM stops the scan: the rows read\n"
    "so far are printed and the exit status is 130 or 143.\n";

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

// Keeps the last counter texts the scan wrote; stops the scan on SIGINT or
// SIGTERM.
class ListHost : public sorvane::grid::ScanHost {
 public:
  explicit ListHost(const sorvane::tools::StopSignals& signals) : signals_(signals) {}
  bool StopRequested() override { return signals_.Signal() != 0; }
  void SetCounterTexts(const std::string& info1, const std::string& info2,
                       const std::string& info3) override {
    info1_ = info1;
    info2_ = info2;
    info3_ = info3;
  }
  std::string info1_, info2_, info3_;

 private:
  const sorvane::tools::StopSignals& signals_;
};

void PrintGrid(const sorvane::grid::FlexGridModel& grid, Output& out) {
  for (int r = 0; r < grid.Rows(); ++r) {
    for (int c = 0; c < grid.Cols(); ++c) {
      if (c > 0) out.Put('\t');
      out.PutEscaped(grid.TextMatrix(r, c));
    }
    out.EndLine();
  }
}

void PrintCounters(const ListHost& host, Output& out) {
  out.Put('#');
  for (const std::string* text : {&host.info1_, &host.info2_, &host.info3_}) {
    out.Put('\t');
    out.PutEscaped(*text);
  }
  out.EndLine();
}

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
  sorvane::grid::FlexGridModel grid(2, sorvane::grid::kQueueGridCols, 1, 1);
  ListHost host(signals);
  sorvane::grid::LoadQueue(grid, folder,
                           sorvane::grid::WidthUnit(sorvane::grid::kGridFontPoints,
                                                    kTwipsPerPixel),
                           host, sorvane::platform::RealFileServices());

  Output out(stdout);
  PrintGrid(grid, out);
  PrintCounters(host, out);
  if (!out.Finish()) {
    std::perror("sorvane-list: writing the listing");
    return 1;
  }
  // Stopped by a signal: the rows scanned so far are out, the status says so.
  return signals.ExitStatus();
}
