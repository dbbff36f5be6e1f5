// Build helper, not installed: writes the window's icon, drawn in code, as
// PNG files for the desktop's icon theme, so the menu shows the same
// envelope as the window. usage: sorvane-render-icon SIZE OUT.png ...
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

#include "app/icons.h"

int main(int argc, char* argv[]) {
  // Drawing needs no display: a build machine has none.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 3 || argc % 2 == 0) {
    std::fputs("usage: sorvane-render-icon SIZE OUT.png [SIZE OUT.png ...]\n", stderr);
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "sorvane-render-icon: bad size %s\n", argv[i]);
      return 2;
    }
    if (!sorvane::app::icons::Envelope(size).save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
      std::fprintf(stderr, "sorvane-render-icon: cannot write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
