// "Explorer1" and "Explorer2": a file manager at the program's folder, the
// queue folder, or the folder that an item's caption names.
#include "app/frm_sorvane.h"

#include <QAction>

#include <array>
#include <string>

namespace {

constexpr char kExplorerView[] = "EXPLORER.EXE /n,/e,";  // with the folder tree
constexpr char kFolderWindow[] = "EXPLORER.EXE /n,";     // a plain folder window

// The folder of item `index` of `items`; false for an index outside the
// array (1..7) or an item that does not exist.
bool ExplorerFolder(std::int16_t index, const std::array<QAction*, 8>& items,
                    const std::string& queueFolder, std::string& folder) {
  if (index == 1) {
    folder = sorvane::platform::ExecutableFolder();
    return true;
  }
  if (index == 2) {
    folder = queueFolder;
    return true;
  }
  if (index < 1 || index >= static_cast<int>(items.size()) || items[index] == nullptr) {
    return false;
  }
  // The caption as stored: the folder path itself, unquoted.
  folder = items[index]->text().toStdString();
  return true;
}

}  // namespace

// The start's result is not looked at: a file manager that cannot start
// leaves the window as it was.
void frm_Sorvane::MnuSExplorer1_Click(std::int16_t Index) {
  std::string folder;
  if (!ExplorerFolder(Index, MnuSExplorer1, QueueFolder, folder)) return;
  Launch().Start(kExplorerView + folder);
}

void frm_Sorvane::MnuSExplorer2_Click(std::int16_t Index) {
  std::string folder;
  if (!ExplorerFolder(Index, MnuSExplorer2, QueueFolder, folder)) return;
  Launch().Start(kFolderWindow + folder);
}
