// Must not build: the grid layer has no Qt.
#include <QString>
#include <QtCore/QString>

int ProbeGridIncludesQt() { return 0; }
