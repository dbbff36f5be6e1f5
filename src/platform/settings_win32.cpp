#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

// The folder of the running .exe, with a trailing "\"; empty when unknown.
std::wstring ExeFolder() {
  const std::wstring path = internal::ExecutablePath();
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

std::vector<std::string> SettingsFilePaths() {
  std::vector<std::string> paths;
  const std::wstring exeFolder = ExeFolder();
  if (!exeFolder.empty()) paths.push_back(Utf8(exeFolder + L"sorvane.ini"));
  const wchar_t* appData = ::_wgetenv(L"APPDATA");
  if (appData != nullptr && appData[0] != L'\0')
    paths.push_back(Utf8(std::wstring(appData) + L"\\Sorvane\\sorvane.ini"));
  return paths;
}

}  // namespace sorvane::platform
