// The temporary drive of the tests on Windows. Without a letter it is a
// fresh folder under the temporary folder. With one, the drive itself is the
// scratch drive: Windows offers no per-process drive mapping that Wine
// follows, so the test run provides the drive (Wine: a link in the prefix's
// dosdevices folder) and names its letter in SORVANE_SCRATCH_DRIVES; the
// drive is emptied at both ends. A drive not named there is never touched.
// The environment helpers' system half is here too.
#include "temp_drive.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace support {
namespace {

namespace fs = std::filesystem;

std::string Backslashed(std::string_view relative) {
  std::string out(relative);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

std::string FreshFolderIn(const fs::path& parent) {
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const fs::path candidate =
        parent / ("sorvane-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                  std::to_string(::GetTickCount64() % 1000000) + "-" + std::to_string(attempt));
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) return candidate.string();
  }
  throw std::runtime_error("cannot make a temporary folder");
}

std::string FreshTempFolder() {
  wchar_t base[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("no temporary folder");
  return FreshFolderIn(fs::path(base));
}

bool IsScratchDrive(char letter) {
  const char* letters = std::getenv("SORVANE_SCRATCH_DRIVES");
  if (letters == nullptr) return false;
  const std::string_view list(letters);
  return list.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) !=
         std::string_view::npos;
}

// mkdir -p through CreateDirectoryW: the C++ library's create_directories
// fails on a drive that Wine maps to a link ("File name too long").
void MakeDirs(const std::string& path) {
  for (std::size_t at = path.find('\\', 3); ; at = path.find('\\', at + 1)) {
    const std::string part = path.substr(0, at);
    const std::wstring wide = fs::path(part).wstring();
    if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
      throw std::runtime_error("cannot make the folder " + part);
    if (at == std::string::npos) return;
  }
}

void EmptyFolder(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder + "\\", ec)) {
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace

std::optional<std::string> Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// _putenv_s changes the C library's copy and the process's block, which
// GetEnvironmentVariableW and child processes read; "" removes the variable.
void SetVariable(const std::string& name, const std::optional<std::string>& value) {
  if (::_putenv_s(name.c_str(), value ? value->c_str() : "") != 0)
    throw std::runtime_error("cannot set the variable " + name);
}

TempDrive::TempDrive(char letter, const std::string& parent) {
  if (letter == 0) {
    root_ = parent.empty() ? FreshTempFolder() : FreshFolderIn(parent);
    return;
  }
  if (!IsScratchDrive(letter))
    throw std::runtime_error(std::string("drive ") + letter +
                             ": is not named in SORVANE_SCRATCH_DRIVES");
  root_ = std::string(1, letter) + ":";
  scratchLetter_ = letter;
  EmptyFolder(root_);
}

TempDrive::~TempDrive() {
  if (scratchLetter_ != 0) {
    EmptyFolder(root_);
    return;
  }
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string TempDrive::Native(std::string_view relative) const {
  return root_ + "\\" + Backslashed(relative);
}

void TempDrive::Write(std::string_view relative, std::string_view bytes) const {
  const std::string path = Native(relative);
  MakeDirs(path.substr(0, path.rfind('\\')));
  std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDrive::MakeDir(std::string_view relative) const { MakeDirs(Native(relative)); }

}  // namespace support
