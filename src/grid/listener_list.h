// The listeners of one kind of model event, called in the order they were
// added. Removal is safe at any time, also from inside a listener that is
// being called: the entry is emptied then and dropped after the call.
// One thread: the model's.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace sorvane::grid {

class ListenerList {
 public:
  // Adds `listener`; returns its id (> 0) for Remove.
  int Add(std::function<void()> listener);
  // Removes the listener with `id`; an unknown id does nothing.
  void Remove(int id);
  // Calls every listener, including those added meanwhile; not those
  // removed meanwhile.
  void Notify();

 private:
  struct Entry {
    int id;
    // Shared, so a listener that removes itself is not destroyed mid-call.
    std::shared_ptr<const std::function<void()>> call;
  };
  void DropRemoved();

  std::vector<Entry> entries_;
  int nextId_ = 1;
  int notifying_ = 0;
  bool removed_ = false;
};

}  // namespace sorvane::grid
