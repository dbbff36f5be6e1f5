#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUuid>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/single_instance.h"
#include "platform/paths.h"

namespace testing_support {

namespace {

constexpr char kDriveVariable[] = "SORVANE_DRIVE_P";

std::string Slashed(const std::string& windowsPath) {
  std::string out = windowsPath;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string DataFileText(const JobSpec& job) {
  std::string t;
  t += "Received: from relay.example.org by mercury.example.local\r\n";
  if (!job.from.empty()) t += "Return-Path: <" + job.from + ">\r\n";
  if (!job.date.empty()) t += "Date: " + job.date + "\r\n";
  if (!job.from.empty()) t += "From: " + job.from + "\r\n";
  if (!job.to.empty()) t += "To: " + job.to + "\r\n";
  if (!job.subject.empty()) t += "Subject: " + job.subject + "\r\n";
  t += "\r\n";
  t += job.body + "\r\n";
  return t;
}

// Line 1: 19 characters of bookkeeping, the number at position 20, a blank
// and more bookkeeping.
std::string ControlFileText(const JobSpec& job) {
  std::string t = "JOB 0123456789ABCDE" + std::to_string(job.re) + " READY 1\r\n";
  t += "FR: " + job.from + "\r\n";
  t += "TO: " + job.to + "\r\n";
  if (!job.qif.empty()) t += "DI: " + job.qif + "\r\n";
  t += "ST: QUEUED\r\n";
  return t;
}

}  // namespace

TempDrive::TempDrive() {
  if (const char* old = std::getenv(kDriveVariable)) {
    hadOldDrive_ = true;
    oldDrive_ = old;
  }
  ::setenv(kDriveVariable, Root().c_str(), 1);
  for (const char* folder : {"Mercury/Queue/Wait", "Mercury/Queue/Errors"})
    std::filesystem::create_directories(Root() + "/" + folder);
  sorvane::platform::ForgetFolderCache();
}

TempDrive::~TempDrive() {
  if (hadOldDrive_)
    ::setenv(kDriveVariable, oldDrive_.c_str(), 1);
  else
    ::unsetenv(kDriveVariable);
  sorvane::platform::ForgetFolderCache();
}

std::string TempDrive::Root() const { return dir_.path().toStdString(); }

std::string TempDrive::Native(const std::string& relative) const {
  return Root() + "/" + Slashed(relative);
}

void TempDrive::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path path(Native(relative));
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Folders rewritten within one time stamp tick must be listed afresh.
  sorvane::platform::ForgetFolderCache();
}

bool TempDrive::Exists(const std::string& relative) const {
  return std::filesystem::exists(std::filesystem::path(Native(relative)));
}

std::string TempDrive::Read(const std::string& relative) const {
  std::ifstream in(Native(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempDrive::List(const std::string& relativeFolder) const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Native(relativeFolder), error))
    if (!entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteJob(const TempDrive& drive, const JobSpec& job) {
  const std::string stem = job.folder + "\\" + job.base;
  drive.Write(stem + ".QDF", DataFileText(job));
  if (job.withControl) drive.Write(stem + ".QCF", ControlFileText(job));
}

// ---- CountingFiles -------------------------------------------------------------

namespace {
sorvane::platform::FileServices& Real() { return sorvane::platform::RealFileServices(); }
}  // namespace

bool CountingFiles::FileExists(const std::string& path) { return Real().FileExists(path); }
bool CountingFiles::PathExists(const std::string& path) { return Real().PathExists(path); }
std::optional<std::uint64_t> CountingFiles::FileLength(const std::string& path) {
  return Real().FileLength(path);
}
std::unique_ptr<sorvane::platform::LineReader> CountingFiles::OpenText(const std::string& path) {
  ++opens;
  if (onOpen) onOpen(path);
  return Real().OpenText(path);
}
bool CountingFiles::DeleteOneFile(const std::string& path) { return Real().DeleteOneFile(path); }
bool CountingFiles::RenameNoReplace(const std::string& from, const std::string& to) {
  return Real().RenameNoReplace(from, to);
}
bool CountingFiles::SameFolder(const std::string& a, const std::string& b) {
  return Real().SameFolder(a, b);
}
bool CountingFiles::List(const std::string& folder, std::string_view pattern,
                         std::vector<sorvane::platform::DirEntry>& out) {
  ++listings;
  listedFolders.push_back(folder);
  if (onList) onList(folder);
  return Real().List(folder, pattern, out);
}

// ---- Windows ---------------------------------------------------------------------

QString UniqueInstanceKey() {
  return QStringLiteral("sorvane-test-") +
         QUuid::createUuid().toString(QUuid::Id128).left(16);
}

std::unique_ptr<Harness> MakeWindow(sorvane::platform::FileServices* files) {
  // The window takes its title from the application's; a test that played
  // the second instance may have renamed it.
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Sorvane"));
  auto h = std::make_unique<Harness>();
  h->instanceKey = UniqueInstanceKey();
  h->instance = std::make_unique<sorvane::app::SingleInstance>(h->instanceKey);
  SorvaneDeps deps;
  deps.files = files;
  deps.launcher = &h->launcher;
  deps.instance = h->instance.get();
  Harness* raw = h.get();
  deps.showPopup = [raw](QMenu* menu, const QPoint& pos) { raw->popups.emplace_back(menu, pos); };
  h->window = std::make_unique<frm_Sorvane>(std::move(deps));
  return h;
}

std::unique_ptr<Harness> MakeLoadedWindow(sorvane::platform::FileServices* files) {
  auto h = MakeWindow(files);
  h->window->Form_Load();
  return h;
}

}  // namespace testing_support
