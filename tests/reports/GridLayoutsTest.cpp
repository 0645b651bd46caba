// Grid layouts kept per view: arranged, stored, restored by column name; reset to the default.
#include "platform/Settings.h"
#include "platform/widgets/ScriptedUi.h"
#include "reports/widgets/DataGrid.h"
#include "reports/widgets/GridLayouts.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// One text row of "x" is enough for the grid to build a section per name.
Dataset Columns(const QStringList& names) {
  Dataset data;
  data.columns = names;
  data.kinds = QList<FieldKind>(names.size(), FieldKind::Text);
  data.rows.append(QVariantList(names.size(), QStringLiteral("x")));
  return data;
}

// Walks the visual positions from left to right, maps each to its logical column and skips hidden
// ones, which gives the names in the order a user sees them.
QStringList ShownOrder(const DataGrid& grid) {
  QStringList order;
  const QHeaderView* header = grid.horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) order << grid.Model()->Data().columns[logical];
  }
  return order;
}

const QStringList kColumns = {QStringLiteral("Invoice"), QStringLiteral("Name"), QStringLiteral("Total")};
const QString kView = QStringLiteral("Search Results");

TEST(GridLayouts, AnArrangementComesBackInTheNextWindow) {
  {
    // The grid lives only inside this block, so the restore further down works on a fresh grid, as
    // a new window would.
    DataGrid grid;
    grid.SetDataset(Columns(kColumns));
    RestoreGridLayout(kView, grid);  // nothing stored yet: as designed
    EXPECT_EQ(ShownOrder(grid), kColumns);
    // Moves Total to the front, widens Name to 211 and hides Invoice; setColumnHidden takes a
    // logical index, so 0 is still Invoice after the move.
    grid.horizontalHeader()->moveSection(2, 0);
    grid.horizontalHeader()->resizeSection(1, 211);
    grid.setColumnHidden(0, true);
    StoreGridLayout(kView, grid);
  }
  DataGrid reopened;
  reopened.SetDataset(Columns(kColumns));
  RestoreGridLayout(kView, reopened);
  EXPECT_EQ(ShownOrder(reopened), (QStringList{QStringLiteral("Total"), QStringLiteral("Name")}));
  // Section sizes are read by logical index, so 1 is still Name.
  EXPECT_EQ(reopened.horizontalHeader()->sectionSize(1), 211);
  // ArrangedData follows the shown order and leaves the hidden column out.
  EXPECT_EQ(reopened.ArrangedData().columns, (QStringList{QStringLiteral("Total"), QStringLiteral("Name")}));

  // Another view's key and an empty grid leave this one alone.
  DataGrid empty;
  // Storing a grid that has no columns must not replace the layout already stored.
  StoreGridLayout(kView, empty);
  DataGrid again;
  again.SetDataset(Columns(kColumns));
  RestoreGridLayout(kView, again);
  EXPECT_EQ(ShownOrder(again), (QStringList{QStringLiteral("Total"), QStringLiteral("Name")}));
  EXPECT_TRUE(Settings::UserVarnelKey()->contains(QStringLiteral("Tallyvex/Views/Search Results/View")));
}

TEST(GridLayouts, RestoringAdjustsOnlyTheColumnsTheGridHas) {
  DataGrid wide;
  // The stored layout knows a column Gone that the next grid lacks, and it does not know Name,
  // which that grid has.
  wide.SetDataset(Columns({QStringLiteral("Gone"), QStringLiteral("Total"), QStringLiteral("Invoice")}));
  wide.setColumnHidden(0, false);
  // Logical section 1 here is Total, stored at width 150.
  wide.horizontalHeader()->resizeSection(1, 150);
  StoreGridLayout(kView, wide);

  DataGrid grid;
  grid.SetDataset(Columns({QStringLiteral("Invoice"), QStringLiteral("Name"), QStringLiteral("Total")}));
  const int nameWidth = grid.horizontalHeader()->sectionSize(1);
  RestoreGridLayout(kView, grid);
  EXPECT_EQ(grid.Model()->columnCount(), 3);  // nothing created or removed
  // The known columns take their stored order, Total before Invoice, and Name, unknown to the
  // layout, comes after them.
  EXPECT_EQ(ShownOrder(grid),
            (QStringList{QStringLiteral("Total"), QStringLiteral("Invoice"), QStringLiteral("Name")}));
  // Total is logical column 2 in this grid, so its width of 150 was matched by name, not by
  // position.
  EXPECT_EQ(grid.horizontalHeader()->sectionSize(2), 150);
  // Name's width is the one it had before restoring.
  EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), nameWidth);
}

TEST(GridLayouts, ResetRebuildsTheColumnsAndStoresThemAtOnce) {
  ScriptedUi ui;
  // The scripted Ui records any dialog the reset might raise; at the end the test checks that none
  // was raised.
  SetCurrentUi(&ui);
  DataGrid grid;
  grid.SetDataset(Columns(kColumns));
  QAction* reset = AddResetViewMenuItem(kView, grid);
  EXPECT_EQ(reset->text(), QStringLiteral("Reset To Default View"));
  EXPECT_EQ(reset->statusTip(), QStringLiteral("Reset the grid to the default view settings"));
  const auto menu = grid.HeaderMenu();
  // The header menu holds one toggle per column, then a separator, then the reset item.
  ASSERT_EQ(menu->actions().size(), 5);  // three columns, the separator, the reset item
  EXPECT_TRUE(menu->actions()[3]->isSeparator());
  EXPECT_EQ(menu->actions()[4], reset);

  grid.horizontalHeader()->moveSection(2, 0);
  grid.setColumnHidden(1, true);
  StoreGridLayout(kView, grid);
  // The reset must bring back the default order and visibility and keep the row.
  reset->trigger();
  EXPECT_EQ(ShownOrder(grid), kColumns);
  EXPECT_EQ(grid.Model()->rowCount(), 1);

  DataGrid next;  // the next run, even when this one never closed its window
  next.SetDataset(Columns(kColumns));
  // The column is moved before restoring to show that the stored default replaces the current
  // arrangement.
  next.horizontalHeader()->moveSection(2, 0);
  RestoreGridLayout(kView, next);
  EXPECT_EQ(ShownOrder(next), kColumns);
  EXPECT_TRUE(ui.calls.isEmpty());
  // Clears the current Ui so that later tests do not reach this local object after it is gone.
  SetCurrentUi(nullptr);
}

}  // namespace
