// The find bar as a user meets it: 100,000 demo jobs scanned into the real
// Qt window (offscreen), a text typed key by key into txt_Find with QTest's
// key events, and the time from each key to the grid painted with the
// result (wall clock, and this thread's CPU). Several kinds: a plain word,
// a field pattern (from:), a refinement (a second word after the first), a
// word past ASCII that the demo's encoded subjects hold, and Backspace
// back to an empty field. Beside each kind, a bare pass: a plain loop over
// the same jobs' decoded texts that does only the unavoidable work (each
// text searched once for the literal, ASCII case ignored), for every text
// the keys leave in the field.
//
//   bench_window_find [WORK_DIR] [--jobs N] [--reps N] [--only KIND]
//
// Without WORK_DIR the demo queue goes into a temporary folder removed at
// the end; with it the queue is kept and reused. --only runs one kind
// (its name's first word), for a profiler.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QUuid>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"
#include "app/single_instance.h"
#include "bench_support.h"
#include "form/job_store.h"
#include "tools/demo_tree.h"

namespace {

namespace g = sorvane::grid;

constexpr char kQueueFolder[] = "P:\\Mercury\\Queue";

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// One key: a character typed, or Backspace when `text` is empty.
struct Key {
  QString text;
};

// What a kind types: the field's text before (set untimed), then the keys.
struct Kind {
  const char* name;
  const char* start;
  std::vector<Key> keys;
};

std::vector<Key> Typed(const QString& text) {
  std::vector<Key> keys;
  for (const QChar c : text) keys.push_back({QString(c)});
  return keys;
}

std::vector<Key> Backspaces(int n) { return std::vector<Key>(static_cast<std::size_t>(n)); }

// Paints of the grid's viewport, and whether the grid's model changed.
class PaintWatch : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
  bool painted = false;
  bool changed = false;
};

struct KeyTime {
  double wallMs;
  double cpuMs;
};

// Sends `key` to `field` and returns once the grid has painted what it
// caused (at once when the grid's rows and selection did not change, as
// for a text that cannot be used).
KeyTime TimeKey(QLineEdit* field, const Key& key, PaintWatch& watch) {
  watch.painted = false;
  watch.changed = false;
  QElapsedTimer timer;
  const double cpu = ThreadCpuMs();
  timer.start();
  if (key.text.isEmpty())
    QTest::keyClick(field, Qt::Key_Backspace);
  else
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, key.text, Qt::NoModifier);
  if (watch.changed) {
    while (!watch.painted && timer.elapsed() < 10000) QCoreApplication::processEvents();
  } else {
    QCoreApplication::processEvents();
  }
  return {static_cast<double>(timer.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu};
}

