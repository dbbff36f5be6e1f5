/*
 * Stores or erases each job's unfolded headers by file name (Keep), and Find hands back a pointer
 * into that map, or null.
 */
#include "form/whole_headers.h"

namespace sorvane::form {

void WholeHeaderStore::Keep(std::string_view file, const queue::QueueJobInfo& job) {
  if (!job.ReadError.empty() || job.Unfolded.Empty()) {
    // An empty map has nothing to erase, so no key string is built.
    if (!byFile_.empty()) byFile_.erase(std::string(file));
    return;
  }
  byFile_.insert_or_assign(std::string(file), job.Unfolded);
}

const queue::UnfoldedHeaders* WholeHeaderStore::Find(std::string_view file) const {
  if (byFile_.empty()) return nullptr;  // most queues: no folded header at all
  const auto it = byFile_.find(std::string(file));
  // The pointer lasts until Clear or a Keep for the same file.
  return it == byFile_.end() ? nullptr : &it->second;
}

}  // namespace sorvane::form
