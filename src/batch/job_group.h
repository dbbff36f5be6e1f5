// The group a job falls in when jobs are grouped by recipient domain,
// sender domain or subject, and by server when several are listed: one
// definition for the shape pane, which counts the groups, and for the find
// terms domain:, from-domain:, subject-is: and server:, which find exactly
// one group's jobs.
//
// Every group text is the decoded text (DecodedHeader, valid UTF-8) with
// each run of blanks and control characters (bytes below 0x20, 0x7F) read
// as one space and none at either end: what a one-line cell shows, and
// nothing a find field cannot hold.
//   recipient domain  the domain of the FIRST address of the whole To:
//                     value (mailtext::DomainOf, found before decoding, as
//                     the summary of sorvane-list finds it), ASCII letters
//                     in lower case; "" when that address has no domain. A
//                     job to several domains belongs to its first
//                     recipient's domain only.
//   sender domain     the same of the whole From: value.
//   subject           the whole Subject: value; letter case kept.
//   server            ListedJob::server, ASCII letters in lower case; ""
//                     for one queue folder.
#pragma once

#include <string>
#include <string_view>

#include "batch/listed_job.h"

namespace sorvane::batch {

enum class GroupBy { kRecipientDomain, kSenderDomain, kSubject };

// `text` as a group text: runs of blanks and control characters as one
// space, trimmed.
std::string FoldGroupText(std::string_view text);

// The job's group text by `by`, as above.
std::string GroupOf(const queue::QueueJobInfo& info, GroupBy by);
// The server's group text.
std::string ServerGroupOf(std::string_view server);

// The find term's name for `by`: "domain", "from-domain", "subject-is".
std::string_view GroupTermName(GroupBy by);

// `value` as the find grammar reads it back as one term's value: as it is
// when it holds no blank, no control character and no double quote and is
// not empty; else in double quotes with each quote doubled.
std::string QuoteFindValue(std::string_view value);

// The find text that keeps exactly the jobs of a group: `server` first when
// grouped by server, then the group by `by`:
//   server:mx1.example domain:example.org
//   subject-is:"Re: hi"   domain:""  (the jobs of no domain)
std::string GroupFindText(GroupBy by, std::string_view group, const std::string* server = nullptr);

}  // namespace sorvane::batch
