// Folders of files held in memory and served as platform::FileServices, for
// the targets that read a queue's files. Names are found in any ASCII letter
// case, as on the server's share; a name starting with "." is hidden from
// FileExists and OpenForReading, as the real services hide it. Nothing is
// ever changed: a delete or a rename is a failed check, since the targets
// only judge; so is making or removing a folder. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"

namespace fuzz {

class MemoryFiles : public sorvane::platform::FileServices {
 public:
  struct File {
    std::string name;
    std::string bytes;
    std::int64_t lastWrite = 0;
  };

  // Makes the folder `folder` (Windows form, no trailing "\").
  void AddFolder(const std::string& folder);
  // Adds a file to a folder AddFolder made; false when the folder holds the
  // name already in some letter case.
  bool AddFile(const std::string& folder, File file);
  // The file at `path`, in any letter case; null when there is none.
  const File* Find(const std::string& path) const;

  std::size_t chunk = 0;  // the most bytes one read gives; 0: all it asks
  int open = 0;           // readers alive now

  using FileServices::DeleteOneFile;
  using FileServices::List;
  using FileServices::OpenForReading;
  using FileServices::RenameNoReplace;

  bool FileExists(const std::string& path) override;
  bool PathExists(const std::string& path) override;
  sorvane::platform::OpenedFile OpenForReading(const std::string& path,
                                               sorvane::platform::ReadCheck check,
                                               sorvane::platform::ReadScratch* scratch) override;
  bool StatPath(const std::string& path, sorvane::platform::PathFacts& facts) override;
  bool DeleteOneFile(const std::string& path, int* error) override;
  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override;
  bool SameFolder(const std::string& a, const std::string& b) override;
  bool MakeFolders(const std::string& path, int* error) override;
  bool RemoveEmptyFolder(const std::string& path, int* error) override;
  bool List(const std::string& folder, std::string_view pattern,
            std::vector<sorvane::platform::DirEntry>& out,
            const sorvane::platform::KeepListing& keepGoing) override;
  bool ReadsOnSeveralThreads() override { return false; }

 private:
  // By upper-cased folder path, then by upper-cased name.
  std::map<std::string, std::map<std::string, File>> folders_;
};

}  // namespace fuzz
