// The program's title ("Velorin - centrála", ...), used as the caption of
// every message box. Set once at start-up by the program's main().
#pragma once

#include <QString>

namespace velorin {

void setApplicationTitle(const QString& title);
// "Velorin" until a program sets its own title.
QString applicationTitle();

}  // namespace velorin
