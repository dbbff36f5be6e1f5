// The preview pane's state: whether it is shown, and the one thread that
// reads the current row's data file off the GUI thread.
//
// Requests come from the GUI thread; a slot holds only the newest one, so
// that a slow share never reads a row the user has already left. Each
// result goes back with FormView::PostToGuiThread and is shown only when no
// newer request was made since and the pane is still shown; a result that
// arrives after the state is gone is dropped (the task holds a weak_ptr).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "form/form_view.h"
#include "platform/file_services.h"

namespace sorvane::form {

struct PreviewState : std::enable_shared_from_this<PreviewState> {
  // `view` and `files` must outlive the state; OpenForReading of `files` is
  // called on the state's own thread.
  PreviewState(FormView& view, platform::FileServices& files);
  // Asks the thread to stop and joins it: a read under way ends first.
  ~PreviewState();
  PreviewState(const PreviewState&) = delete;
  PreviewState& operator=(const PreviewState&) = delete;

  // GUI thread. Shows the preview of the data file at `path` (Windows form)
  // once read; "" shows an empty preview at once. A request for the path
  // shown or being read already does nothing. Starts the thread when first
  // needed. The state must be owned by a shared_ptr.
  void Request(const std::string& path);
  // GUI thread. Forgets the path, so that the next Request reads afresh,
  // and drops the results under way.
  void Forget();

  bool shown = false;

 private:
  struct Job {
    std::uint64_t number = 0;
    std::string path;
  };
  // GUI thread: the result of request `number`.
  void Deliver(std::uint64_t number, const std::string& text);
  void Run(std::weak_ptr<PreviewState> self);

  FormView& view_;
  platform::FileServices& files_;
  std::string path_;             // GUI thread: the path asked for last
  std::uint64_t requested_ = 0;  // GUI thread: the number of the newest request

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> slot_;  // under mutex_: the newest request not yet taken
  bool stop_ = false;        // under mutex_
  std::thread thread_;       // started by the first read
};

}  // namespace sorvane::form
