// Work handed to the window's thread from any thread: the preview's reads,
// the watch's listings.
#include <QMetaObject>

#include <utility>

#include "app/frm_sorvane.h"

// A queued call with the window as its context: Qt runs it on the window's
// thread after the events already queued, and drops it when the window is
// destroyed first. The form's threads end with the form, a member of this
// window, before the window's QObject goes: no post can outlive it.
void frm_Sorvane::PostToGuiThread(std::function<void()> task) {
  if (!task) return;
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}
