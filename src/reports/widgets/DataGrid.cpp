#include "reports/widgets/DataGrid.h"

#include <QHeaderView>
#include <QLocale>

void DatasetModel::SetDataset(Dataset data) {
  beginResetModel();
  data_ = std::move(data);
  endResetModel();
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : data_.RowCount(); }

int DatasetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(data_.columns.size());
}

QString DatasetModel::DisplayText(int row, int column) const {
  const Field field(data_.kinds[column], data_.rows[row][column], data_.columns[column]);
  if (field.IsNull()) return {};
  switch (field.Kind()) {
    case FieldKind::Money: return field.AsMoney().ToCurrency();
    case FieldKind::DateTime: {
      const QDateTime moment = field.AsDateTime();
      return QLocale().toString(moment.date(), QLocale::ShortFormat);
    }
    default: return field.AsString();
  }
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= data_.RowCount() || index.column() >= data_.columns.size()) return {};
  if (role == Qt::DisplayRole) return DisplayText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    const FieldKind kind = data_.kinds[index.column()];
    const bool number = kind == FieldKind::Money || kind == FieldKind::Integer || kind == FieldKind::Float;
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
