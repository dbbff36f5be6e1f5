// Shared fixtures for the window tests: the queue drive P: and job files
// written as the mail server writes them (tests/support), and a window wired
// to recording stand-ins.
#pragma once

#include <QMetaType>
#include <QPoint>
#include <QString>
#include <QList>
#include <QObject>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "environment.h"
#include "grid_selection.h"
#include "app/frm_sorvane.h"
#include "app/single_instance.h"
#include "grid/flex_grid_model.h"
#include "platform/file_services.h"
#include "platform/launcher.h"
#include "queue_files.h"
#include "temp_drive.h"

namespace testing_support {

// Drive P: with the queue tree, and jobs as the server writes them
// (tests/support).
using support::QueueDrive;
using support::Job;
using support::JobSpec;
using support::QueueFile;
using support::WriteJob;
using support::WriteSizedJobs;

// The real file system, counting listings (one per scan) and file opens, with
// hooks that run inside the scan: onList after the window turned busy and
// before the folder is listed, onOpen before each file is read.
class CountingFiles : public sorvane::platform::ForwardingFileServices {
 public:
  CountingFiles();
  sorvane::platform::OpenedFile OpenForReading(const std::string& path,
                                               sorvane::platform::ReadCheck check,
                                               sorvane::platform::ReadScratch* scratch) override;
  bool List(const std::string& folder, std::string_view pattern,
            std::vector<sorvane::platform::DirEntry>& out,
            const sorvane::platform::KeepListing& keepGoing) override;

  int listings = 0;
  int opens = 0;
  std::vector<std::string> listedFolders;
  std::function<void(const std::string& folder)> onList;
  std::function<void(const std::string& path)> onOpen;
  // The counts and hooks are for one thread.
  bool ReadsOnSeveralThreads() override { return false; }
};

// A single-instance key no other test or program uses.
QString UniqueInstanceKey();

// A window wired to a recording launcher, a popup recorder, a message
// recorder and a private single-instance name, its journal in a per-user
// state folder of its own (never the real home's). `files` null: the real
// file system.
struct Harness {
  support::TempDrive stateHome;
  support::ScopedVariable xdgStateHome{"XDG_STATE_HOME", stateHome.Root().c_str()};
  sorvane::platform::RecordingLauncher launcher;
  std::vector<std::pair<QMenu*, QPoint>> popups;
  std::vector<QString> messages;
  std::vector<QString> questions;  // each AskConfirm, answered with `answer`
  bool answer = true;
  QString instanceKey;
  std::unique_ptr<sorvane::app::SingleInstance> instance;
  std::unique_ptr<frm_Sorvane> window;  // declared last: goes first
};
// Changes the recording deps before the window is made (another popup or
// notifier hook); gets the harness the window will belong to.
using AdjustDeps = std::function<void(SorvaneDeps& deps, Harness& h)>;
// Before Form_Load (design-time state).
std::unique_ptr<Harness> MakeWindow(sorvane::platform::FileServices* files = nullptr,
                                    const AdjustDeps& adjust = {});
// After Form_Load (shown, first scan done).
std::unique_ptr<Harness> MakeLoadedWindow(sorvane::platform::FileServices* files = nullptr,
                                          const AdjustDeps& adjust = {});

// ---- The window's controls and menus ------------------------------------------

// The Qt object name the window gives the inventory's control or menu
// `name`: "Option3_2" for Option3(2), the bare name for index 0.
QString InventoryName(std::string_view name, int index = 0);

// Ends the test program with `what` (a fault of the window, not a test
// failure that later checks could survive).
[[noreturn]] void FailFatally(const QString& what);

// The object of type T the window built for the inventory's control, menu or
// menu item `name` (`index` for an array member), found by object name. No
// such object, one of another type, or two of that name end the program.
template <class T>
T* Named(const QObject& window, std::string_view name, int index = 0) {
  const QString objectName = InventoryName(name, index);
  const QList<T*> found = window.findChildren<T*>(objectName);
  if (found.size() != 1)
    FailFatally(QStringLiteral("%1 objects of the wanted type named %2")
                    .arg(found.size())
                    .arg(objectName));
  return found.front();
}

// The queue grid's widget (the control MSFlexGrid1).
sorvane::app::FlexGridWidget* GridWidget(const QObject& window);

// ---- Reading the grid ----------------------------------------------------------

// The header texts of the queue grid with no sort marker.
extern const std::vector<std::string> kHeaders;
// The texts of row 0, left to right.
std::vector<std::string> Headers(const sorvane::grid::FlexGridModel& grid);
// kHeaders with `marker` as the last character of column `col`.
std::vector<std::string> HeadersMarked(int col, char marker);
// The texts of column `col` in the data rows, top down.
std::vector<std::string> Column(const sorvane::grid::FlexGridModel& grid, int col);

// Row, Col, RowSel and ColSel of a grid, compared as one value.
using Selection = grid_test::Sel;
inline Selection SelectionOf(const sorvane::grid::FlexGridModel& grid) {
  return grid_test::SelOf(grid);
}
using grid_test::Select;

// The centre of cell (row, col) after scrolling it into view.
QPoint CellCenter(sorvane::app::FlexGridWidget* grid, int row, int col);

}  // namespace testing_support

namespace grid_test {
// How QCOMPARE prints a selection.
char* toString(const Sel& s);
}  // namespace grid_test

Q_DECLARE_METATYPE(grid_test::Sel)
