// sorvane-list's texts: the usage line a usage error ends with, and the
// help around the selection options that tools/tool_args.h prints.
#pragma once

#include "tools/tool_args.h"

namespace sorvane::tools::list {

inline constexpr char kProgram[] = "sorvane-list";
inline constexpr char kUsageLine[] = "usage: sorvane-list [OPTIONS] [QUEUE_FOLDER]\n";

// The program's name, version, usage line and help, for AnswerWithoutRunning.
ToolTexts Texts();

}  // namespace sorvane::tools::list
