/*
 * Shows one app::GridModel as a flat, read-only table. setGrid swaps in the whole grid within one
 * model reset, and every cell and header is read from that copy.
 */
#include "ui/widgets/GridTableModel.h"

namespace orvex::ui::widgets {

void GridTableModel::setGrid(const app::GridModel& grid) {
    // An equal generation means the same grid, so no reset happens and views keep their state.
    if (grid.generation == grid_.generation)
        return;
    beginResetModel();
    grid_ = grid;
    endResetModel();
}

int GridTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(grid_.rows.size());
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(grid_.columns.size());
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return grid_.rows.value(index.row()).value(index.column());
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return grid_.columns.value(section);
}

} // namespace orvex::ui::widgets
