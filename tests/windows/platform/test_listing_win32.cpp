// Listing through FindFirstFileExW, with fixtures made by Win32 calls.
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/listing.h"
#include "win32_fixture.h"

namespace {

using sorvane::platform::DirEntry;
using sorvane::platform::EntryKind;
using sorvane::platform::ReadCheck;
using sorvane::platform::ListFolder;

class ListFolderWin32 : public win32_test::Win32Folder {
 protected:
  std::vector<std::string> Names(const std::string& folder, const char* pattern) {
    std::vector<DirEntry> entries;
    EXPECT_TRUE(ListFolder(Path(folder), pattern, entries));
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    return names;
  }
};

// Letter case kept, order by upper-cased name, and "*" searched so that a
// name whose 8.3 short name would match the pattern stays out.
TEST_F(ListFolderWin32, SameNamesAndOrderAsOnLinux) {
  MakeDir("q");
  for (const char* name : {"b.qdf", "A.QDF", "_x.QDF", "c.QdF", "x.qdfx", "LONGNAMEX.QDFX",
                           "a.qcf", "[z].QDF"})
    Write(std::string("q\\") + name, "x");
  EXPECT_EQ(Names("q", "*.QDF"),
            (std::vector<std::string>{"A.QDF", "b.qdf", "c.QdF", "[z].QDF", "_x.QDF"}));
}

TEST_F(ListFolderWin32, FoldersHiddenFilesAndKinds) {
  MakeDir("q");
  MakeDir("q\\JOB.QDF");
  Write("q\\HIDDEN.QDF", "12345");
  SetAttributes("q\\HIDDEN.QDF", FILE_ATTRIBUTE_HIDDEN);
  Write("q\\PLAIN.QDF", std::string(70000, 'x'));
  std::vector<DirEntry> entries;
  ASSERT_TRUE(ListFolder(Path("q"), "*.qdf", entries));
  ASSERT_EQ(entries.size(), 3u);
  // A hidden file is listed, as FindFirstFile lists it; the file services
  // treat it as absent.
  EXPECT_EQ(entries[0].name, "HIDDEN.QDF");
  EXPECT_EQ(entries[0].kind, EntryKind::kFile);
  EXPECT_EQ(entries[1].name, "JOB.QDF");
  EXPECT_EQ(entries[1].kind, EntryKind::kFolder);
  EXPECT_EQ(entries[2].kind, EntryKind::kFile);
  auto& files = sorvane::platform::RealFileServices();
  EXPECT_FALSE(files.FileExists(Path("q\\HIDDEN.QDF")));
  // What the listing leaves out, the reader's look-up tells: sizes, and
  // what is behind a hidden name.
  sorvane::platform::PathFacts facts;
  ASSERT_TRUE(files.StatPath(Path("q\\HIDDEN.QDF"), facts));
  EXPECT_FALSE(facts.folder);
  EXPECT_EQ(facts.size, 5u);
  ASSERT_TRUE(files.StatPath(Path("q\\JOB.QDF"), facts));
  EXPECT_TRUE(facts.folder);
  EXPECT_FALSE(files.StatPath(Path("q\\NONE.QDF"), facts));
  const auto plain = files.OpenForReading(Path("q\\PLAIN.QDF"), ReadCheck::kSizeAndKind);
  EXPECT_EQ(plain.size, 70000u);
  EXPECT_GT(plain.lastWrite, 1600000000);  // seconds since 1970, written just now
}

TEST_F(ListFolderWin32, SizeBeyondFourGiB) {
  MakeDir("q");
  const HANDLE file = ::CreateFileW(win32_test::ToWide(Path("q\\BIG.QDF")).c_str(),
                                    GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER size;
  size.QuadPart = (5LL << 30) + 3;
  ASSERT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(::SetEndOfFile(file));
  ::CloseHandle(file);
  const auto opened = sorvane::platform::RealFileServices().OpenForReading(
      Path("q\\BIG.QDF"), ReadCheck::kSizeAndKind);
  EXPECT_EQ(opened.size, (5ULL << 30) + 3);
}

TEST_F(ListFolderWin32, MissingFolderEmptyFolderAndAFile) {
  MakeDir("empty");
  Write("file.qdf", "x");
  std::vector<DirEntry> entries{DirEntry{"stale"}};
  EXPECT_FALSE(ListFolder(Path("missing"), "*", entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(ListFolder(Path("empty"), "*", entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(ListFolder(Path("empty") + "\\", "*", entries));
  EXPECT_FALSE(ListFolder(Path("file.qdf"), "*", entries));
  EXPECT_FALSE(ListFolder("", "*", entries));
}

// A non-ASCII name comes back in the ANSI code page, and that name opens
// the file again.
TEST_F(ListFolderWin32, NonAsciiNameInTheAnsiCodePage) {
  MakeDir("q");
  WriteWide(win32_test::ToWide(Path("q")) + L"\\caf\u00e9.QDF", "Subject: x\r\n");
  const std::vector<std::string> names = Names("q", "*.qdf");
  ASSERT_EQ(names.size(), 1u);
  if (::GetACP() == 1252) {
    EXPECT_EQ(names[0], "caf\xe9.QDF");
  }
  auto& files = sorvane::platform::RealFileServices();
  EXPECT_TRUE(files.FileExists(Path("q\\" + names[0])));
  const auto opened =
      files.OpenForReading(Path("q\\" + names[0]), sorvane::platform::ReadCheck::kSizeAndKind);
  EXPECT_EQ(opened.state, sorvane::platform::OpenedFile::State::kOpen);
  EXPECT_EQ(opened.size, 12u);
}

}  // namespace
