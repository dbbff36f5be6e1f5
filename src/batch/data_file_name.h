// Names of data files given to a tool one per line (sorvane-queue --names
// FILE): each must name a file of the queue folder itself, never a path
// that could reach outside it.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::batch {

struct NameLine {
  std::string name;     // the line without one trailing CR
  std::string refusal;  // "" when `name` is a plain data file name, else why not
};

// Checks one line of names input. Refused, with the reason: an empty name;
// a path (holding '\' or '/'); "." or ".."; a drive ("X:" at the start) or
// any other ':' (a stream of a file); a NUL byte; a name not ending in
// ".qdf" (ASCII case ignored) or nothing before it.
NameLine CheckNameLine(std::string_view line);

}  // namespace sorvane::batch
