// What sorvane-list and sorvane-queue share around a scan: standard output
// through one buffer that reaches the reader soon after each job, a reader
// that closes the pipe ending the run quietly, the progress line on a
// terminal, and the sink that ties these to a scan. The system parts are in
// tool_system.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "scan/queue_scan.h"
#include "tools/stop_signals.h"

namespace sorvane::tools {

using Clock = std::chrono::steady_clock;

// The exit status of a run whose reader closed the pipe: a program ended
// by SIGPIPE's.
inline constexpr int kPipeClosedStatus = 128 + 13;

// Standard output through one buffer: written in big pieces while jobs come
// fast, and at the latest kLatency after a line was put when they come
// slowly, so a pipe's reader starts at once. Usable as a std::ostream.
// After the first failed write it drops what it is given (Failed() tells).
class Output : public std::streambuf {
 public:
  explicit Output(std::FILE* out);
  // Flushes what is left.
  ~Output() override;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::ostream& Stream() { return stream_; }

  void Put(char c) { buf_.push_back(c); }
  void Put(std::string_view s) { buf_.append(s); }
  // The cell's bytes, with "\", TAB, LF and CR written as escapes so that a
  // row stays one line; in ASCII only, by batch::AppendAsciiText's rule.
  void PutEscaped(std::string_view s);

  // From now on, PutEscaped and the record writers given Stream() write
  // ASCII only (batch/ascii_text.h). What Put is given stays as it is.
  void SetAsciiOnly();
  void EndLine() { buf_.push_back('\n'); }

  // After each job or wait: true when what is buffered should be written
  // now, being large or having waited kLatency.
  bool Due(Clock::time_point now);

  // Writes and flushes what is buffered; a failure is kept (Failed, Error).
  void Flush();

  // Flushes; true when everything reached the stream.
  bool Finish();
  bool Failed() const { return failed_; }
  // The reader closed the pipe.
  bool PipeClosed() const;
  // The errno of the failed write, 0 while none failed.
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  static constexpr Clock::duration kLatency = std::chrono::milliseconds(100);
  std::FILE* out_;
  std::ostream stream_;
  std::string buf_;
  Clock::time_point since_ = Clock::now();
  bool failed_ = false;
  int error_ = 0;
  bool ascii_ = false;
};

// "<program>: N jobs read" on stderr, rewritten in place, once a run has
// taken a second, and only when stderr is a terminal; Clear takes it away.
class Progress {
 public:
  explicit Progress(const char* program);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Update(std::int64_t jobs, Clock::time_point now);
  void Clear();

 private:
  static constexpr Clock::duration kEvery = std::chrono::milliseconds(200);
  const char* program_;
  bool enabled_;
  Clock::time_point start_;
  Clock::time_point shown_{};
  int width_ = 0;
};

// The sink a tool gives the scan: every entry goes on to `next`; a data
// file that could not be read is named on stderr with the reason (the
// listing is incomplete); after each job the output is flushed when due
// and the progress shown; the scan stops on SIGINT, SIGTERM or a write that
// failed (a closed pipe). All the references must outlive the sink.
class ToolSink : public sorvane::scan::ScanSink {
 public:
  ToolSink(sorvane::scan::ScanSink& next, Output& out, Progress& progress,
           const StopSignals& signals, const char* program)
      : next_(next), out_(out), progress_(progress), signals_(signals), program_(program) {}

  void Job(const queue::QueueJobInfo& job, std::string_view fileName) override;
  // Data files that could not be read.
  std::int64_t Unread() const { return unread_; }
  void EmptyDataFile(std::string_view fileName) override { next_.EmptyDataFile(fileName); }
  void WhileWaiting() override { Pulse(); }
  bool StopRequested() override;

 private:
  void Pulse();
  void ReportUnread(const queue::QueueJobInfo& job, std::string_view fileName);

  sorvane::scan::ScanSink& next_;
  Output& out_;
  Progress& progress_;
  const StopSignals& signals_;
  const char* program_;
  std::int64_t jobs_ = 0;
  std::int64_t unread_ = 0;
};

// Says on stderr that `folder` (Windows form) could not be listed, with its
// native path and the reason.
void ReportUnlistedFolder(const char* program, const std::string& folder);

}  // namespace sorvane::tools
