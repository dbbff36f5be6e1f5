// The demo drive tree: message texts, the shapes of jobs and the layout of
// the folders. The file calls are in demo_files_posix.cpp and
// demo_files_win32.cpp.
#include "tools/demo_tree.h"

#include <cstdio>
#include <iterator>

namespace sorvane::demo {

// The name is the prefix followed by six uppercase hex digits of a 24-bit value; with a
// two-character prefix that makes an eight-character 8.3 base. The index multiplier is odd, so
// under one seed no two indexes below 2^24 share a name; the seed only shifts all of them.
std::string JobBaseName(std::string_view prefix, std::uint32_t index,
                               std::uint64_t seed) {
  const std::uint32_t scrambled =
      (index * 0x9E3779u + static_cast<std::uint32_t>(seed * 0x2545F491u)) & 0xFFFFFFu;
  char hex[7];
  std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(scrambled));
  return std::string(prefix) + hex;
}

namespace {

// ---- Message content -------------------------------------------------------

namespace text {

// Lines up by index with the first entries of kMailboxes, which Sender relies on.
constexpr const char* kPeople[] = {
    "Alice Martin", "Bruno Keller", "Chiara Rossi", "David O'Neil", "Eva Nowak",
    "Frank Weber", "Greta Lindqvist", "Hugo Lef\xE8vre", "Ines Garc\xED" "a",
    "J\xC3\xBCrgen M\xC3\xBCller", "Karin Sato", "Liam Byrne"};
constexpr const char* kMailboxes[] = {
    "alice.martin", "bruno", "chiara.rossi", "doneil", "eva.nowak", "frank",
    "greta", "hugo.lefevre", "ines", "juergen", "ksato", "liam.byrne",
    "postmaster", "newsletter", "billing", "noreply"};
constexpr const char* kDomains[] = {
    "example.com", "example.org", "example.net", "mail.example.com",
    "lists.example.org", "corp.example.net"};
constexpr const char* kLocalMailboxes[] = {
    "admin", "support", "sales", "office", "helpdesk", "accounts"};
constexpr const char* kAsciiSubjects[] = {
    "Quarterly report", "Re: Meeting on Thursday", "Invoice 2025-0417",
    "Fwd: Delivery failure", "Your order has shipped", "Weekly newsletter",
    "Re: Re: printer on 2nd floor", "Password expiry notice",
    "Minutes of the board meeting", "[list] Digest, Vol 12, Issue 7",
    "Out of office: back Monday", "Backup job finished with warnings"};
// Windows-1252 bytes, as old clients send them without encoding.
constexpr const char* kLatin1Subjects[] = {
    "R\xE9union de service", "Pr\xE9sentation client \x96 version finale",
    "F\xFCr Sie: Angebot", "Caf\xE9 et croissants vendredi",
    "Co\xFBt du projet \x80 1 200"};
// UTF-8.
constexpr const char* kUtf8Subjects[] = {
    "R\xC3\xA9sum\xC3\xA9 des ventes", "\xC3\x9C" "bersicht M\xC3\xA4rz",
    "Preis: 25 \xE2\x82\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC office update",
    "Na\xC3\xAFve question \xE2\x80\x94 help"};
// Folded and MIME-encoded subjects stay as written.
constexpr const char* kEncodedSubjects[] = {
    "=?utf-8?B?UsOpdW5pb24gZGUgc2VydmljZQ==?=",
    "=?iso-8859-1?Q?Caf=E9_du_matin?="};
constexpr const char* kBodyLines[] = {
    "Hello,", "please find the details below.", "Best regards,",
    "Thank you for your message.", "The attached file was removed.",
    "-- ", "Sent from the office.", "See you tomorrow.",
    "Let me know if anything is missing.", "From: this line is in the body"};
constexpr const char* kDayNames[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kZones[] = {"+0200", "+0100", "+0000", "-0500", "-0800",
                                  "+0530", "+0900", "GMT", "EST", "UT"};

}  // namespace text

// Calendar fields of a day count from 1970-01-01 (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  // Counts years as starting on 1 March so that the leap day falls last. Day 0 traces to era 4,
  // doe 135080, yoe 369, doy 306 and mp 10, giving d 1, m 1, y 1970.
  z += 719468;
  // Floor division, so a negative count still falls into the right 400-year era.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before them, hence the added one.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// A "Date: " value in one of the forms mail clients write: with or without
// the day name, without seconds, with a 2-digit year, zone as offset or name.
std::string DemoDate(Random& rng) {
  const std::int64_t day = 20089 + rng.Below(120);  // 2025-01-01 onwards
  int y, m, d;
  CivilFromDays(day, y, m, d);
  const int hh = static_cast<int>(rng.Below(24));
  const int mm = static_cast<int>(rng.Below(60));
  const int ss = static_cast<int>(rng.Below(60));
  const char* zone = rng.Pick(text::kZones);
  // day is never negative here, so day % 7 indexes the table directly; day 0 gives "Thu".
  const char* dayName = text::kDayNames[day % 7];
  const char* month = text::kMonthNames[m - 1];
  char buf[96];
  // The default takes every draw other than 0 to 3, which makes the full form with the day name
  // the likeliest. Case 3 writes a fixed offset and ignores the drawn zone.
  switch (rng.Below(6)) {
    case 0:
      std::snprintf(buf, sizeof buf, "%d %s %d %02d:%02d:%02d %s", d, month, y, hh, mm, ss, zone);
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "%s, %d %s %d %02d:%02d %s", dayName, d, month, y, hh, mm, zone);
      break;
    case 2:
      std::snprintf(buf, sizeof buf, "%s, %02d %s %02d %02d:%02d:%02d %s", dayName, d, month,
                    y % 100, hh, mm, ss, zone);
      break;
    case 3:
      std::snprintf(buf, sizeof buf, "%s, %d %s %d %02d:%02d:%02d +0100 (CET)", dayName, d,
                    month, y, hh, mm, ss);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%s, %d %s %d %02d:%02d:%02d %s", dayName, d, month, y, hh,
                    mm, ss, zone);
  }
  return buf;
}

