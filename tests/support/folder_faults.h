// The real file system, except that every folder to make or to remove is
// refused with one error code, and asked for in a list: for the callers'
// reaction to a folder that cannot be made or removed.
#pragma once

#include <string>
#include <vector>

#include "platform/file_services.h"

namespace support {

class FolderFaults : public sorvane::platform::ForwardingFileServices {
 public:
  // An error code every system has words for (EIO; ERROR_ACCESS_DENIED).
  static constexpr int kFault = 5;

  FolderFaults() : ForwardingFileServices(sorvane::platform::RealFileServices()) {}

  bool MakeFolders(const std::string& path, int* error) override {
    made.push_back(path);
    if (error != nullptr) *error = kFault;
    return false;
  }
  bool RemoveEmptyFolder(const std::string& path, int* error) override {
    removed.push_back(path);
    if (error != nullptr) *error = kFault;
    return false;
  }

  std::vector<std::string> made, removed;  // the folders asked for, in order
};

}  // namespace support
