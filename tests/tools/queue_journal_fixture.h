// What the tests of sorvane-queue's journal, recycle folder and undo share:
// a queue drive P:, a settings file of the test's own, the journal in a
// folder of the test's own (never the real home), and the journal read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "environment.h"
#include "platform/file_services.h"
#include "platform/user_state.h"
#include "journal/journal.h"
#include "queue_files.h"
#include "scan_fixtures.h"
#include "site_settings.h"

namespace tools_test {

// One scene: made afresh for each case of a table.
struct QueueScene {
  // A job as the server writes it: data, control naming `qif`, QIF file.
  void Job(const std::string& folder, const std::string& base, const std::string& qif = "") {
    drive_.Write(folder + "/" + base + ".QDF", "Subject: " + base + "\r\n\r\nbody\r\n");
    drive_.Write(folder + "/" + base + ".QCF",
                 "JOB1 CONTROL LINE: 0 READY\r\n" + (qif.empty() ? "" : "DI: " + qif + "\r\n"));
    if (!qif.empty()) drive_.Write(folder + "/" + qif, "QIF of " + base);
  }
  scan_test::RunResult Queue(const std::vector<std::string>& args) {
    return scan_test::RunTool(SORVANE_QUEUE_BIN, args, drive_.Root());
  }
  void Settings(const std::string& text) { settings_.Write(text); }
  // The settings that send deletes to P:\Recycle.
  void Recycling() { Settings("[Delete]\nRecycleFolder = P:\\Recycle\n"); }

  // The user's journal folder, as the program finds it.
  static std::string JournalFolder() {
    return sorvane::platform::UserStateFolder() + "\\journal";
  }
  static sorvane::journal::JournalRead ReadJournal(const std::string& run = "") {
    sorvane::journal::JournalFilter filter;
    filter.run = run;
    return sorvane::journal::ReadJournal(JournalFolder(), filter,
                                       sorvane::platform::RealFileServices());
  }
  // The run id the program said on stderr ("run RUNID, journal PATH"); ""
  // when it said none.
  static std::string RunIdOf(const std::string& err) {
    const std::string head = "sorvane-queue: run ";
    const std::size_t at = err.find(head);
    if (at == std::string::npos) return "";
    const std::size_t from = at + head.size();
    return err.substr(from, err.find(',', from) - from);
  }
  static std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

  support::QueueDrive drive_;
  support::TempDrive state_;  // the user's state folder (Linux)
  support::ScopedVariable stateHome_{"XDG_STATE_HOME", state_.Root().c_str()};
  support::UserSettingsFile settings_{""};  // also the state folder's home on Windows
};

class QueueJournalTest : public ::testing::Test, public QueueScene {};

}  // namespace tools_test
