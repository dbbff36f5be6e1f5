// The shape pane's canvas as assistive technology sees it: a list of the
// shape's rows (TOTAL, the servers, the groups), each an item named by its
// label and total, described by its other columns under their headers
// (form/accessible_name.h); the current row is the selected one. Items are
// made when asked for and read the shape at the time of asking. GUI thread.
#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace sorvane::app {

// The interface for `object` when it is the canvas of a ShapeWidget
// ("pic_Shape_canvas"), else null. Made for QAccessible::installFactory.
QAccessibleInterface* ShapeAccessibleFactory(const QString& className, QObject* object);

}  // namespace sorvane::app
