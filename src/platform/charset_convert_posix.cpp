#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "platform/charset_convert.h"

namespace sorvane::platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The first of the charset's iconv names this system has, or kNoConverter.
// Big5-HKSCS is a superset of Big5 that not every iconv carries.
iconv_t OpenToUtf8(SystemCharset charset) {
  const char* names[2] = {nullptr, nullptr};
  switch (charset) {
    case SystemCharset::kShiftJis: names[0] = "CP932"; break;
    case SystemCharset::kEucJp: names[0] = "EUC-JP"; break;
    case SystemCharset::kIso2022Jp: names[0] = "ISO-2022-JP"; break;
    case SystemCharset::kUhc: names[0] = "CP949"; break;
    case SystemCharset::kGb18030: names[0] = "GB18030"; break;
    case SystemCharset::kBig5: names[0] = "BIG5-HKSCS", names[1] = "BIG5"; break;
  }
  for (const char* name : names) {
    if (name == nullptr) break;
    const iconv_t cd = ::iconv_open("UTF-8", name);
    if (cd != kNoConverter) return cd;
  }
  return kNoConverter;
}

}  // namespace

bool AppendSystemCharsetUtf8(SystemCharset charset, std::string_view bytes, std::string& out) {
  const iconv_t cd = OpenToUtf8(charset);
  if (cd == kNoConverter) return false;
  // Room for any one character, so every call but the one that ends on a
  // full buffer moves the input forward.
  char buffer[1024];
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t done = ::iconv(cd, &in, &in_left, &to, &to_left);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG && to != buffer) continue;
    // An ill-formed or cut sequence (or anything else the converter
    // refuses): one byte is skipped, so the loop always ends.
    out.append(kReplacement);
    ++in;
    --in_left;
  }
  char* to = buffer;
  std::size_t to_left = sizeof buffer;
  ::iconv(cd, nullptr, nullptr, &to, &to_left);
  out.append(buffer, static_cast<std::size_t>(to - buffer));
  ::iconv_close(cd);
  return true;
}

}  // namespace sorvane::platform
