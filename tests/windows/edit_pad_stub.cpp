// Stands in for the editor in the launcher's tests: built as EditPad.exe
// beside the test binaries, it writes the command line it was started with
// (in the ANSI code page) to the file named in SORVANE_STUB_OUT.
#include <windows.h>

#include <string>

int main() {
  wchar_t out[MAX_PATH];
  if (::GetEnvironmentVariableW(L"SORVANE_STUB_OUT", out, MAX_PATH) == 0) return 1;
  const wchar_t* line = ::GetCommandLineW();
  const int n = ::WideCharToMultiByte(CP_ACP, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, line, -1, bytes.data(), n, nullptr, nullptr);
  const HANDLE file = ::CreateFileW(out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  return 0;
}
