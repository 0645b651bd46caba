#pragma once
#include "data/Dataset.h"

#include <QAbstractTableModel>
#include <QTableView>

// A read-only table over a result set: its columns in the result's order, money shown as
// currency, dates in the workstation's short format.
class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetDataset(Dataset data);
  const Dataset& Data() const { return data_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The text a cell shows.
  QString DisplayText(int row, int column) const;

 private:
  Dataset data_;
};

// The grid view of a result set; it only shows.
class DataGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);

  void SetDataset(Dataset data);
  // Empties the grid (its query closed).
  void Clear() { SetDataset(Dataset()); }
  DatasetModel* Model() const { return model_; }

 private:
  DatasetModel* model_;
};