std::string Address(Random& rng) {
  return std::string(rng.Pick(text::kMailboxes)) + "@" + rng.Pick(text::kDomains);
}

// A "From: " value: a person's name and address, or a bare service address.
std::string Sender(Random& rng, std::string& address) {
  // kPeople has 12 names for the 16 mailboxes, so a higher index is a service mailbox and gives a
  // bare address. who 3 gives "\"David O'Neil\" <doneil@...>". The address is set in either case,
  // for Return-Path.
  const std::uint32_t who = rng.Below(std::size(text::kMailboxes));
  address = std::string(text::kMailboxes[who]) + "@" + rng.Pick(text::kDomains);
  if (who >= std::size(text::kPeople)) return address;
  return std::string("\"") + text::kPeople[who] + "\" <" + address + ">";
}

std::string LocalAddress(Random& rng) {
  return std::string(rng.Pick(text::kLocalMailboxes)) + "@mercury.example.local";
}

// ---- Jobs ------------------------------------------------------------------

// What one job looks like. The demo varies every field by job number so that
// even a small queue shows each case; the benchmark uses plain jobs.
struct JobShape {
  bool hasDate = true;
  bool hasControl = true;
  int diKind = 4;          // 0 none, 1 placeholder, 2 placeholder + real,
                           // 3 real + real, 4 real
  int subjectKind = 0;     // 0 ASCII, 1 Windows-1252, 2 UTF-8, 3 encoded word
  bool twoTo = false;
  bool foldedSubject = false;
  bool upperFrom = false;
  bool writeQif = true;
};

// Each field follows its own modulus, so the cases combine differently from job to job: job 5 has
// no Date, job 7 has no control file, and both 4 and 5 of i % 6 give diKind 4.
JobShape DemoShape(std::uint32_t i) {
  JobShape s;
  s.hasDate = i % 17 != 5;
  s.hasControl = i % 13 != 7;
  s.diKind = static_cast<int>(i % 6 < 4 ? i % 6 : 4);
  // The i % 5 tests come first, so an encoded word appears only where i % 5 is 0, 2 or 4: job 32
  // gets one, while job 78 (78 % 23 is 9) takes UTF-8 because 78 % 5 is 3.
  s.subjectKind = i % 5 == 1 ? 1 : i % 5 == 3 ? 2 : i % 23 == 9 ? 3 : 0;
  s.twoTo = i % 11 == 4;
  s.foldedSubject = i % 9 == 2;
  s.upperFrom = i % 19 == 8;
  return s;
}

// A placeholder DI and no QIF files: each bench job is a data file and a control file.
JobShape BenchShape() {
  JobShape s;
  s.diKind = 1;  // control files name no QIF file
  s.writeQif = false;
  return s;
}

const char* Subject(Random& rng, int kind) {
  switch (kind) {
    case 1: return rng.Pick(text::kLatin1Subjects);
    case 2: return rng.Pick(text::kUtf8Subjects);
    case 3: return rng.Pick(text::kEncodedSubjects);
    default: return rng.Pick(text::kAsciiSubjects);
  }
}

