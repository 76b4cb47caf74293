#pragma once

#include "app/ScreenModel.h"

#include <QAbstractTableModel>

namespace orvex::ui::widgets {

// A read-only table over one diagnostics grid of the screen model.
class GridTableModel final : public QAbstractTableModel {
public:
    explicit GridTableModel(QObject* parent) : QAbstractTableModel(parent) {}
    void setGrid(const app::GridModel& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    app::GridModel grid_;
};

} // namespace orvex::ui::widgets
