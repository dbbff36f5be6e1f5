// Fixtures of the Win32 platform tests, made through Win32 calls: a fresh
// folder, files written with CreateFileW, attributes set with
// SetFileAttributesW.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/text_win32.h"
#include "temp_drive.h"

namespace win32_test {

using sorvane::platform::internal::ToWide;

class Win32Folder : public ::testing::Test {
 protected:
  // The Windows path of `relative` in the folder.
  std::string Path(const std::string& relative) const { return drive_.Native(relative); }

  // Writes `bytes` to the file `relative`, replacing it.
  void Write(const std::string& relative, const std::string& bytes) const {
    WriteWide(ToWide(Path(relative)), bytes);
  }
  static void WriteWide(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << ::GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                            nullptr));
    ::CloseHandle(file);
  }
  void MakeDir(const std::string& relative) const {
    ASSERT_TRUE(::CreateDirectoryW(ToWide(Path(relative)).c_str(), nullptr)) << ::GetLastError();
  }
  void SetAttributes(const std::string& relative, DWORD attributes) const {
    ASSERT_TRUE(::SetFileAttributesW(ToWide(Path(relative)).c_str(), attributes));
  }
  // The whole file; "" when it cannot be read.
  std::string Read(const std::string& relative) const { return drive_.Read(relative); }
  bool Exists(const std::string& relative) const {
    return ::GetFileAttributesW(ToWide(Path(relative)).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  support::TempDrive drive_;
};

}  // namespace win32_test
