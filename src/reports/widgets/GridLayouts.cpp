/*
 * Saves and restores a DataGrid's column arrangement per view name in the user's settings, as one
 * compact JSON value that lists the columns by header text in screen order, each with its width
 * and hidden flag. StoreGridLayout writes that value. RestoreGridLayout matches the stored names
 * back to the grid's current columns. ResetToDefaultView rebuilds the default order and stores it
 * at once, and AddResetViewMenuItem hooks that reset into the grid's header menu.
 */
#include "reports/widgets/GridLayouts.h"

#include "platform/Settings.h"
#include "platform/widgets/CommandGuard.h"
#include "reports/widgets/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Every setting of a view sits under this prefix, so removing the prefix clears the view's whole
// subtree.
QString ViewKey(const QString& viewName) { return QStringLiteral("Tallyvex/Views/") + viewName; }

// The hourglass for as long as the scope lasts, however it is left.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void StoreGridLayout(const QString& ViewName, const DataGrid& GridView) {
  const QHeaderView* header = GridView.horizontalHeader();
  if (header->count() == 0) return;
  QJsonArray columns;
  // Columns are stored in screen order so that restoring can replay positions 0, 1, 2 and so on
  // directly; e.g. {"name":"Fee","width":120,"hidden":false}.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    columns.append(QJsonObject{
        {QStringLiteral("name"), GridView.Model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString()},
        {QStringLiteral("width"), header->sectionSize(logical)},
        {QStringLiteral("hidden"), header->isSectionHidden(logical)}});
  }
  auto key = Settings::UserVarnelKey();
  // The old key is removed first so that nothing from a previous layout survives under the view.
  key->remove(ViewKey(ViewName));
  key->setValue(ViewKey(ViewName) + QStringLiteral("/View"),
                QString::fromUtf8(
                    QJsonDocument(QJsonObject{{QStringLiteral("columns"), columns}}).toJson(QJsonDocument::Compact)));
  // sync writes the change to storage now instead of waiting for the settings object to do so
  // later.
  key->sync();
}

void RestoreGridLayout(const QString& ViewName, DataGrid& GridView) {
  const QString stored = Settings::UserVarnelKey()->value(ViewKey(ViewName) + QStringLiteral("/View")).toString();
  if (stored.isEmpty()) return;
  // Text that does not parse gives an empty object, hence an empty array, and the loop below
  // changes nothing.
  const QJsonArray columns =
      QJsonDocument::fromJson(stored.toUtf8()).object().value(QStringLiteral("columns")).toArray();
  QHeaderView* header = GridView.horizontalHeader();
  const QStringList names = GridView.Model()->Data().columns;
  int position = 0;
  for (const QJsonValue& value : columns) {
    const QJsonObject column = value.toObject();
    // Matching is by header text; when names are duplicated, the first column with that name wins.
    const int logical = static_cast<int>(names.indexOf(column.value(QStringLiteral("name")).toString()));
    if (logical < 0) continue;  // a column this grid does not have
    // position advances only for matched names, so the stored columns gather at the front in their
    // stored order and the grid's other columns follow them.
    header->moveSection(header->visualIndex(logical), position++);
    const int width = column.value(QStringLiteral("width")).toInt();
    // A missing or non-positive width keeps the column's current size.
    if (width > 0) header->resizeSection(logical, width);
    header->setSectionHidden(logical, column.value(QStringLiteral("hidden")).toBool());
  }
  // A layout that hid every column the grid has would leave nothing to click on.
  if (header->count() > 0 && header->hiddenSectionCount() == header->count())
    header->setSectionHidden(header->logicalIndex(0), false);
}

void ResetToDefaultView(const QString& ViewName, DataGrid& GridView) {
  const WaitCursor wait;
  // Data() returns a const reference, so the by-value parameter copies it before the model resets;
  // SetDataset then restores field order, default widths and visibility.
  GridView.SetDataset(GridView.Model()->Data());
  StoreGridLayout(ViewName, GridView);
}

QAction* AddResetViewMenuItem(const QString& ViewName, DataGrid& GridView) {
  // Both actions are parented to the grid, which owns and deletes them.
  auto* separator = new QAction(&GridView);
  separator->setSeparator(true);
  auto* item = new QAction(QStringLiteral("Reset To Default View"), &GridView);
  item->setObjectName(QStringLiteral("FMenuItem"));
  item->setStatusTip(QStringLiteral("Reset the grid to the default view settings"));
  item->setToolTip(item->statusTip());
  // The grid is the connection's context object, so the connection ends when the grid is destroyed
  // and the captured reference is not used after that.
  QObject::connect(item, &QAction::triggered, &GridView,
                   [ViewName, &GridView] { RunCommand([&] { ResetToDefaultView(ViewName, GridView); }); });
  GridView.AddHeaderMenuAction(separator);
  GridView.AddHeaderMenuAction(item);
  return item;
}
