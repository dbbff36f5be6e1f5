// Sorvane: one window over the queue folders of a Mercury mail server.
#include <QApplication>

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/frm_sorvane.h"
#include "app/icons.h"
#include "form/command_line.h"

int main(int argc, char* argv[]) {
  // Before QApplication: --help and --version need no display.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const sorvane::form::CommandLineAnswer answer = sorvane::form::AnswerCommandLine(args);
  if (!answer.openWindow) {
    std::fputs(answer.text.c_str(), stdout);
    return answer.exitCode;
  }

  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Sorvane"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Sorvane"));
  // Pairs the window with its menu entry and icon (Wayland).
  QGuiApplication::setDesktopFileName(QStringLiteral("sorvane"));
  QApplication::setWindowIcon(sorvane::app::icons::WindowIcon());

  frm_Sorvane window;
  if (!window.Form_Load()) return 0;
  return app.exec();
}
