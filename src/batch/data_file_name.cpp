/*
 * Checks one line of a names list: CheckNameLine drops one trailing CR, and RefusalOf gives the
 * first reason the name is refused, or "" for a plain .qdf file name.
 */
#include "batch/data_file_name.h"

#include "platform/ascii.h"

namespace sorvane::batch {
namespace {

std::string RefusalOf(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.find_first_of("\\/") != std::string_view::npos) return "a path, not a file name";
  if (name == "." || name == "..") return "names a folder";
  // Checked before the general ':' test, so that "C:x.qdf" is refused as naming a drive.
  if (name.size() >= 2 && name[1] == ':' && platform::IsAsciiLetter(name[0]))
    return "names a drive";
  if (name.find(':') != std::string_view::npos) return "holds ':'";
  if (name.find('\0') != std::string_view::npos) return "holds a NUL byte";
  if (!platform::EndsWithIgnoringCase(name, ".qdf")) return "not a data file name (*.qdf)";
  if (name.size() == 4) return "no name before .qdf";
  return "";
}

}  // namespace

NameLine CheckNameLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return {std::string(line), RefusalOf(line)};
}

}  // namespace sorvane::batch
