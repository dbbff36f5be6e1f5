/*
 * Registers the grid's and the shape pane's accessible-interface factories with Qt, guarded by a
 * static flag so this happens only once.
 */
#include "app/accessibility.h"

#include <QAccessible>

#include "app/flex_grid_accessible.h"
#include "app/shape_accessible.h"

namespace sorvane::app {

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(FlexGridAccessibleFactory);
  QAccessible::installFactory(ShapeAccessibleFactory);
}

}  // namespace sorvane::app
