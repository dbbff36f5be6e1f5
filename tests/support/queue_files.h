// Queue files on a temporary drive for the tests of every layer: jobs written
// as the mail server writes them, and the whole tree of a drive.
#pragma once

#include <string>
#include <vector>

#include "temp_drive.h"

namespace support {

// A job as the server writes it: CRLF lines, data file "<base>.QDF" and, when
// `withControl`, "<base>.QCF" whose line 1 carries `re` at position 20 and
// whose "DI: " line names `qif` (no line when empty; the QIF file itself is
// not written).
struct JobSpec {
  std::string base;
  std::string from = "alice@example.com";
  std::string to = "bob@example.com";
  std::string subject = "Hello";
  std::string date = "Mon, 12 May 2003 14:33:20 +0200";
  std::string body = "Body text";
  int re = 1;
  std::string qif;
  bool withControl = true;
  std::string folder = "Mercury\\Queue";  // relative to the drive
};
void WriteJob(const TempDrive& drive, const JobSpec& job);
// A job of the defaults above named `base`.
JobSpec Job(std::string base);
// The Windows-form path of `name` in the normal queue, relative to the drive.
std::string QueueFile(const std::string& name);
// Jobs A, B and C in the normal queue whose data files are 100, 9 and 10
// bytes long: sizes that sort apart as numbers and as text.
void WriteSizedJobs(const TempDrive& drive);

class QueueDrive;
// Jobs AB and CD in the normal queue, each with its QIF file
// (AB000001.QIF holding "qif of AB", CD000001.QIF "qif of CD"): a job to
// act on and one that no action on it may touch.
void WriteJobsWithQifFiles(const QueueDrive& drive);

// Drive P: holding the queue tree: Mercury\Queue with its Wait and Errors
// folders, made empty. Paths given to the drive's calls are relative to it
// ("Mercury\Queue\A.QDF").
class QueueDrive : public TempDrive {
 public:
  QueueDrive();

  // The folders as the program is given them.
  static constexpr char kQueue[] = "P:\\Mercury\\Queue";
  static constexpr char kWait[] = "P:\\Mercury\\Queue\\Wait";
  static constexpr char kErrors[] = "P:\\Mercury\\Queue\\Errors";
  // The same folders relative to the drive: "Mercury\Queue" ...
  static std::string Queue() { return kQueue + 3; }
  static std::string Wait() { return kWait + 3; }
  static std::string Errors() { return kErrors + 3; }

  // A job written as the server writes it; JobSpec::folder is relative to
  // the drive (the normal queue unless the job names another).
  void Write(const JobSpec& job) const { WriteJob(*this, job); }
  using TempDrive::Write;
};

// True when a listing of the normal queue shows the data file `dataName`
// (the job is still there to act on).
bool QueueLists(const std::string& dataName);

// Every file and folder on the drive, relative with "/", sorted; folders end
// in "/".
std::vector<std::string> Tree(const TempDrive& drive);

}  // namespace support
