// The real file system, counting what a caller asks of it: every open, per
// path, and every folder listing. For tests that a run opens no file it
// does not need and lists each folder a bounded number of times. Reads on
// one thread only, so that the counts need no lock.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_services.h"

namespace support {

class CountingFiles : public sorvane::platform::ForwardingFileServices {
 public:
  CountingFiles() : ForwardingFileServices(sorvane::platform::RealFileServices()) {}

  using ForwardingFileServices::List;
  using ForwardingFileServices::OpenForReading;

  sorvane::platform::OpenedFile OpenForReading(const std::string& path,
                                               sorvane::platform::ReadCheck check,
                                               sorvane::platform::ReadScratch* scratch) override {
    ++opens[path];
    return ForwardingFileServices::OpenForReading(path, check, scratch);
  }
  sorvane::platform::OpenedBlockFile OpenForBlockReading(const std::string& path) override {
    ++opens[path];
    return ForwardingFileServices::OpenForBlockReading(path);
  }
  bool List(const std::string& folder, std::string_view pattern,
            std::vector<sorvane::platform::DirEntry>& out,
            const sorvane::platform::KeepListing& keepGoing) override {
    listings.push_back(folder);
    return ForwardingFileServices::List(folder, pattern, out, keepGoing);
  }
  bool ReadsOnSeveralThreads() override { return false; }

  // The opens of paths whose name ends in `suffix`, letter case ignored.
  std::size_t OpensEndingIn(std::string_view suffix) const {
    std::size_t n = 0;
    for (const auto& [path, count] : opens)
      if (sorvane::platform::EndsWithIgnoringCase(path, suffix)) n += count;
    return n;
  }
  // The largest number of opens of any one path ending in `suffix`.
  std::size_t MostOpensOfOne(std::string_view suffix) const {
    std::size_t most = 0;
    for (const auto& [path, count] : opens)
      if (sorvane::platform::EndsWithIgnoringCase(path, suffix) && count > most) most = count;
    return most;
  }

  std::map<std::string, std::size_t> opens;  // Windows-form path -> opens
  std::vector<std::string> listings;         // the folders listed, in order
};

}  // namespace support
