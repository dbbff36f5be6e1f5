// The real file services on Win32 calls, with fixtures made by Win32 calls.
#include <string>

#include "platform/file_services.h"
#include "platform/line_reader.h"
#include "win32_fixture.h"

namespace {

using sorvane::platform::FileServices;
using sorvane::platform::LineReader;
using sorvane::platform::OpenedFile;
using sorvane::platform::ReadCheck;
using win32_test::ToWide;

// Each test works in a folder from Win32Folder, through its Path, Write and MakeDir helpers,
// against the process's real FileServices.
class FileServicesWin32 : public win32_test::Win32Folder {
 protected:
  FileServices& files = sorvane::platform::RealFileServices();
};

// An attributes value of 0 means the case makes a folder named X.QDF instead of a file. fileExists
// and state are what FileExists and OpenForReading must return.
struct LookupCase {
  const char* label;
  DWORD attributes;  // 0: a folder
  bool fileExists;
  OpenedFile::State state;
};

class LookupWin32 : public FileServicesWin32, public ::testing::WithParamInterface<LookupCase> {};

// Hidden and system files are treated like folders: FileExists is false and the open gives
// kAbsent, yet PathExists is true in every case. The open uses "x.qdf", so the lookup ignores
// case. Both read checks must agree, and a reader exists only for kOpen.
TEST_P(LookupWin32, AttributesDecide) {
  const LookupCase& c = GetParam();
  if (c.attributes == 0) {
    MakeDir("X.QDF");
  } else {
    Write("X.QDF", "Subject: s\r\n");
    SetAttributes("X.QDF", c.attributes);
  }
  EXPECT_EQ(files.FileExists(Path("X.QDF")), c.fileExists);
  EXPECT_TRUE(files.PathExists(Path("X.QDF")));
  for (const ReadCheck check : {ReadCheck::kSizeAndKind, ReadCheck::kLinesOnly}) {
    const OpenedFile f = files.OpenForReading(Path("x.qdf"), check);
    EXPECT_EQ(f.state, c.state);
    EXPECT_EQ(f.reader != nullptr, c.state == OpenedFile::State::kOpen);
  }
  SetAttributes("X.QDF", FILE_ATTRIBUTE_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookupWin32,
    ::testing::Values(
        LookupCase{"Plain", FILE_ATTRIBUTE_NORMAL, true, OpenedFile::State::kOpen},
        LookupCase{"ReadOnly", FILE_ATTRIBUTE_READONLY, true, OpenedFile::State::kOpen},
        LookupCase{"Hidden", FILE_ATTRIBUTE_HIDDEN, false, OpenedFile::State::kAbsent},
        LookupCase{"System", FILE_ATTRIBUTE_SYSTEM, false, OpenedFile::State::kAbsent},
        LookupCase{"Folder", 0, false, OpenedFile::State::kAbsent}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.label; });

// A missing name and an empty path both come back as false or kAbsent, never as an error state.
TEST_F(FileServicesWin32, MissingAndEmptyPaths) {
  EXPECT_FALSE(files.FileExists(Path("NONE.QDF")));
  EXPECT_FALSE(files.PathExists(Path("NONE.QDF")));
  EXPECT_EQ(files.OpenForReading(Path("NONE.QDF"), ReadCheck::kSizeAndKind).state,
            OpenedFile::State::kAbsent);
  EXPECT_FALSE(files.FileExists(""));
  EXPECT_EQ(files.OpenForReading("", ReadCheck::kLinesOnly).state, OpenedFile::State::kAbsent);
}

// The server keeps writing, renaming and deleting files Sorvane is reading:
// the reader shares read, write and delete.
TEST_F(FileServicesWin32, ReadingNeverLocksTheServerOut) {
  Write("A.QDF", "Subject: one\r\nTo: two\r\n");
  OpenedFile f = files.OpenForReading(Path("A.QDF"), ReadCheck::kSizeAndKind);
  ASSERT_EQ(f.state, OpenedFile::State::kOpen);
  // The size is 23: "Subject: one\r\n" is 14 bytes and "To: two\r\n" is 9. ReadLine returns lines
  // without the CRLF.
  EXPECT_EQ(f.size, 23u);
  std::string line;
  ASSERT_EQ(f.reader->ReadLine(line), LineReader::Status::kLine);
  EXPECT_EQ(line, "Subject: one");

  // While the reader is open, another writer, a rename and a delete must all succeed. The reader
  // then still reads the second line through its open handle.
  const HANDLE writer = ::CreateFileW(ToWide(Path("A.QDF")).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE) << ::GetLastError();
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
  EXPECT_TRUE(::MoveFileExW(ToWide(Path("A.QDF")).c_str(), ToWide(Path("B.QDF")).c_str(), 0))
      << ::GetLastError();
  EXPECT_TRUE(::DeleteFileW(ToWide(Path("B.QDF")).c_str())) << ::GetLastError();
  ASSERT_EQ(f.reader->ReadLine(line), LineReader::Status::kLine);
  EXPECT_EQ(line, "To: two");
}

// A file another program holds open without sharing is there but unreadable.
TEST_F(FileServicesWin32, FileOpenedWithoutSharingIsUnreadable) {
  Write("L.QDF", "Subject: locked\r\n");
  const HANDLE locker = ::CreateFileW(ToWide(Path("L.QDF")).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(locker, INVALID_HANDLE_VALUE);
  // The locker's share mode is 0, so the open fails. It reports kUnreadable, not kAbsent, with the
  // size still known: "Subject: locked\r\n" is 17 bytes.
  const OpenedFile f = files.OpenForReading(Path("L.QDF"), ReadCheck::kSizeAndKind);
  ::CloseHandle(locker);
  EXPECT_EQ(f.state, OpenedFile::State::kUnreadable);
  EXPECT_EQ(f.size, 17u);
  EXPECT_TRUE(files.FileExists(Path("L.QDF")));
}

TEST_F(FileServicesWin32, DeleteRemovesExactlyOneFile) {
  Write("A.QDF", "a");
  Write("B.QDF", "b");
  MakeDir("D.QDF");
  // Wildcard names that would match A and B delete nothing, and neither does a folder or a missing
  // name. The lower-case "a.qdf" then deletes A alone.
  EXPECT_FALSE(files.DeleteOneFile(Path("*.QDF")));
  EXPECT_FALSE(files.DeleteOneFile(Path("?.QDF")));
  EXPECT_FALSE(files.DeleteOneFile(Path("D.QDF")));
  EXPECT_FALSE(files.DeleteOneFile(Path("NONE.QDF")));
  EXPECT_TRUE(Exists("A.QDF") && Exists("B.QDF") && Exists("D.QDF"));
  EXPECT_TRUE(files.DeleteOneFile(Path("a.qdf")));
  EXPECT_FALSE(Exists("A.QDF"));
  EXPECT_TRUE(Exists("B.QDF"));
}

TEST_F(FileServicesWin32, RenameNeverReplacesAndNeverMovesFolders) {
  MakeDir("Q");
  MakeDir("Wait");
  Write("Q\\A.QDF", "mine");
  Write("Wait\\a.qdf", "theirs");
  MakeDir("Q\\F.QDF");

  int error = 0;
  // An existing target makes the rename fail, with ERROR_ALREADY_EXISTS both in GetLastError and
  // in the optional out-parameter, and neither file changes.
  EXPECT_FALSE(files.RenameNoReplace(Path("Q\\A.QDF"), Path("Wait\\a.qdf"), &error));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Read("Q\\A.QDF"), "mine");
  EXPECT_EQ(Read("Wait\\a.qdf"), "theirs");

  // A folder as the source is refused and stays in place, and a missing source fails. A free
  // target name moves the file with its content.
  EXPECT_FALSE(files.RenameNoReplace(Path("Q\\F.QDF"), Path("Wait\\f.qdf")));
  EXPECT_TRUE(Exists("Q\\F.QDF"));
  EXPECT_FALSE(files.RenameNoReplace(Path("Q\\NONE.QDF"), Path("Wait\\none.qdf")));

  EXPECT_TRUE(files.RenameNoReplace(Path("Q\\A.QDF"), Path("Wait\\b.qdf")));
  EXPECT_FALSE(Exists("Q\\A.QDF"));
  EXPECT_EQ(Read("Wait\\b.qdf"), "mine");
}

TEST_F(FileServicesWin32, SameFolderByVolumeAndFileIndex) {
  MakeDir("Queue");
  MakeDir("Queue\\Wait");
  Write("Queue\\A.QDF", "a");
  // Different spellings of one folder match: another case, a trailing backslash, a ".." back up. A
  // child folder does not match, a file does not match even itself, and a missing path matches
  // nothing.
  EXPECT_TRUE(files.SameFolder(Path("Queue"), Path("QUEUE")));
  EXPECT_TRUE(files.SameFolder(Path("Queue"), Path("queue\\")));
  EXPECT_TRUE(files.SameFolder(Path("Queue"), Path("Queue\\Wait\\..")));
  EXPECT_FALSE(files.SameFolder(Path("Queue"), Path("Queue\\Wait")));
  EXPECT_FALSE(files.SameFolder(Path("Queue\\A.QDF"), Path("Queue\\A.QDF")));
  EXPECT_FALSE(files.SameFolder(Path("Queue"), Path("Missing")));
}

}  // namespace
