// Must not build: the form layer has no Qt.
#include <QtWidgets/QWidget>

int ProbeFormIncludesQt() { return 0; }
