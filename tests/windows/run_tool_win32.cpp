// RunTool of scan_fixtures.h on Windows: CreateProcessW with standard output
// and error in files, the arguments quoted so that the C runtime of the
// program gives them back unchanged. The arguments are UTF-8, as a user's
// typed characters reach the program in UTF-16; the program's path is a
// file name, read as the file calls read it.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scan_fixtures.h"

namespace scan_test {
namespace {

std::wstring Utf8ToWide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, wide.data(), length);
  return wide;
}

// One argument as the C runtime splits them: in quotes, backslashes doubled
// only where they precede a quote.
std::wstring Quoted(const std::wstring& wide) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : wide) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(std::filesystem::path(path).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

RunResult RunTool(const std::string& program, const std::vector<std::string>& args,
                  const std::string& scratch, const std::string& stdoutPath) {
  const std::string outPath = stdoutPath.empty() ? scratch + "\\.run-out" : stdoutPath;
  const std::string errPath = scratch + "\\.run-err";
  std::wstring line = Quoted(std::filesystem::path(program).wstring());
  for (const std::string& a : args) line += L" " + Quoted(Utf8ToWide(a));

  RunResult r;
  const HANDLE out = InheritableFile(outPath);
  const HANDLE err = InheritableFile(errPath);
  if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(L'\0');
    if (::CreateProcessW(std::filesystem::path(program).c_str(), buffer.data(), nullptr, nullptr,
                         TRUE, 0, nullptr, nullptr, &startup, &process)) {
      ::WaitForSingleObject(process.hProcess, INFINITE);
      DWORD code = 0;
      if (::GetExitCodeProcess(process.hProcess, &code)) r.exitCode = static_cast<int>(code);
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
  }
  if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) ::CloseHandle(err);
  TakeOutputs(r, outPath, errPath, stdoutPath);
  return r;
}

}  // namespace scan_test
