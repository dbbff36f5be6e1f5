/*
 * Builds queue fixtures on a temporary drive. A JobSpec is rendered into the text of a data file
 * and a control file, which WriteJob stores under the job's folder. The helpers write fixed sets
 * of jobs, check that the real file services can list a data file, and list every entry on a drive
 * for comparison.
 */
#include "queue_files.h"

#include "platform/file_services.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace support {

namespace {

std::string DataFileText(const JobSpec& job) {
  // The headers are added in a fixed order, and empty fields drop their headers. The blank CRLF
  // line separates the headers from the body.
  std::string t = "Received: from relay.example.org by mercury.example.local\r\n";
  if (!job.from.empty()) t += "Return-Path: <" + job.from + ">\r\n";
  if (!job.date.empty()) t += "Date: " + job.date + "\r\n";
  if (!job.from.empty()) t += "From: " + job.from + "\r\n";
  if (!job.to.empty()) t += "To: " + job.to + "\r\n";
  if (!job.subject.empty()) t += "Subject: " + job.subject + "\r\n";
  t += "\r\n" + job.body + "\r\n";
  return t;
}

// Line 1: 19 characters of bookkeeping, the number at position 20, a blank
// and more bookkeeping.
std::string ControlFileText(const JobSpec& job) {
  // The literal "JOB 0123456789ABCDE" is 19 characters long, so `re` begins at position 20; with
  // re = 1 the line reads "JOB 0123456789ABCDE1 READY 1". The FR and TO lines are written even
  // when they are empty.
  std::string t = "JOB 0123456789ABCDE" + std::to_string(job.re) + " READY 1\r\n";
  t += "FR: " + job.from + "\r\nTO: " + job.to + "\r\n";
  if (!job.qif.empty()) t += "DI: " + job.qif + "\r\n";
  t += "ST: QUEUED\r\n";
  return t;
}

}  // namespace

void WriteJob(const TempDrive& drive, const JobSpec& job) {
  const std::string stem = job.folder + "\\" + job.base;
  drive.Write(stem + ".QDF", DataFileText(job));
  if (job.withControl) drive.Write(stem + ".QCF", ControlFileText(job));
}

QueueDrive::QueueDrive() : TempDrive('P') {
  // Both subfolders are made by the constructor, so every test starts with them present and empty.
  MakeDir(Wait());
  MakeDir(Errors());
}

JobSpec Job(std::string base) {
  JobSpec job;
  job.base = std::move(base);
  return job;
}

std::string QueueFile(const std::string& name) { return "Mercury\\Queue\\" + name; }

void WriteSizedJobs(const TempDrive& drive) {
  const std::pair<const char*, int> jobs[] = {{"A", 100}, {"B", 9}, {"C", 10}};
  for (const auto& [base, size] : jobs) {
    WriteJob(drive, Job(base));
    // Overwrites the data file WriteJob has just written. The sizes 9, 10 and 100 sort in that
    // order as numbers but as "10", "100", "9" as text.
    drive.Write(QueueFile(std::string(base) + ".QDF"),
                std::string(static_cast<std::size_t>(size), 'x'));
  }
}

void WriteJobsWithQifFiles(const QueueDrive& drive) {
  for (const std::string base : {"AB", "CD"}) {
    JobSpec job = Job(base);
    job.qif = base + "000001.QIF";
    drive.Write(job);
    // The QIF file sits directly in the queue folder, beside the job's own files.
    drive.Write(QueueDrive::Queue() + "\\" + job.qif, "qif of " + base);
  }
}

bool QueueLists(const std::string& dataName) {
  std::vector<sorvane::platform::DirEntry> entries;
  // Uses the real file services, so the result is what the program itself would list. A listing
  // that fails counts as not listed.
  if (!sorvane::platform::RealFileServices().List(QueueDrive::kQueue, "*.qdf", entries))
    return false;
  return std::any_of(entries.begin(), entries.end(),
                     [&](const sorvane::platform::DirEntry& e) { return e.name == dataName; });
}

std::vector<std::string> Tree(const TempDrive& drive) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  // Folder by folder through Native, as the drive's other readers go.
  std::vector<std::string> folders{""};
  // Depth-first with a stack. Each folder path already ends in "/", so child paths join without
  // adding a separator.
  while (!folders.empty()) {
    const std::string folder = folders.back();
    folders.pop_back();
    std::error_code ec;
    // With the error_code form, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (const fs::directory_entry& e : fs::directory_iterator(drive.Native(folder), ec)) {
      const std::string relative = folder + e.path().filename().string();
      if (e.is_directory()) {
        out.push_back(relative + "/");
        folders.push_back(relative + "/");
      } else {
        out.push_back(relative);
      }
    }
  }
  // Sorting makes the result independent of the order in which directory_iterator returns entries.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace support
