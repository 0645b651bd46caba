#include "reports/widgets/DataGrid.h"

#include "reports/CellText.h"

#include <QHeaderView>

void DatasetModel::SetDataset(Dataset data) {
  beginResetModel();
  data_ = std::move(data);
  endResetModel();
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : data_.RowCount(); }

int DatasetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(data_.columns.size());
}

QString DatasetModel::DisplayText(int row, int column) const { return CellText(data_, row, column); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= data_.RowCount() || index.column() >= data_.columns.size()) return {};
  if (role == Qt::DisplayRole) return DisplayText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    const bool number = IsNumberKind(data_.kinds[index.column()]);
    return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
  }
  return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section < data_.columns.size() ? data_.columns[section] : QVariant();
  return section + 1;
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAlternatingRowColors(true);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsMovable(true);
}

void DataGrid::SetDataset(Dataset data) { model_->SetDataset(std::move(data)); }
