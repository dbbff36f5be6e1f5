// What a test reads back from its temporary drive, the same on every
// system: the drive's native paths do the rest.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "temp_drive.h"

namespace support {

namespace fs = std::filesystem;

bool TempDrive::Exists(std::string_view relative) const {
  std::error_code ec;
  return fs::exists(Native(relative), ec);
}

std::string TempDrive::Read(std::string_view relative) const {
  std::ifstream in(Native(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempDrive::List(std::string_view relativeFolder) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Native(relativeFolder), ec))
    if (!entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace support
