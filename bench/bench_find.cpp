// The find bar on 100,000 rows: the time from txt_Find_Change to the grid
// filtered, for a plain word, a field pattern, an age limit and a
// refinement, against a bare pass that visits every row's cells; and the
// memory of the form with the rows, before and after a find.
// Usage: bench_find [rows]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "form/job_store.h"
#include "form/queue_grid.h"
#include "form/sorvane_form.h"
#include "platform/file_services.h"
#include "platform/launcher.h"
#include "quiet_view.h"

namespace {

namespace f = sorvane::form;

// A window that shows nothing but keeps the find's note.
class NullView : public bench::QuietView {
 public:
  void SetFindNote(const std::string& text, bool) override { note = text; }
  std::string note;
};

long RssKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rows like the demo queue's: 60 sender domains, one subject in ten an
// invoice, one in eight encoded, times over 30 days.
void Fill(f::SorvaneForm& form, int rows, std::int64_t now) {
  f::SetupGrid(form.MSFlexGrid1, 124);
  sorvane::queue::QueueJobInfo job;
  for (int i = 0; i < rows; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "MO%06X.QDF", i);
    job.Path = std::string("Q:\\Queue\\") + name;
    job.Size = 500 + static_cast<std::uint64_t>(i * 7919 % 200000);
    job.From = "User " + std::to_string(i % 997) + " <user" + std::to_string(i % 997) +
               "@example" + std::to_string(i % 60) + ".org>";
    job.To = "postmaster@corp" + std::to_string(i % 13) + ".example, ops@corp.example";
    if (i % 8 == 0)
      job.Subject = "=?utf-8?B?w5xiZXJzaWNodA==?= " + std::to_string(i);
    else if (i % 10 == 1)
      job.Subject = "Invoice " + std::to_string(2020 + i % 7) + "-" + std::to_string(i);
    else
      job.Subject = "Delivery status notification for message " + std::to_string(i);
    job.ReturnPath = "<bounce-" + std::to_string(i) + "@lists.example" + std::to_string(i % 60) +
                     ".org>";
    job.QifName = "QI" + std::to_string(100000 + i) + ".QIF";
    job.LastWrite = now - (i * 2593LL) % (30 * 86400);
    job.LastWriteKnown = i % 500 != 0;
    f::AddQueueRow(form.MSFlexGrid1, job, "Q:\\Queue", &form.Jobs());
  }
  form.MSFlexGrid1.RemoveItem(form.MSFlexGrid1.Rows() - 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  NullView view;
  sorvane::platform::RecordingLauncher launcher;
  f::SorvaneForm form(view, sorvane::platform::RealFileServices(), launcher);
  const long rssEmpty = RssKib();
  Fill(form, rows, now);
  const long rssRows = RssKib();

  // The bare pass: every row's cells visited once.
  double bare = 1e9;
  for (int run = 0; run < 5; ++run) {
    std::size_t bytes = 0;
    bare = std::min(bare, Seconds([&] {
      form.MSFlexGrid1.ForEachRow(
          [&](const std::vector<std::string>& cells, std::int64_t data, bool) {
            for (const std::string& cell : cells) bytes += cell.size();
            bytes += static_cast<std::size_t>(data & 1);
          });
    }));
    if (bytes == 0) std::puts("no bytes");
  }
  std::printf("rows %d; bare pass over the cells: %.4f s\n", rows, bare);

  form.MnuPOPBFind_Click();
  struct Query {
    const char* name;
    const char* before;  // applied first, not timed ("" for none)
    const char* text;
  };
  const Query queries[] = {
      {"plain word", "", "invoice"},
      {"plain word, nothing found", "", "zzzz"},
      {"encoded word", "", "\xc3\xbc" "bersicht"},
      {"from:RE", "", "from:@example(7|17)\\.org>$"},
      {"older:", "", "older:20d"},
      {"three terms", "", "invoice -from:example1 smaller:100k"},
      {"refinement", "invoice", "invoice 2024"},
  };
  for (const Query& q : queries) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
      form.txt_Find_Change("");
      if (*q.before) form.txt_Find_Change(q.before);
      best = std::min(best, Seconds([&] { form.txt_Find_Change(q.text); }));
    }
    std::printf("%-28s %.4f s  (%.1fx the bare pass)  %s\n", q.name, best, best / bare,
                view.note.c_str());
  }
  const long rssFound = RssKib();
  form.FindBar_Close();
  const long rssClosed = RssKib();
  std::printf("RSS KiB: empty form %ld, with rows %ld, find open %ld (+%ld), closed %ld\n",
              rssEmpty, rssRows, rssFound, rssFound - rssRows, rssClosed);
  return 0;
}
