#include "batch/job_listing.h"

namespace sorvane::batch {

void SelectingSink::Job(const queue::QueueJobInfo& job, std::string_view fileName) {
  if (filter_.Empty() || filter_.Matches(ListedJobOf(job, fileName), now_))
    next_.Job(job, fileName);
}

}  // namespace sorvane::batch
