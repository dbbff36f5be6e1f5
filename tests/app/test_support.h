// Shared fixtures for the window tests: a temporary drive P: with a queue
// tree, job files written as the mail server writes them, and a window wired
// to recording stand-ins.
#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "app/frm_sorvane.h"
#include "platform/launcher.h"

namespace testing_support {

// A temporary folder standing in for drive P:, with Mercury\Queue, \Wait and
// \Errors created. SORVANE_DRIVE_P points at it while the object lives.
class TempDrive {
 public:
  TempDrive();
  ~TempDrive();
  // Native path of a Windows-form path relative to the drive root, e.g.
  // Native("Mercury\\Queue\\A.QDF").
  std::string Native(const std::string& relative) const;
  std::string Root() const;
  // Writes `bytes` to the file at `relative` (Windows form), creating folders.
  void Write(const std::string& relative, const std::string& bytes) const;
  bool Exists(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  // File names in a folder (Windows form, relative), sorted.
  std::vector<std::string> List(const std::string& relativeFolder) const;

 private:
  QTemporaryDir dir_;
  std::string oldDrive_;
  bool hadOldDrive_ = false;
};

// A job as the server writes it: CRLF lines, data file "<base>.QDF" and, when
// `withControl`, "<base>.QCF" whose line 1 carries `re` at position 20 and
// whose "DI: " line names `qif` (no line when empty).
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

// A window wired to a recording launcher, a popup recorder and a private
// single-instance name, after Form_Load (first scan done).
struct Harness {
  sorvane::platform::RecordingLauncher launcher;
  std::vector<std::pair<QMenu*, QPoint>> popups;
  std::unique_ptr<frm_Sorvane> window;
};
std::unique_ptr<Harness> MakeLoadedWindow();

}  // namespace testing_support
