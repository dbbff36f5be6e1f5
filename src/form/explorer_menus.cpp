// "Explorer1" and "Explorer2": a file manager at the program's folder, the
// queue folder, or the folder that an item's caption names.
#include <string>
#include <vector>

#include "form/control_inventory.h"
#include "form/job_store.h"
#include "form/sorvane_form.h"

namespace sorvane::form {

namespace {

constexpr std::string_view kExplorerView = "EXPLORER.EXE /n,/e,";  // with the folder tree
constexpr std::string_view kFolderWindow = "EXPLORER.EXE /n,";     // a plain folder window

}  // namespace

void SorvaneForm::MnuSExplorer1_Click(std::int16_t Index) {
  StartExplorer(kExplorerView, "MnuSExplorer1", Index);
}

void SorvaneForm::MnuSExplorer2_Click(std::int16_t Index) {
  StartExplorer(kFolderWindow, "MnuSExplorer2", Index);
}

// One process per click. An index outside the array starts nothing; the
// start's result is not looked at, so a file manager that cannot start
// leaves the window as it was.
void SorvaneForm::StartExplorer(std::string_view prefix, std::string_view menu,
                                std::int16_t index) {
  std::string folder;
  if (index == 1) {
    folder = view_.ExecutableFolder();
  } else if (index == 2) {
    folder = ShownQueueFolder();
    if (folder.empty()) return;
  } else if (const MenuSpec* item = FindMenu(menu, index); item != nullptr && index > 2) {
    folder = item->caption;  // the folder path itself, unquoted
  } else {
    return;
  }
  launcher_.Start(std::string(prefix) + folder);
}

// Under "All" no one folder is shown: the current row's own folder, else
// the first server's, so the file manager never opens at an empty path.
std::string SorvaneForm::ShownQueueFolder() const {
  if (!QueueFolder.empty()) return QueueFolder;
  if (const StoredJob* job = Jobs().OfRow(MSFlexGrid1, MSFlexGrid1.Row())) return job->Folder();
  const std::vector<ServerFolder> folders = ListedFolders();
  return folders.empty() ? std::string() : folders.front().folder;
}

}  // namespace sorvane::form
