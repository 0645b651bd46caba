#pragma once
#include "data/Dataset.h"

#include <QHash>
#include <QStringList>

// The print table (PrintInvoicesMemData): one row per invoice line of a print run, in memory
// until it is written as the data file. Its columns are those of a query result; a name the
// result holds a second time is suffixed "_1", the next time "_2" and so on (the first free
// number), so every column keeps a name of its own. Rows are filled from other query results
// by column name under the same rule, each value converted to the column's kind.
class PrintTable {
 public:
  // Drops every row and takes the columns (names and kinds) of Structure.
  void Create(const Dataset& structure);
  // Adds a column at the end unless one of that name exists.
  void EnsureColumn(const QString& name, FieldKind kind);

  // Appends every row of Source: each value into the column of the same name, converted to
  // its kind; columns the table lacks are dropped.
  void AppendRows(const Dataset& source);
  // Appends an empty row and makes it the row that Set writes.
  void AppendRow();
  // Writes Value into the named column of the last row, converted to the column's kind.
  // Raises "Field '{Name}' not found" when the table has no such column, and the field's
  // conversion error when the value does not fit the column's kind.
  void Set(const QString& column, const Field& value);

  const Dataset& Data() const { return data_; }
  int RowCount() const { return data_.RowCount(); }
  // The value in a row of the named column (null when the table has no such column).
  QVariant Value(int row, const QString& column) const;

 private:
  int ColumnIndex(const QString& name) const;

  Dataset data_;
  QHash<QString, int> index_;  // lower-cased column name -> column
};

// The names a result's columns take in the print table: a name met again (ignoring letter
// case) gets "_1", "_2", ... the first number whose name is still free.
QStringList PrintColumnNames(const QStringList& resultNames);

// The data file's heading of each column (SetPrintColumnLabels): the first ten characters of
// the name with a to z upper-cased; a heading already given is shortened to eight characters
// and numbered per stem ("_1", "_2", ...): InvoiceNumber, InvoiceNumber_1, InvoiceNumber_2
// become INVOICENUM, INVOICEN_1, INVOICEN_2.
QStringList PrintColumnLabels(const QStringList& columnNames);
