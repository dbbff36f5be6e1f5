// The window's size and place: resizes reach the form, which places the
// grid and the panes; the place the form saved is put back, on the screens
// the window tells it of.
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include <vector>

#include "app/flex_grid_widget.h"
#include "app/frm_sorvane.h"

namespace form = sorvane::form;

namespace {

// The panes other helpers build, by their object names.
const char* PaneName(form::Pane pane) {
  switch (pane) {
    case form::Pane::kFindBar: return "fra_Find";
    case form::Pane::kPreview: return "txt_Preview";
    case form::Pane::kShape: return "pic_Shape";
    case form::Pane::kStory: return "txt_Story";
    case form::Pane::kGrid: break;
  }
  return "MSFlexGrid1";
}

}  // namespace

void frm_Sorvane::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  form_.Form_Resize();
}

void frm_Sorvane::PlacePane(form::Pane pane, int left, int top, int width, int height) {
  QWidget* client = centralWidget();
  if (client == nullptr) return;
  QWidget* widget = pane == form::Pane::kGrid
                        ? static_cast<QWidget*>(grid_)
                        : client->findChild<QWidget*>(QLatin1String(PaneName(pane)));
  if (widget == nullptr) return;
  // Showing is the pane's own call (ShowFindBar, ShowPreview, ShowShape);
  // a closed pane gets no room and stays hidden.
  if (width <= 0 || height <= 0) return widget->hide();
  widget->setGeometry(left, top, width, height);
}

form::WindowPlace frm_Sorvane::GetWindowPlace() {
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  return {normal.x(), normal.y(), normal.width(), normal.height(), isMaximized()};
}

void frm_Sorvane::GetClientSize(int& width, int& height) {
  const QWidget* client = centralWidget();
  width = client != nullptr ? client->width() : 0;
  height = client != nullptr ? client->height() : 0;
}

void frm_Sorvane::SetWindowPlace(const form::WindowPlace& place) {
  setGeometry(QRect(place.left, place.top, place.width, place.height));
  // Before the window is shown, the state takes effect when it shows.
  if (place.maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

std::vector<form::ScreenRect> frm_Sorvane::Screens() {
  std::vector<form::ScreenRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->geometry();
    screens.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  return screens;
}
