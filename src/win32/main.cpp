// Sorvane on Windows: one window over the queue folders of a Mercury mail
// server.
#include <windows.h>

#include "win32/frm_sorvane.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  sorvane::win32::FrmSorvane window(instance);
  if (!window.Form_Load()) return 0;
  return window.Run();
}
