// Work handed to a window's thread from any thread (the preview's reads,
// the watch's listings): a queue under a lock, drained on that thread by a
// message-only window of its own, so any message loop of the thread runs
// the tasks, modal ones (a message box, a popup menu) included.
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <vector>

namespace sorvane::win32 {

class GuiTasks {
 public:
  // Creates the message-only window on the calling thread, whose messages
  // then run the tasks. Without it (creation failed) every task is dropped.
  explicit GuiTasks(HINSTANCE instance);
  // Closes, then destroys the window, on the thread that created it.
  ~GuiTasks();
  GuiTasks(const GuiTasks&) = delete;
  GuiTasks& operator=(const GuiTasks&) = delete;

  // Queues `task` from any thread; it runs on the window's thread after the
  // messages already posted there, in the order posted. Dropped, never
  // run, once Close has been called; an empty task is dropped.
  void Post(std::function<void()> task);

  // From now on nothing runs: the tasks queued are dropped, later ones
  // too. The window's thread only; a second call does nothing.
  void Close();

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Runs the tasks queued until now, each unless Close came first.
  void Drain();
  // The next task in `batch` from `next` on, unless closed; false when none.
  bool Next(std::vector<std::function<void()>>& batch, std::size_t next);

  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;  // under mutex_
  bool closed_ = false;                       // under mutex_
  HWND hwnd_ = nullptr;
};

}  // namespace sorvane::win32
