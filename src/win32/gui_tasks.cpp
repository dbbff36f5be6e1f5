#include "win32/gui_tasks.h"

#include <utility>

#include "win32/frm_sorvane.h"

namespace sorvane::win32 {

namespace {

constexpr wchar_t kClassName[] = L"SorvaneGuiTasks";
// The one message of the window: run what is queued.
constexpr UINT kDrain = WM_APP + 1;

}  // namespace

GuiTasks::GuiTasks(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!::GetClassInfoExW(instance, kClassName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &GuiTasks::Proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    ::RegisterClassExW(&wc);
  }
  hwnd_ = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                            this);
}

GuiTasks::~GuiTasks() {
  Close();
  if (hwnd_ == nullptr) return;
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  ::DestroyWindow(std::exchange(hwnd_, nullptr));
}

// One message for a whole batch: it is posted only when the queue was
// empty, so a burst of tasks costs one message.
void GuiTasks::Post(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || hwnd_ == nullptr) return;
  const bool wasEmpty = queue_.empty();
  queue_.push_back(std::move(task));
  if (wasEmpty) ::PostMessageW(hwnd_, kDrain, 0, 0);
}

void GuiTasks::Close() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
  }
  // `dropped` goes here, outside the lock: a task's captures may post.
}

bool GuiTasks::Next(std::vector<std::function<void()>>& batch, std::size_t next) {
  if (next >= batch.size()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return !closed_;
}

// Tasks run outside the lock, so that one may post again.
void GuiTasks::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(queue_);
  }
  for (std::size_t i = 0; Next(batch, i); ++i) batch[i]();
}

LRESULT CALLBACK GuiTasks::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<GuiTasks*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message != kDrain || self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  self->Drain();
  return 0;
}

void frm_Sorvane::PostToGuiThread(std::function<void()> task) { guiTasks_.Post(std::move(task)); }

}  // namespace sorvane::win32
