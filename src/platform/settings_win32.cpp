/*
 * Lists the Windows settings files, weakest first: the one beside the .exe, then the one under
 * %APPDATA%. A file whose folder is unknown is left out, so the list may be empty.
 */
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/text_win32.h"

namespace sorvane::platform {
namespace {

// The folder of the running .exe, with a trailing "\"; empty when unknown.
std::wstring ExeFolder() {
  std::wstring folder = internal::ExecutableFolder();
  // The root "C:\" already ends in a separator; every other folder gets one before the file name
  // is appended.
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

}  // namespace

std::vector<std::string> SettingsFilePaths() {
  std::vector<std::string> paths;
  const std::wstring exeFolder = ExeFolder();
  if (!exeFolder.empty()) paths.push_back(internal::WideToUtf8(exeFolder + L"sorvane.ini"));
  const wchar_t* appData = ::_wgetenv(L"APPDATA");
  if (appData != nullptr && appData[0] != L'\0')
    paths.push_back(internal::WideToUtf8(std::wstring(appData) + L"\\Sorvane\\sorvane.ini"));
  return paths;
}

}  // namespace sorvane::platform
