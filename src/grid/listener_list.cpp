/*
 * Keeps each listener as an id and a shared function pointer. A removal made during Notify only
 * empties the entry. The notifying_ count defers erasing until the outermost Notify returns.
 */
#include "grid/listener_list.h"

#include <utility>

namespace sorvane::grid {

int ListenerList::Add(std::function<void()> listener) {
  const int id = nextId_++;
  entries_.push_back({id, std::make_shared<const std::function<void()>>(std::move(listener))});
  return id;
}

void ListenerList::Remove(int id) {
  for (auto& entry : entries_) {
    if (entry.id != id) continue;
    // Ids come from nextId_ and are therefore unique, but the loop still checks every entry.
    entry.call.reset();
    removed_ = true;
  }
  if (notifying_ == 0) DropRemoved();
}

void ListenerList::Notify() {
  if (entries_.empty()) return;
  ++notifying_;
  // The destructor also runs when a listener throws, so the count is restored and emptied entries
  // are still dropped.
  struct Leave {
    ListenerList& list;
    ~Leave() {
      if (--list.notifying_ == 0) list.DropRemoved();
    }
  } leave{*this};
  // Indexing, and reading size() on each pass, make listeners added during the call run in the
  // same pass, even when push_back reallocates.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto call = entries_[i].call;  // a copy: entries_ may grow
    if (call && *call) (*call)();
  }
}

void ListenerList::DropRemoved() {
  if (!removed_) return;
  removed_ = false;
  // Removes only the entries that Remove emptied.
  std::erase_if(entries_, [](const Entry& e) { return !e.call; });
}

}  // namespace sorvane::grid
