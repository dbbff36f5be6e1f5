/*
 * Builds the window tests' fixtures. A file service counts and hooks each open and listing, then
 * hands the call to the real file system. A factory wires the window to recording callbacks and
 * gives it a fresh single-instance key; helpers read the grid's headers, columns and cells.
 * MakeWindow fills SorvaneDeps, lets the AdjustDeps hook change them, then builds the window;
 * MakeLoadedWindow also runs Form_Load.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUuid>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/flex_grid_widget.h"
#include "app/single_instance.h"
#include "platform/paths.h"

namespace testing_support {

// ---- CountingFiles -------------------------------------------------------------

CountingFiles::CountingFiles()
    : ForwardingFileServices(sorvane::platform::RealFileServices()) {}

// The count and the hook come before the forwarded call, so onOpen runs before the file is read.
// The result is passed back unchanged.
sorvane::platform::OpenedFile CountingFiles::OpenForReading(const std::string& path,
                                                            sorvane::platform::ReadCheck check,
                                                            sorvane::platform::ReadScratch* scratch) {
  ++opens;
  if (onOpen) onOpen(path);
  return ForwardingFileServices::OpenForReading(path, check, scratch);
}

// The folder is recorded, and the hook run, before the real listing. A listing that then fails
// still counts.
bool CountingFiles::List(const std::string& folder, std::string_view pattern,
                         std::vector<sorvane::platform::DirEntry>& out,
            const sorvane::platform::KeepListing& keepGoing) {
  ++listings;
  listedFolders.push_back(folder);
  if (onList) onList(folder);
  return ForwardingFileServices::List(folder, pattern, out, keepGoing);
}

// ---- Windows ---------------------------------------------------------------------

QString UniqueInstanceKey() {
  // Id128 gives 32 hex digits with no braces or dashes; keeping the first 16 gives a short key
  // that differs on each call.
  return QStringLiteral("sorvane-test-") +
         QUuid::createUuid().toString(QUuid::Id128).left(16);
}

std::unique_ptr<Harness> MakeWindow(sorvane::platform::FileServices* files,
                                    const AdjustDeps& adjust) {
  // The window takes its title from the application's; a test that played
  // the second instance may have renamed it.
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Sorvane"));
  auto h = std::make_unique<Harness>();
  h->instanceKey = UniqueInstanceKey();
  h->instance = std::make_unique<sorvane::app::SingleInstance>(h->instanceKey);
  SorvaneDeps deps;
  deps.files = files;
  deps.launcher = &h->launcher;
  deps.instance = h->instance.get();
  // The lambdas hold the Harness's address, not the unique_ptr. The object stays put when `h` is
  // returned, so the address is good as long as the harness lives.
  Harness* raw = h.get();
  deps.showPopup = [raw](QMenu* menu, const QPoint& pos) { raw->popups.emplace_back(menu, pos); };
  deps.showMessage = [raw](const QString& text) { raw->messages.push_back(text); };
  // `answer` is read when the question is asked, so a test can change it after the window exists.
  deps.askConfirm = [raw](const QString& question) {
    raw->questions.push_back(question);
    return raw->answer;
  };
  // The hook runs after the defaults so it can replace any of them, and before `deps` is moved
  // into the window.
  if (adjust) adjust(deps, *h);
  h->window = std::make_unique<frm_Sorvane>(std::move(deps));
  return h;
}

std::unique_ptr<Harness> MakeLoadedWindow(sorvane::platform::FileServices* files,
                                          const AdjustDeps& adjust) {
  auto h = MakeWindow(files, adjust);
  h->window->Form_Load();
  return h;
}

// ---- The window's controls and menus ------------------------------------------

QString InventoryName(std::string_view name, int index) {
  QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (index != 0) n += QLatin1Char('_') + QString::number(index);
  return n;
}

// qFatal ends the process, so the failure can't be caught and passed over by later checks.
void FailFatally(const QString& what) { qFatal("%s", qPrintable(what)); }

sorvane::app::FlexGridWidget* GridWidget(const QObject& window) {
  return Named<sorvane::app::FlexGridWidget>(window, "MSFlexGrid1");
}

// ---- Reading the grid ----------------------------------------------------------

const std::vector<std::string> kHeaders = {
    "N° ", "File Name ", "QIF ", "Re ", "Size: ", "Date: ",
    "Subject: ", "From: ", "To: ", "ReturnPath: "};

std::vector<std::string> Headers(const sorvane::grid::FlexGridModel& grid) {
  std::vector<std::string> texts;
  // Reads every column the model has, including any past the ten in kHeaders.
  for (int c = 0; c < grid.Cols(); ++c) texts.push_back(grid.TextMatrix(0, c));
  return texts;
}

std::vector<std::string> HeadersMarked(int col, char marker) {
  std::vector<std::string> texts = kHeaders;
  // Overwrites the trailing space that each kHeaders text ends with. `col` must be 0 to 9.
  texts[col].back() = marker;
  return texts;
}

std::vector<std::string> Column(const sorvane::grid::FlexGridModel& grid, int col) {
  std::vector<std::string> texts;
  // Starts after the fixed rows, so the header row is never part of a column.
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) texts.push_back(grid.TextMatrix(r, col));
  return texts;
}

}  // namespace testing_support

namespace grid_test {

// QTest frees the returned text with delete[], which matches qstrdup.
char* toString(const Sel& s) {
  return qstrdup(QStringLiteral("Row %1 Col %2 RowSel %3 ColSel %4")
                     .arg(s.row).arg(s.col).arg(s.rowSel).arg(s.colSel)
                     .toUtf8().constData());
}

}  // namespace grid_test

namespace testing_support {

QPoint CellCenter(sorvane::app::FlexGridWidget* grid, int row, int col) {
  // Scrolls first so CellRect gives a point in the visible viewport. A centre still out of view
  // only warns, and the point is returned anyway.
  grid->EnsureVisible(row, col);
  const QPoint center = grid->CellRect(row, col).center();
  if (!grid->viewport()->rect().contains(center)) qWarning("cell %d,%d is out of view", row, col);
  return center;
}

}  // namespace testing_support