// The draws run in a fixed order (sender, recipient, date, subject, message number, body), and the
// stream is shared, so reordering them changes everything drawn after. One date serves both the
// folded Received line and the Date header, which a shape may leave out.
std::string DataFileText(Random& rng, const JobShape& s, const std::string& base) {
  std::string from;
  const std::string sender = Sender(rng, from);
  const std::string to = LocalAddress(rng);
  const std::string date = DemoDate(rng);
  std::string t;
  t.reserve(1024);
  t += "Received: from mail.example.org by mercury.example.local (Mercury/32);\r\n";
  // The leading tab makes this line a folded continuation of the Received header.
  t += "\t" + date + "\r\n";
  t += "Return-Path: <" + from + ">\r\n";
  if (s.hasDate) t += "Date: " + date + "\r\n";
  t += s.upperFrom ? "FROM: " : "From: ";
  t += sender + "\r\n";
  t += "To: " + to + "\r\n";
  if (s.twoTo) t += "To: " + LocalAddress(rng) + "\r\n";
  t += std::string("Subject: ") + Subject(rng, s.subjectKind) + "\r\n";
  if (s.foldedSubject) t += "\t(continued on a folded line)\r\n";
  t += "Message-ID: <" + base + "." + std::to_string(rng.Below(1000000)) + "@example.org>\r\n";
  t += "MIME-Version: 1.0\r\n";
  // Only Windows-1252 subjects declare that charset; every other kind, encoded words included,
  // says utf-8.
  t += s.subjectKind == 1 ? "Content-Type: text/plain; charset=windows-1252\r\n"
                          : "Content-Type: text/plain; charset=utf-8\r\n";
  t += "\r\n";
  const std::uint32_t lines = 3 + rng.Below(20);
  for (std::uint32_t n = 0; n < lines; ++n) t += std::string(rng.Pick(text::kBodyLines)) + "\r\n";
  return t;
}

// Line 1: 19 characters of bookkeeping, the retry count at position 20, a
// blank and more bookkeeping; then addresses and the "DI: " lines.
std::string ControlFileText(Random& rng, const JobShape& s, const std::string& base,
                                   const std::string& qif1, const std::string& qif2) {
  const std::uint32_t roll = rng.Below(20);
  // A roll under 12 gives 0 retries, one under 18 a count from 1, and any other a count from 10.
  const int retries = roll < 12 ? 0 : roll < 18 ? static_cast<int>(1 + rng.Below(5))
                                                : static_cast<int>(10 + rng.Below(200));
  // With an eight-character base, "JOB ", the base and " TRIES " take 19 characters, so the count
  // starts at position 20 as the layout above requires; a base of another length moves it.
  std::string t = "JOB " + base + " TRIES " + std::to_string(retries) + " READY\r\n";
  t += "FR: " + Address(rng) + "\r\n";
  t += "TO: " + LocalAddress(rng) + "\r\n";
  switch (s.diKind) {
    // Kind 1 is the placeholder alone; kind 2 follows it with a real QIF name.
    case 1: t += "DI: --------.---\r\n"; break;
    case 2: t += "DI: --------.---\r\nDI: " + qif1 + "\r\n"; break;
    case 3: t += "DI: " + qif1 + "\r\nDI: " + qif2 + "\r\n"; break;
    case 4: t += "DI: " + qif1 + "\r\n"; break;
    default: break;
  }
  t += "ST: QUEUED\r\n";
  return t;
}

std::string QifFileText(const std::string& base, const std::string& to) {
  return "QIF " + base + "\r\nRCPT: " + to + "\r\nFLAGS: 0\r\n";
}

// Writes job `base` (data file, control file and QIF files as the shape says)
// into the native `folder`. False on the first write that fails.
bool WriteJob(const std::string& folder, const std::string& base, const JobShape& s,
                     Random& rng) {
  const std::string stem = folder + "/" + base;
  // The data file is written first, so a job without a control file is that file alone.
  if (!WriteFile(stem + ".QDF", DataFileText(rng, s, base))) return false;
  if (!s.hasControl) return true;
  // QIF names are 8.3 as well. The second one takes the prefix "XF", which
  // no job uses, so no two jobs ever share a QIF file.
  const std::string qif1 = base + ".QIF";
  const std::string qif2 = "XF" + base.substr(2) + ".QIF";
  if (!WriteFile(stem + ".QCF", ControlFileText(rng, s, base, qif1, qif2))) return false;
  // Kinds 0 and 1 name no real QIF file, so none is written; kinds 2 and 4 get qif1, and kind 3
  // gets both.
  if (!s.writeQif || s.diKind < 2) return true;
  if (!WriteFile(folder + "/" + qif1, QifFileText(base, LocalAddress(rng)))) return false;
  if (s.diKind == 3 && !WriteFile(folder + "/" + qif2, QifFileText(base, LocalAddress(rng))))
    return false;
  return true;
}

}  // namespace