// Sets the field's text without timing it, and lets the grid settle.
void SetStart(QLineEdit* field, const char* text, PaintWatch& watch) {
  watch.changed = false;
  field->setText(QString::fromUtf8(text));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// ---- The bare pass ------------------------------------------------------------

// The six texts a word is looked for in, decoded: file name, QIF name,
// subject, from, to, return path.
struct BareJob {
  std::string_view text[6];
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `needle` (lower case) in `hay`, ASCII case ignored: a plain scan.
bool Holds(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  const std::size_t last = hay.size() - needle.size();
  for (std::size_t i = 0; i <= last; ++i) {
    if (Lower(hay[i]) != needle[0]) continue;
    std::size_t k = 1;
    while (k < needle.size() && Lower(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

// The terms of `text` as the bare pass takes them: words split at blanks,
// "from:" naming the From text alone; lower-cased.
struct BareTerm {
  std::string word;
  int only = -1;  // the one text searched, or -1 for all six
};

std::vector<BareTerm> BareTerms(std::string_view text) {
  std::vector<BareTerm> terms;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    BareTerm term;
    if (word.starts_with("from:")) {
      word.remove_prefix(5);
      term.only = 3;
    }
    if (word.empty()) continue;
    for (const char c : word) term.word.push_back(Lower(c));
    terms.push_back(std::move(term));
  }
  return terms;
}

// What the bare passes found: kept where the compiler must store it before
// the clock is read again.
int gBareFound = 0;

__attribute__((noinline)) int BarePass(const std::vector<BareJob>& jobs, std::string_view text) {
  const std::vector<BareTerm> terms = BareTerms(text);
  int found = 0;
  for (const BareJob& job : jobs) {
    bool all = true;
    for (const BareTerm& term : terms) {
      bool any = false;
      for (int t = 0; t < 6 && !any; ++t)
        if (term.only < 0 || term.only == t) any = Holds(job.text[t], term.word);
      if (!any) {
        all = false;
        break;
      }
    }
    found += all ? 1 : 0;
  }
  return found;
}

std::vector<BareJob> BareJobs(frm_Sorvane& window) {
  const sorvane::form::JobStore& store = window.form().Jobs();
  const g::FlexGridModel& grid = window.Grid();
  std::vector<BareJob> jobs;
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    const sorvane::form::StoredJob* job = store.OfRow(grid, r);
    if (job == nullptr) continue;
    const bool decoded = job->decoded != nullptr;
    const sorvane::queue::QueueJobInfo& i = decoded ? job->decoded->info : job->info;
    jobs.push_back({{decoded ? std::string_view(job->decoded->file) : job->file, i.QifName,
                     i.Subject, i.From, i.To, i.ReturnPath}});
  }
  return jobs;
}

// ---- Figures --------------------------------------------------------------------

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Worst(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

struct KindFigures {
  std::vector<double> wall, cpu, bare;
};

// The field's text after each key of `kind`, from its start.
std::vector<std::string> TextsAfterKeys(const Kind& kind) {
  std::vector<std::string> texts;
  QString text = QString::fromUtf8(kind.start);
  for (const Key& key : kind.keys) {
    if (key.text.isEmpty()) text.chop(1);
    else text += key.text;
    texts.push_back(text.toStdString());
  }
  return texts;
}

void RunKind(const Kind& kind, QLineEdit* field, PaintWatch& watch,
             const std::vector<BareJob>& bareJobs, KindFigures& figures) {
  SetStart(field, kind.start, watch);
  for (const Key& key : kind.keys) {
    const KeyTime t = TimeKey(field, key, watch);
    figures.wall.push_back(t.wallMs);
    figures.cpu.push_back(t.cpuMs);
  }
  for (const std::string& text : TextsAfterKeys(kind)) {
    const double cpu = ThreadCpuMs();
    gBareFound += BarePass(bareJobs, text);
    figures.bare.push_back(ThreadCpuMs() - cpu);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string work;
  std::string only;
  int reps = 3;
  std::uint32_t jobs = 100000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
      jobs = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (argv[i][0] != '-' && work.empty()) {
      work = argv[i];
    } else {
      std::fprintf(stderr,
                   "usage: bench_window_find [WORK_DIR] [--jobs N] [--reps N] [--only KIND]\n");
      return 2;
    }
  }
  const bool temporary = work.empty();
  if (temporary) {
    work = bench::MakeTempFolder("sorvane-bench-find-XXXXXX");
    if (work.empty()) return 1;
  }
  const std::string root = work + "/demo" + std::to_string(jobs);
  if (!sorvane::demo::HoldsDataFiles(root + "/Mercury/Queue")) {
    std::printf("writing %u demo jobs into %s ...\n", static_cast<unsigned>(jobs), root.c_str());
    std::fflush(stdout);
    if (!sorvane::demo::WriteDemoTree(root, jobs, 1, /*benchShape=*/false)) {
      std::fprintf(stderr, "bench_window_find: cannot write the demo queue under %s\n",
                   root.c_str());
      return 1;
    }
  }
  ::setenv("SORVANE_DRIVE_P", root.c_str(), 1);

  QApplication app(argc, argv);
  sorvane::app::SingleInstance instance(QStringLiteral("sorvane-bench-") +
                                        QUuid::createUuid().toString(QUuid::Id128));
  SorvaneDeps deps;
  deps.instance = &instance;
  frm_Sorvane window(deps);
  window.form().Option1_Click(1);
  window.form().Option2_Click(1);
  window.form().Option3_Click(1);
  window.resize(1200, 800);
  window.show();
  QCoreApplication::processEvents();
  const bench::Timing scan = bench::Measure([&] { window.form().LoadQueue(); });
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const int rows = window.Grid().Rows() - window.Grid().FixedRows();
  std::printf("scanned %s: %d rows in %.2f s\n", kQueueFolder, rows, scan.wall);

  auto* grid = window.findChild<sorvane::app::FlexGridWidget*>(QStringLiteral("MSFlexGrid1"));
  if (grid == nullptr) {
    std::fprintf(stderr, "bench_window_find: no grid\n");
    return 1;
  }
  PaintWatch watch;
  grid->viewport()->installEventFilter(&watch);
  const g::ListenerConnection onChange =
      window.Grid().AddChangeListener([&watch] { watch.changed = true; });
  const g::ListenerConnection onSel =
      window.Grid().AddSelChangeListener([&watch] { watch.changed = true; });
  const std::vector<BareJob> bareJobs = BareJobs(window);

  window.activateWindow();
  window.form().MnuPOPBFind_Click();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  auto* field = window.findChild<QLineEdit*>(QStringLiteral("txt_Find"));
  if (field == nullptr || !window.form().FindBarOpen()) {
    std::fprintf(stderr, "bench_window_find: no find bar\n");
    return 1;
  }

  const Kind kinds[] = {
      {"plain word", "", Typed("meeting")},
      {"field from:", "", Typed("from:greta")},
      {"refinement", "example", Typed(" thursday")},
      {"word past ASCII", "", Typed(QString::fromUtf8("caf\xC3\xA9"))},
      {"deletion back", "meeting", Backspaces(7)},
  };
  constexpr std::size_t kKinds = std::size(kinds);
  KindFigures figures[kKinds];
  for (int rep = 0; rep < reps; ++rep) {
    for (std::size_t k = 0; k < kKinds; ++k) {
      const std::string_view name = kinds[k].name;
      if (!only.empty() && name.substr(0, name.find(' ')) != only) continue;
      RunKind(kinds[k], field, watch, bareJobs, figures[k]);
    }
  }

  std::printf("\nwindow find, key to grid painted (%d rows, %d reps, offscreen; ms)\n", rows,
              reps);
  std::printf("%-18s %5s %9s %9s %9s %9s %9s %9s\n", "kind", "keys", "median", "worst",
              "cpu med", "cpu worst", "bare cpu", "cpu/bare");
  for (std::size_t k = 0; k < kKinds; ++k) {
    const KindFigures& f = figures[k];
    if (f.wall.empty()) continue;
    const double bare = Median(f.bare);
    std::printf("%-18s %5zu %9.1f %9.1f %9.1f %9.1f %9.2f %8.1fx\n", kinds[k].name,
                kinds[k].keys.size(), Median(f.wall), Worst(f.wall), Median(f.cpu),
                Worst(f.cpu), bare, bare > 0 ? Median(f.cpu) / bare : 0.0);
  }
  std::printf("(wall and cpu: key to grid painted; bare cpu: the bare pass per text)\n");
  std::printf("goal: every key <= 100 ms to the grid painted\n");
  if (temporary) bench::RemoveFolder(work);
  return 0;
}
