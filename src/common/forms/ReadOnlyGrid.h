// The data grids of the windows: read-only, whole-row selection, one row at a
// time, no row numbers, the first column taking the spare width.
#pragma once

#include <QStringList>

class QTableWidget;

namespace velorin {

QTableWidget* makeReadOnlyGrid(const QStringList& columns);

}  // namespace velorin