bool WriteBenchQueue(const std::string& folder, std::uint32_t jobs, std::uint64_t seed) {
  if (!MakeDirs(folder)) return false;
  // The seed feeds both rng and the job names.
  Random rng(seed);
  const JobShape shape = BenchShape();
  for (std::uint32_t i = 0; i < jobs; ++i)
    if (!WriteJob(folder, JobBaseName("XE", i, seed), shape, rng)) return false;
  return true;
}

// rng belongs to the caller, so successive queues continue one stream; the seed only names jobs.
// Names restart at index 0 in each call, so folders written under one seed tell their jobs apart
// by prefix alone.
bool WriteDemoQueue(const std::string& folder, std::string_view prefix,
                           std::uint32_t jobs, Random& rng, std::uint64_t seed) {
  if (!MakeDirs(folder)) return false;
  for (std::uint32_t i = 0; i < jobs; ++i)
    if (!WriteJob(folder, JobBaseName(prefix, i, seed), DemoShape(i), rng)) return false;
  return true;
}

namespace {

std::string LogText(Random& rng, const char* module) {
  std::string t;
  for (int n = 0; n < 12; ++n) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %02u:%02u:%02u  Job %s: %s %s\r\n", module,
                  rng.Below(24), rng.Below(60), rng.Below(60),
                  JobBaseName("XE", rng.Below(1000), 0).c_str(),
                  n % 3 == 0 ? "delivered to" : "queued for", Address(rng).c_str());
    t += line;
  }
  return t;
}

std::string MailboxMessageText(Random& rng) {
  // A demo shape chosen by draw, with the Date header always present.
  JobShape s = DemoShape(rng.Below(100));
  s.hasDate = true;
  return DataFileText(rng, s, JobBaseName("MB", rng.Below(1000), 0));
}

}  // namespace

bool WriteDemoTree(const std::string& root, std::uint32_t jobs, std::uint64_t seed,
                          bool benchShape) {
  const std::string queue = root + "/Mercury/Queue";
  // The bench tree is the main queue alone: no Wait or Errors folder, no logs and no mail.
  if (benchShape) return WriteBenchQueue(queue, jobs, seed);

  Random rng(seed);
  if (!WriteDemoQueue(queue, "XE", jobs, rng, seed)) return false;
  // One data file the server has only just created, and a folder whose name
  // looks like a data file.
  if (!WriteFile(queue + "/" + JobBaseName("XE", jobs, seed) + ".QDF", "")) return false;
  if (!MakeDirs(queue + "/SUB.QDF")) return false;
  // Wait and Errors get 5 and 4 jobs under prefixes of their own, drawn on from the same rng.
  if (!WriteDemoQueue(queue + "/Wait", "XW", 5, rng, seed)) return false;
  if (!WriteDemoQueue(queue + "/Errors", "XR", 4, rng, seed)) return false;

  const std::string logs = root + "/Mercury/Logs";
  if (!MakeDirs(logs + "/Mercury_C") || !MakeDirs(logs + "/Mercury_E")) return false;
  if (!WriteFile(logs + "/Mercury_C/MC250601.LOG", LogText(rng, "C")) ||
      !WriteFile(logs + "/Mercury_C/MC250602.LOG", LogText(rng, "C")) ||
      !WriteFile(logs + "/Mercury_E/ME250602.LOG", LogText(rng, "E")))
    return false;

  const std::string mail = root + "/Pmail/Mail";
  // Each mailbox folder gets one message. The extra Admin message written last takes the prefix
  // MC, so it cannot share a name with the MB message already there.
  for (const char* box : {"Admin", "_Bounces", "_Remail"}) {
    const std::string folder = mail + "/" + box;
    if (!MakeDirs(folder)) return false;
    if (!WriteFile(folder + "/" + JobBaseName("MB", rng.Below(4096), seed) + ".CNM",
                   MailboxMessageText(rng)))
      return false;
  }
  return WriteFile(mail + "/Admin/" + JobBaseName("MC", 1, seed) + ".CNM",
                   MailboxMessageText(rng));
}

}  // namespace sorvane::demo
