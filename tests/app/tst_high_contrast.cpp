// The Qt window in high contrast ([Grid] HighContrast = on): the frames,
// buttons, text boxes and the grid take the system's colours, each text
// reading at 4.5:1 or better, and the grid's lines are drawn in its text
// colour; with the key off the same system palette leaves the design alone.
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QRect>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "app/flex_grid_widget.h"
#include "grid/contrast.h"
#include "platform/settings.h"
#include "site_settings.h"
#include "test_support.h"

using testing_support::MakeLoadedWindow;
using testing_support::Named;
using testing_support::QueueDrive;

namespace {

namespace g = sorvane::grid;

g::Colour Of(const QColor& c) {
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue())};
}

double Ratio(const QPalette& p, QPalette::ColorRole text, QPalette::ColorRole back) {
  return g::ContrastRatio(Of(p.color(text)), Of(p.color(back)));
}

// Windows' "High Contrast #1" as a palette, with the text of the buttons a
// dark grey the system gives but nobody can read on black.
QPalette SystemHighContrast() {
  QPalette p;
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::yellow);
  p.setColor(QPalette::Base, Qt::black);
  p.setColor(QPalette::Text, Qt::yellow);
  p.setColor(QPalette::Button, Qt::black);
  p.setColor(QPalette::ButtonText, QColor(40, 40, 40));
  p.setColor(QPalette::Highlight, QColor(0, 128, 0));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Shadow, Qt::yellow);
  p.setColor(QPalette::Dark, Qt::black);
  return p;
}

// The colour of the grid line at the right of cell (row, col), painted now:
// the cell's last column of pixels (its rectangle holds its lines), half way
// down.
QColor LineRightOf(sorvane::app::FlexGridWidget* grid, int row, int col) {
  const QImage image = grid->viewport()->grab().toImage();
  const QRect cell = grid->CellRect(row, col);
  return image.pixelColor(cell.right(), cell.center().y());
}

}  // namespace

class TestHighContrast : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void onGivesEveryControlReadableSystemColours();
  void offKeepsTheDesignColours();

 private:
  QPalette saved_;
};

void TestHighContrast::init() {
  saved_ = QApplication::palette();
  QApplication::setPalette(SystemHighContrast());
}

void TestHighContrast::cleanup() { QApplication::setPalette(saved_); }

void TestHighContrast::onGivesEveryControlReadableSystemColours() {
  QueueDrive drive;
  testing_support::WriteSizedJobs(drive);
  support::ScopedSettings settings(
      sorvane::platform::SettingsFromText("[Grid]\nHighContrast = on\n"));
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;

  const QPalette frame = Named<QGroupBox>(w, "Frame1")->palette();
  QCOMPARE(frame.color(QPalette::Window), QColor(Qt::black));  // not the design's green
  QVERIFY(Ratio(frame, QPalette::WindowText, QPalette::Window) >= g::kMinTextContrast);
  const QPalette option = Named<QRadioButton>(w, "Option1", 1)->palette();
  QVERIFY(Ratio(option, QPalette::WindowText, QPalette::Window) >= g::kMinTextContrast);
  auto* go = Named<QPushButton>(w, "cmd_GO");
  QCOMPARE(go->styleSheet(), QString());  // no green face
  QVERIFY(Ratio(go->palette(), QPalette::ButtonText, QPalette::Button) >= g::kMinTextContrast);
  const QPalette box = Named<QLineEdit>(w, "txt_Info1")->palette();
  QCOMPARE(box.color(QPalette::Base), QColor(Qt::black));
  QVERIFY(Ratio(box, QPalette::Text, QPalette::Base) >= g::kMinTextContrast);

  sorvane::app::FlexGridWidget* grid = testing_support::GridWidget(w);
  const QPalette cells = grid->palette();
  QCOMPARE(cells.color(QPalette::Text), QColor(Qt::yellow));
  QVERIFY(Ratio(cells, QPalette::Text, QPalette::Base) >= g::kMinTextContrast);
  QVERIFY(Ratio(cells, QPalette::ButtonText, QPalette::Button) >= g::kMinTextContrast);
  QVERIFY(Ratio(cells, QPalette::HighlightedText, QPalette::Highlight) >= g::kMinTextContrast);
  QCOMPARE(LineRightOf(grid, 1, 1), QColor(Qt::yellow));  // the text's colour
}

void TestHighContrast::offKeepsTheDesignColours() {
  QueueDrive drive;
  testing_support::WriteSizedJobs(drive);
  support::ScopedSettings settings(
      sorvane::platform::SettingsFromText("[Grid]\nHighContrast = off\n"));
  auto h = MakeLoadedWindow();
  frm_Sorvane& w = *h->window;
  QCOMPARE(Named<QGroupBox>(w, "Frame1")->palette().color(QPalette::Window),
           QColor(192, 255, 192));
  QVERIFY(Named<QPushButton>(w, "cmd_GO")->styleSheet().contains(QStringLiteral("#00ff00")));
  QCOMPARE(LineRightOf(testing_support::GridWidget(w), 1, 1),
           QColor(g::kGridLineColour.r, g::kGridLineColour.g, g::kGridLineColour.b));
}

QTEST_MAIN(TestHighContrast)
#include "tst_high_contrast.moc"
