#include "common/forms/ReadOnlyGrid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace velorin {

QTableWidget* makeReadOnlyGrid(const QStringList& columns) {
    auto* grid = new QTableWidget(0, static_cast<int>(columns.size()));
    grid->setHorizontalHeaderLabels(columns);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // The first column takes the room left by the others, which fit their contents.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return grid;
}

}  // namespace velorin
