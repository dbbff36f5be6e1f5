// The journal writer makes its folder through the file services it is
// given: a folder they refuse opens no journal and says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folder_faults.h"
#include "journal/journal.h"
#include "platform/system_error.h"
#include "temp_drive.h"

namespace {

TEST(JournalFolderFault, AFolderThatCannotBeMadeOpensNothingAndSaysWhy) {
  support::TempDrive drive('T');
  support::FolderFaults files;
  sorvane::journal::JournalWriter writer(files);
  std::string why;
  EXPECT_FALSE(writer.Open("T:\\site\\journal", "M", why));
  EXPECT_EQ(files.made, std::vector<std::string>{"T:\\site\\journal"});
  EXPECT_EQ(why, "T:\\site\\journal: the journal folder cannot be made: " +
                     sorvane::platform::SystemErrorText(support::FolderFaults::kFault));
  EXPECT_EQ(writer.Path(), "");
  EXPECT_FALSE(drive.Exists("site"));
}

}  // namespace
