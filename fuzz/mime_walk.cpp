// The MIME walk (mailtext/mime_walk.h) and what reads its parts
// (mailtext/transfer_decoding.h, mailtext/html_text.h) over any bytes.
//
// Input: one knob byte (its low nibble mod 10 is the walk's depth bound),
// then the message.
// Checked: the parts lie inside the message in its order, none overlaps the
// next, only the last may be open; the top fields hold no more bytes than
// the message; each decoding is no longer than its input (base64 three
// bytes for four); the HTML text of valid UTF-8 is strict UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "mailtext/html_text.h"
#include "mailtext/job_text.h"
#include "mailtext/mime_walk.h"
#include "mailtext/transfer_decoding.h"
#include "record_readers.h"

namespace {

namespace m = sorvane::mailtext;

void CheckDecodings(std::string_view body) {
  fuzz::Check(m::DecodeBase64(body).size() <= body.size() / 4 * 3 + 2,
              "base64 longer than three bytes for four", body);
  fuzz::Check(m::DecodeQuotedPrintable(body).size() <= body.size(),
              "quoted-printable longer than its input", body);
  fuzz::Check(m::DecodePercent(body).size() <= body.size(), "percent decoding longer", body);
  const std::string utf8 = m::JobTextUtf8(body);
  const std::string text = m::HtmlText(utf8);
  fuzz::Check(support::IsStrictUtf8(text), "HTML text of UTF-8 that is no UTF-8", text);
  fuzz::Check(text.size() <= utf8.size(), "HTML text longer than its HTML", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const int depth = (bytes[0] & 0x0F) % 10;
  const std::string_view message(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const m::MimeStructure walk = m::WalkMime(message, depth);

  std::size_t fieldBytes = 0;
  for (const std::string& field : walk.topFields) fieldBytes += field.size();
  fuzz::Check(fieldBytes <= message.size(), "top fields longer than the message");

  std::size_t after = 0;  // where the last part ended
  for (std::size_t i = 0; i < walk.parts.size(); ++i) {
    const m::MimePart& part = walk.parts[i];
    fuzz::Check(after <= part.begin && part.begin <= part.end && part.end <= message.size(),
                "a part out of the message's order or bounds");
    fuzz::Check(!part.open || i + 1 == walk.parts.size(), "an open part before the last");
    after = part.end;
    CheckDecodings(message.substr(part.begin, part.end - part.begin));
  }
  return 0;
}
