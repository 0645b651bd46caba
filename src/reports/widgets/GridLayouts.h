#pragma once
#include <QString>

class DataGrid;
class QAction;

// The arrangement of a grid (column order, widths, hidden columns) kept per user and view
// under "Software\Orvik Systems\Varnel\Tallyvex\Views\{ViewName}", value "View". The layout
// names its columns, so restoring it adjusts the columns that the grid has and leaves the
// rest alone.

// Stores the grid's arrangement, replacing the view's previous key. A grid without columns
// (nothing loaded yet) has no arrangement to store and leaves the stored one as it is.
void StoreGridLayout(const QString& ViewName, const DataGrid& GridView);
// Restores the stored arrangement; a missing key leaves the grid unchanged.
void RestoreGridLayout(const QString& ViewName, DataGrid& GridView);

// Rebuilds the grid's columns from its data set, in field order and all shown, and stores
// that as the view's layout at once.
void ResetToDefaultView(const QString& ViewName, DataGrid& GridView);

// Adds "Reset To Default View" (after a separator) to the grid's column-header menu; the
// item resets the grid and stores the default layout. Returns the item.
QAction* AddResetViewMenuItem(const QString& ViewName, DataGrid& GridView);
