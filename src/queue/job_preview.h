// A person's view of a queued message, from the first bytes of its data
// file: the header fields, the first text part, a list of the other parts.
//
// The text (UTF-8, lines separated by "\n"):
//   each header field on one line, "Name: value", unfolded, its encoded
//   words decoded (mailtext/encoded_words.h), other bytes read as job text;
//   an empty line;
//   the first text/plain part that is no attachment, else the first
//   text/html one read as text (mailtext/html_text.h); decoded from base64
//   or quoted-printable (mailtext/transfer_decoding.h) and read in its
//   charset (mailtext/charsets.h; an unknown or missing one as job text).
//   The parts are those of mailtext/mime_walk.h: a message that is not
//   multipart is its own first part; a multipart without a boundary reads
//   as plain text;
//   "[part N: name, type, size bytes]" for each other part, N counting the
//   leaf parts from 1 in the file's order, "name, " only when the part has
//   one (Content-Disposition filename=, else Content-Type name=), the size
//   after decoding ("size+ bytes" for a part the read stopped in);
//   "[... cut at N bytes of M]" when the file is longer than was read.
// Control characters other than tab and line ends show as U+FFFD.
//
// Hostile input: nested multiparts are walked without recursion up to
// kPreviewDepth levels (a deeper one is listed as a part), a part that
// never ends runs to the end of what was read, bad base64 characters are
// skipped, any bytes at all give valid UTF-8. Time and memory are linear
// in the bytes read. Pure functions, usable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_services.h"

namespace sorvane::queue {

// How much of a data file a preview reads.
inline constexpr std::size_t kPreviewBytes = 64 * 1024;
// How many multiparts deep a preview walks.
inline constexpr int kPreviewDepth = 8;
// How many other parts a preview lists; more are counted in one line.
inline constexpr int kPreviewListedParts = 100;

// The preview of `message`, the bytes read (lines end CR LF, CR or LF).
// `cut`: the file goes on beyond them, `fileSize` bytes long in all.
std::string PreviewText(std::string_view message, bool cut = false, std::uint64_t fileSize = 0);

// Reads at most `cap` bytes of the data file at `path` (Windows form)
// through `files` and gives its PreviewText. When the file is missing or
// cannot be read, a one-line text saying so, with the path and the
// system's words for the error. Usable from any thread that `files`
// allows OpenForReading on.
std::string ReadJobPreview(platform::FileServices& files, const std::string& path,
                           std::size_t cap = kPreviewBytes);

}  // namespace sorvane::queue
