// Text in the multi-byte charsets of East Asian mail, read by the system's
// own converters: iconv on POSIX systems, the code pages of
// MultiByteToWideChar on Windows. The system's part is in
// charset_convert_*.cpp. Every call opens its own converter, so calls from
// any number of threads at once share nothing.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform {

// Each names what the system converts, which for some is a superset of the
// charset mail labels with it, so that text a mailer wrote in the superset
// still reads.
enum class SystemCharset {
  kShiftJis,   // Microsoft's Shift_JIS (CP932); Windows 932
  kEucJp,      // EUC-JP; Windows 20932
  kIso2022Jp,  // ISO-2022-JP; Windows 50220
  kUhc,        // EUC-KR and its superset UHC (CP949); Windows 949
  kGb18030,    // GB2312, GBK and their superset GB18030; Windows 54936, else 936 (GBK)
  kBig5,       // Big5, as Big5-HKSCS where iconv has it; Windows 950
};

// Appends the text of `bytes` in `charset` to `out` as UTF-8 and returns
// true; returns false, `out` unchanged, when the system has no converter
// for it. A sequence the converter cannot read gives U+FFFD for its first
// byte and the reading goes on at the next, with iconv and with the
// double-byte code pages (932, 936, 949, 950) alike; the other code pages
// put what they choose in its place. The output is valid UTF-8 of at most
// 3 bytes for each input byte, and the work space is bounded whatever the
// input's length.
bool AppendSystemCharsetUtf8(SystemCharset charset, std::string_view bytes, std::string& out);

}  // namespace sorvane::platform
