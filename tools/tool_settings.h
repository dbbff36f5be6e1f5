// The site settings' warnings as the tools give them: the form of the
// files and the keys of the layers the tools use (the platform's, the
// scan's, the journal's, Delete's, the [Remailers] pairs of --servers), and
// a SORVANE_SCAN_READERS that is not valid. The window's own keys ([Watch])
// are its to judge.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace sorvane::tools {

// The warnings, one line each, in file and line order; the variable last.
std::vector<std::string> ToolSettingsWarnings();

// Writes each warning to `err` as "sorvane: WARNING"; once a process.
void PrintSettingsWarnings(std::FILE* err);

}  // namespace sorvane::tools
