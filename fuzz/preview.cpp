// The preview of a job's data file (queue/job_preview.h) from any bytes.
//
// Input: one knob byte, then the data file's bytes, served from memory.
//   knob bits 0-1  how much the preview reads: kPreviewBytes, 16, 300, 2000
//   knob bits 2-3  the most bytes one read of the file gives: all, 1, 7, 509
// Checked: the text is strict UTF-8 with no control character but tab and
// LF; it is the PreviewText of the file's lines joined by LF, cut at the
// cap, and says so ("[... cut at N bytes of M]") exactly when it was cut;
// its length stays within a few bytes a byte read plus the part lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "memory_files.h"
#include "platform/line_reader.h"
#include "queue/job_preview.h"
#include "record_readers.h"

namespace {

using sorvane::queue::kPreviewBytes;

constexpr char kFolder[] = "Q:\\MERCURY\\QUEUE";
constexpr char kPath[] = "Q:\\MERCURY\\QUEUE\\MO0A1B2C.QDF";
constexpr std::size_t kLineCap = sorvane::platform::LineReader::kMaxLineBytes;
// Each byte read shows as at most 3 bytes (U+FFFD, a Windows-1252 letter),
// and a header byte may show twice (its field, a part's name or type); each
// listed part costs a line of its own.
constexpr std::size_t kBytesPerByte = 9;
constexpr std::size_t kFixedBytes = (sorvane::queue::kPreviewListedParts + 3) * 80;

// The file as the reader gives it: lines ended by CR (an LF right after it
// belongs to that end), each kept to kLineCap bytes, joined by LF.
std::string JoinedLines(std::string_view bytes) {
  std::string joined;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t cr = bytes.find('\r', i);
    if (cr == std::string_view::npos) cr = bytes.size();
    if (i > 0) joined.push_back('\n');
    joined.append(bytes.substr(i, cr - i).substr(0, kLineCap));
    i = cr + 1;
    if (i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return joined;
}

void CheckShown(std::string_view text) {
  fuzz::Check(support::IsStrictUtf8(text), "a preview that is no UTF-8", text);
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    fuzz::Check((b >= 0x20 && b != 0x7F) || c == '\t' || c == '\n',
                "a control character in a preview", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  static constexpr std::size_t kCaps[] = {kPreviewBytes, 16, 300, 2000};
  static constexpr std::size_t kChunks[] = {0, 1, 7, 509};
  const std::size_t cap = kCaps[bytes[0] & 3];
  const std::string_view file(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  fuzz::MemoryFiles files;
  files.chunk = kChunks[(bytes[0] >> 2) & 3];
  files.AddFolder(kFolder);
  files.AddFile(kFolder, {"MO0A1B2C.QDF", std::string(file), 0});

  const std::string text = sorvane::queue::ReadJobPreview(files, kPath, cap);
  fuzz::Check(files.open == 0, "the data file was left open");
  CheckShown(text);

  std::string read = JoinedLines(file);
  const bool cut = read.size() > cap;
  if (cut) read.resize(cap);
  fuzz::Check(text == sorvane::queue::PreviewText(read, cut, file.size()),
              "not the preview of the file's first bytes", text);
  const std::string cutLine = "[... cut at " + std::to_string(read.size()) + " bytes of " +
                              std::to_string(file.size()) + "]\n";
  fuzz::Check(text.ends_with(cutLine) == cut, "a cut preview that does not say so, or the reverse",
              text);
  fuzz::Check(text.size() <= kBytesPerByte * read.size() + kFixedBytes,
              "a preview far longer than the bytes it read", text);
  return 0;
}
