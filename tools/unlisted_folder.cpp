/*
 * Names a folder the tool could not list, with the system's reason when it has one.
 */
#include "tools/unlisted_folder.h"

#include "batch/name_list.h"
#include "platform/folder_check.h"
#include "platform/paths.h"

namespace sorvane::tools {

void ReportUnlistableFolder(std::FILE* err, const char* program, const char* what,
                            const std::string& folder) {
  const std::string native = platform::NativePath(folder);
  std::string reason = platform::FolderProblem(native);
  // An empty answer from FolderProblem falls back to a general reason, so the line always ends
  // with one.
  if (reason.empty()) reason = "it could not be listed";
  std::fprintf(err, "%s: cannot list the %s %s: %s\n", program, what,
               batch::EscapedName(native).c_str(), reason.c_str());
}

}  // namespace sorvane::tools
