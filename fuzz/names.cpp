// The check of a names list's lines (scan/data_file_name.h): each line of
// the input (cut at LF) must be taken exactly when it is a plain data file
// name, by the rules written out again here, and keep its bytes but one
// trailing CR.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "batch/data_file_name.h"

namespace {

bool EndsWithQdf(std::string_view name) {
  if (name.size() < 4) return false;
  std::string tail(name.substr(name.size() - 4));
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail == ".qdf";
}

bool IsPlainDataFileName(std::string_view name) {
  return name.size() > 4 && EndsWithQdf(name) &&
         name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

void CheckLine(std::string_view line) {
  const sorvane::batch::NameLine got = sorvane::batch::CheckNameLine(line);
  std::string_view want = line;
  if (!want.empty() && want.back() == '\r') want.remove_suffix(1);
  fuzz::Check(got.name == want, "the name is not the line without its CR", line);
  if (IsPlainDataFileName(want))
    fuzz::Check(got.refusal.empty(), "a plain data file name refused", line);
  else
    fuzz::Check(!got.refusal.empty(), "a name that is no plain data file name taken", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  for (;;) {
    const std::size_t lf = text.find('\n');
    CheckLine(text.substr(0, lf));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return 0;
}
