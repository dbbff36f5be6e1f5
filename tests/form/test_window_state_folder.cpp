// The window's state folder is made through the file services: one they
// refuse writes nothing and says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folder_faults.h"
#include "form/window_state.h"
#include "platform/system_error.h"
#include "temp_drive.h"

namespace {

TEST(WindowStateFolder, AFolderThatCannotBeMadeWritesNothingAndSaysWhy) {
  support::TempDrive drive;
  const std::string folder = drive.Root() + "/state";
  support::FolderFaults files;
  sorvane::form::SavedWindowState state;
  state.place = sorvane::form::WindowPlace{1, 2, 300, 400, false};
  std::string why;
  EXPECT_FALSE(sorvane::form::WriteWindowState(files, folder, "window.ini", state, why));
  EXPECT_EQ(files.made, std::vector<std::string>{folder});
  EXPECT_EQ(why, folder + ": the state folder cannot be made (" +
                     sorvane::platform::SystemErrorText(support::FolderFaults::kFault) + ")");
  EXPECT_EQ(drive.List(""), std::vector<std::string>{});
}

}  // namespace
