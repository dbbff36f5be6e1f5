// A check for the form's tests: every row of the queue grid, shown or
// hidden, holds the job whose name and size it shows (read from the queue
// folder), the placeholder row none, and the form keeps those jobs and no
// other.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "form/sorvane_form.h"
#include "queue_files.h"
#include "scan/queue_rows.h"

namespace form_test {

inline void ExpectEveryRowHoldsItsJob(const sorvane::form::SorvaneForm& form) {
  using sorvane::scan::QueueCol;
  std::size_t rows = 0;
  form.MSFlexGrid1.ForEachRow([&](const std::vector<std::string>& cells, std::int64_t data,
                                  bool) {
    const sorvane::form::StoredJob* job = form.Jobs().Find(data);
    if (cells[QueueCol::kFileName].empty()) {
      EXPECT_EQ(job, nullptr) << "the placeholder holds a job";
      return;
    }
    ++rows;
    ASSERT_NE(job, nullptr) << cells[QueueCol::kFileName];
    EXPECT_EQ(job->file, cells[QueueCol::kFileName]);
    EXPECT_EQ(std::to_string(job->info.Size), cells[QueueCol::kSize]);
    EXPECT_EQ(job->info.Path, std::string(support::QueueDrive::kQueue) + "\\" + job->file);
  });
  EXPECT_EQ(form.Jobs().Live(), rows);
}

}  // namespace form_test
