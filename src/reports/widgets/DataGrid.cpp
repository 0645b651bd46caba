/*
 * Backs a read-only QTableView with a table model over one Dataset and lets the user rearrange the
 * view's columns. DatasetModel answers Qt's queries from its data_ and right-aligns number kinds.
 * DataGrid owns the model, resets the header arrangement whenever a new Dataset arrives and then
 * raises DataChanged. ArrangedData reads the header's visual order and hidden flags back into a
 * new Dataset. HeaderMenu builds a throwaway menu of column toggles, followed by the actions
 * registered with AddHeaderMenuAction.
 */
#include "reports/widgets/DataGrid.h"

#include "reports/CellText.h"

#include <QHeaderView>
#include <QMenu>

void DatasetModel::SetDataset(Dataset data) {
  // The reset brackets the swap so that attached views drop their cached rows and columns and
  // query everything again.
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
  // Out-of-range indexes get an empty QVariant, so an index kept from before a reset never reads
  // past data_.
  if (!index.isValid() || index.row() >= data_.RowCount() || index.column() >= data_.columns.size()) return {};
  if (role == Qt::DisplayRole) return DisplayText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    // Number kinds are right-aligned so their digits line up; all other kinds stay left.
    const bool number = IsNumberKind(data_.kinds[index.column()]);
    return QVariant::fromValue(
        Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
  }
  return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section < data_.columns.size() ? data_.columns[section] : QVariant();
  // Rows are labelled from 1, so section 0 reads "1".
  return section + 1;
}

// The model is parented to the grid, which deletes it.
DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAlternatingRowColors(true);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu lives only for the blocking exec call, and the unique_ptr deletes it when the lambda
  // returns, so each right-click builds a fresh menu.
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { HeaderMenu()->exec(horizontalHeader()->mapToGlobal(at)); });
}

void DataGrid::SetDataset(Dataset data) {
  model_->SetDataset(std::move(data));
  // The header keeps a former arrangement across the reset; new columns start as designed.
  QHeaderView* header = horizontalHeader();
  for (int c = 0; c < model_->columnCount(); ++c) {
    // visualIndex is asked again on each pass, so logical c is found wherever earlier moves left
    // it; e.g. order [2,0,1]: c=0 moves column 0 to the front, giving [0,2,1], then c=1 moves
    // column 1, giving [0,1,2].
    header->moveSection(header->visualIndex(c), c);
    header->resizeSection(c, header->defaultSectionSize());
    header->setSectionHidden(c, false);
  }
  emit DataChanged();
}

Dataset DataGrid::ArrangedData() const {
  const Dataset& all = model_->Data();
  const QHeaderView* header = horizontalHeader();
  QList<int> shown;
  // Walks screen positions rather than model columns, so the result follows the user's drag order;
  // e.g. columns A,B,C shown as C,A,B with B hidden give shown = [2,0].
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) shown << logical;
  }
  Dataset arranged;
  for (const int c : shown) {
    arranged.columns << all.columns[c];
    arranged.kinds << all.kinds[c];
  }
  for (const QVariantList& row : all.rows) {
    QVariantList values;
    // Cells are picked by logical index, so each row needs at least as many values as there are
    // columns.
    for (const int c : shown) values << row[c];
    arranged.rows << values;
  }
  return arranged;
}

std::unique_ptr<QMenu> DataGrid::HeaderMenu() {
  auto menu = std::make_unique<QMenu>(this);
  for (int c = 0; c < model_->columnCount(); ++c) {
    QAction* toggle = menu->addAction(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    toggle->setCheckable(true);
    // A checked item marks a shown column; the state is read when the menu is built and is not
    // kept afterwards.
    toggle->setChecked(!isColumnHidden(c));
    // At least one column stays shown, so that the header (and this menu) stays reachable.
    connect(toggle, &QAction::toggled, this, [this, c](bool shown) {
      // With 3 columns of which 2 are hidden, 2 + 1 >= 3, so the lambda returns before hiding the
      // last one.
      if (!shown && horizontalHeader()->hiddenSectionCount() + 1 >= model_->columnCount()) return;
      setColumnHidden(c, !shown);
    });
  }
  for (QAction* action : headerActions_) {
    // Separator actions become the menu's own separators instead of being added as items.
    if (action->isSeparator())
      menu->addSeparator();
    else
      menu->addAction(action);
  }
  return menu;
}
