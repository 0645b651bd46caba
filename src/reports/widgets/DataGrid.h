#pragma once
#include "data/Dataset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QTableView>

class QAction;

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

// The grid view of a result set; it only shows. The user arranges its columns: drags them
// into another order, resizes them, and hides or shows them from the column header's menu.
class DataGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);

  // New rows and columns: the columns come back in the result's order, all shown.
  void SetDataset(Dataset data);
  // Empties the grid (its query closed).
  void Clear() { SetDataset(Dataset()); }
  DatasetModel* Model() const { return model_; }
  bool HasRows() const { return model_->rowCount() > 0; }

  // The rows as the user arranged them: the shown columns in their order on the screen.
  Dataset ArrangedData() const;

  // The column header's menu: a check item per column (shown or hidden), then the items added
  // with AddHeaderMenuAction. Built afresh each time it opens.
  std::unique_ptr<class QMenu> HeaderMenu();
  void AddHeaderMenuAction(QAction* action) { headerActions_.append(action); }

 signals:
  // The grid's rows changed (a new result, or emptied).
  void DataChanged();

 private:
  DatasetModel* model_;
  QList<QAction*> headerActions_;
};
