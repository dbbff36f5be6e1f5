// MySafeRename on the real Win32 file system: a name taken in the target
// folder after the free-name check keeps both files.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_services.h"
#include "queue/safe_rename.h"
#include "temp_drive.h"

namespace {

// Says the target name is free although a file is there: the server wrote
// it between the check and the move.
class TargetTakenMeanwhile : public sorvane::platform::ForwardingFileServices {
 public:
  TargetTakenMeanwhile(FileServices& inner, std::string target)
      : ForwardingFileServices(inner), target_(std::move(target)) {}
  bool FileExists(const std::string& path) override {
    return path != target_ && inner().FileExists(path);
  }
  int renames = 0;
  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override {
    ++renames;
    return inner().RenameNoReplace(from, to, error);
  }

 private:
  std::string target_;
};

TEST(SafeRenameWin32, OntoATakenNameKeepsBothFiles) {
  support::TempDrive drive;
  drive.Write("Queue/AB12.QDF", "mine");
  drive.Write("Queue/Wait/ab12.qdf", "theirs");
  const std::string queue = drive.Native("Queue");
  const std::string wait = drive.Native("Queue/Wait");
  TargetTakenMeanwhile files(sorvane::platform::RealFileServices(), wait + "\\ab12.qdf");

  sorvane::queue::MySafeRename(queue, wait, "AB12.QDF", files);

  EXPECT_EQ(files.renames, 1);
  EXPECT_EQ(drive.Read("Queue/AB12.QDF"), "mine");
  EXPECT_EQ(drive.Read("Queue/Wait/ab12.qdf"), "theirs");
}

TEST(SafeRenameWin32, TakenNameGetsACollisionName) {
  support::TempDrive drive;
  drive.Write("Queue/AB12.QDF", "mine");
  drive.Write("Queue/Wait/ab12.qdf", "theirs");
  sorvane::queue::CollisionRandom::Instance().ResetForTests();

  sorvane::queue::MySafeRename(drive.Native("Queue"), drive.Native("Queue/Wait"), "AB12.QDF");

  EXPECT_FALSE(drive.Exists("Queue/AB12.QDF"));
  EXPECT_EQ(drive.Read("Queue/Wait/ab12.qdf"), "theirs");
  const auto names = drive.List("Queue/Wait");
  ASSERT_EQ(names.size(), 2u);
  const std::string& moved = names[0] == "ab12.qdf" ? names[1] : names[0];
  EXPECT_EQ(moved.substr(0, 4), "~col");
  EXPECT_EQ(moved.size(), 12u);
  EXPECT_EQ(drive.Read("Queue/Wait/" + moved), "mine");
}

}  // namespace
