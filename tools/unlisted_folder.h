// How the tools name a folder they could not list, beside the queue folder
// (tool_output.h): the journal folder, the recycle folder.
#pragma once

#include <cstdio>
#include <string>

namespace sorvane::tools {

// Writes "<program>: cannot list the <what> <path>: <reason>" and LF to
// `err`: the folder's native path escaped as names are (batch/name_list.h),
// and the system's reason, "it could not be listed" when it gives none.
void ReportUnlistableFolder(std::FILE* err, const char* program, const char* what,
                            const std::string& folder);

}  // namespace sorvane::tools
