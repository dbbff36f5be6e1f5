// What a MIME entity's header fields say about it: its type, charset,
// boundary, transfer encoding, name and whether it is an attachment.
//
// A parameter ("; name=value") is found by its name in any letter case,
// its value unquoted ("\x" read as x, an unclosed quote running to the
// end) or trimmed of blanks; the first one of that name counts. An RFC
// 2231 "name*=charset'language'%XX..." counts as that name too: its
// percent escapes read as bytes in the charset it names (an unknown or
// missing one as job text, mailtext/job_text.h), or the value as written
// when it lacks the two quotes. Continuations ("name*0=") are not joined.
//
// Linear in the field's length, no recursion. Pure functions, usable from
// any thread.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::mailtext {

// An entity's header as read so far. Without a Content-Type field a part
// is text/plain.
struct MimeEntity {
  std::string type = "text/plain";  // lower case, parameters left off
  std::string charset;              // as written
  std::string boundary;             // as written; "" when none
  std::string encoding;             // lower case, trimmed
  std::string name;                 // UTF-8: the filename, else the type's name
  bool attachment = false;          // Content-Disposition: attachment
};

// The value of `value`'s parameter `name`, as above; "" when absent.
std::string MimeParameter(std::string_view value, std::string_view name);

// Takes in one header field, `name` (trimmed) and `value`: Content-Type,
// Content-Transfer-Encoding and Content-Disposition, any letter case;
// others leave `entity` as it is. A name's encoded words are decoded
// (mailtext/encoded_words.h); a disposition's filename wins over the
// type's name whichever comes first.
void TakeMimeField(std::string_view name, std::string_view value, MimeEntity& entity);

// One unfolded header line split at its first ':': `name` before it as
// written, `value` after it trimmed of blanks. False for a line without a
// colon, which is no field.
bool SplitHeaderField(std::string_view line, std::string_view& name, std::string_view& value);

}  // namespace sorvane::mailtext
