/*
 * Derives the key a job is grouped under (its recipient domain, its sender domain or its subject),
 * and the find text that selects that group again. Every key passes through FoldGroupText, which
 * drops leading and trailing blanks and control bytes and turns each run of them inside into one
 * space; domain and server keys are also lowered in ASCII. QuoteFindValue and GroupFindText then
 * write a key as term:value, quoted when it is empty or holds blanks or quotes.
 */
#include "batch/job_group.h"

#include "mailtext/encoded_words.h"
#include "mailtext/mail_address.h"
#include "platform/ascii.h"
#include "platform/byte_text.h"

namespace sorvane::batch {
namespace {

bool IsFolded(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  // Every byte up to and including space, plus DEL, counts as a blank.
  return c <= 0x20 || c == 0x7F;
}

// The decoded text of a header value: text that is UTF-8 and holds no
// encoded word reads as itself, without a copy through the decoder.
std::string Decoded(std::string_view value) {
  if (platform::IsValidUtf8(value) && value.find("=?") == std::string_view::npos)
    return std::string(value);
  return mailtext::DecodedHeader(value);
}

std::string DomainGroup(const std::string& field) {
  const std::string domain = mailtext::DomainOf(field);
  // A field without a domain gives the empty group.
  if (domain == mailtext::kNoDomain) return {};
  return platform::AsciiLower(FoldGroupText(Decoded(domain)));
}

bool NeedsQuotes(std::string_view value) {
  // An empty value is quoted, so it appears as "" rather than vanishing from the find text.
  if (value.empty()) return true;
  for (char c : value)
    if (IsFolded(c) || c == '"') return true;
  return false;
}

}  // namespace

std::string FoldGroupText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blank = false;
  for (char c : text) {
    if (IsFolded(c)) {
      // Blanks before any kept character are dropped, and blanks at the end set the flag but add
      // nothing.
      blank = !out.empty();
      continue;
    }
    if (blank) out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

std::string GroupOf(const queue::QueueJobInfo& info, GroupBy by) {
  switch (by) {
    case GroupBy::kRecipientDomain: return DomainGroup(queue::WholeTo(info));
    case GroupBy::kSenderDomain: return DomainGroup(queue::WholeFrom(info));
    case GroupBy::kSubject: return FoldGroupText(Decoded(queue::WholeSubject(info)));
  }
  return {};
}

std::string ServerGroupOf(std::string_view server) {
  return platform::AsciiLower(FoldGroupText(server));
}

std::string_view GroupTermName(GroupBy by) {
  switch (by) {
    case GroupBy::kRecipientDomain: return "domain";
    case GroupBy::kSenderDomain: return "from-domain";
    case GroupBy::kSubject: return "subject-is";
  }
  return {};
}

std::string QuoteFindValue(std::string_view value) {
  if (!NeedsQuotes(value)) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    // A quote inside is doubled: a"b becomes "a""b".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string GroupFindText(GroupBy by, std::string_view group, const std::string* server) {
  std::string text;
  // With a server, its term comes first, separated by one space: server:X domain:Y.
  if (server) text = "server:" + QuoteFindValue(*server) + " ";
  text += GroupTermName(by);
  text += ':';
  text += QuoteFindValue(group);
  return text;
}

}  // namespace sorvane::batch
