// The RFC 2047 header decoder (queue/encoded_words.h) over any bytes:
// its output is strict UTF-8, at most a few bytes per input byte (the
// widest step is one byte read as Windows-1252 to three of UTF-8), and a
// value with no "=?" reads as plain job text. AppendDecodedHeader keeps
// what `out` held and appends what DecodedHeader gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "mailtext/encoded_words.h"
#include "mailtext/job_text.h"
#include "record_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view value(reinterpret_cast<const char*>(bytes), size);
  const std::string decoded = sorvane::mailtext::DecodedHeader(value);

  fuzz::Check(support::IsStrictUtf8(decoded), "decoded header is not UTF-8", decoded);
  fuzz::Check(sorvane::mailtext::IsValidUtf8(decoded), "IsValidUtf8 refuses the decoded header",
              decoded);
  fuzz::Check(decoded.size() <= 3 * value.size(), "decoded header longer than 3 bytes a byte",
              decoded);
  if (value.find("=?") == std::string_view::npos)
    fuzz::Check(decoded == sorvane::mailtext::JobTextUtf8(value),
                "a value without encoded words is not read as job text", decoded);

  std::string out = "Subject: \xC3\xA9";
  sorvane::mailtext::AppendDecodedHeader(value, out);
  fuzz::Check(out.compare(0, 11, "Subject: \xC3\xA9") == 0 && out.substr(11) == decoded,
              "AppendDecodedHeader differs from DecodedHeader", out);
  return 0;
}
