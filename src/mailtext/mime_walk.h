// A message's MIME structure from its bytes: the top header's fields and
// the leaf parts in the file's order, each with its header and where its
// body lies.
//
// The top header runs to the first empty line; its fields come unfolded
// (a line starting with a blank joins the field before it, blank kept), a
// line without a colon kept as a field of its own. A message that is not
// multipart is its one leaf part. A multipart's preamble and epilogue are
// no part; "--boundary" (blanks after it allowed) starts a part, and
// "--boundary--" closes the multipart. A boundary line of an enclosing
// multipart closes the inner ones too. A multipart without a boundary
// parameter reads as text/plain. A part that no boundary line ends runs to
// the end of the bytes, less their last line end, and stays open. A body
// ends before the line end in front of the boundary line that ends it.
//
// Hostile input: no recursion; multiparts are walked up to `maxDepth`
// levels, and one deeper is a leaf part of its multipart type. Time is
// linear in the bytes (each line is matched against at most `maxDepth`
// boundaries), memory linear in the number of parts plus the top header.
// Pure function, usable from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mailtext/mime_header.h"

namespace sorvane::mailtext {

// A leaf part: its header and its body, at [begin, end) in the message.
struct MimePart {
  MimeEntity entity;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool open = true;  // no boundary line ended it
};

struct MimeStructure {
  std::vector<std::string> topFields;  // unfolded, bytes as written
  std::vector<MimePart> parts;
};

MimeStructure WalkMime(std::string_view message, int maxDepth);

}  // namespace sorvane::mailtext
