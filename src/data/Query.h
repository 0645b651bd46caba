#pragma once
#include "data/Connection.h"

#include <QStringList>

class DatabaseConnection;

// The lines of a statement. They are joined with CR LF when sent, because stored statement
// pieces rely on the line break as the only separator between two words.
class SqlLines {
 public:
  void Clear() { lines_.clear(); }
  void Add(const QString& line) { lines_.append(line); }
  QString Text() const { return lines_.join(QStringLiteral("\r\n")); }
  int Count() const { return static_cast<int>(lines_.size()); }
  const QStringList& Lines() const { return lines_; }

 private:
  QStringList lines_;
};

// A statement on the program's connection, used as every window uses its queries: Close,
// SQL.Clear, SQL.Add lines, then Open (rows) or ExecSQL; read fields of the current row by
// name.
class Query {
 public:
  explicit Query(DatabaseConnection& connection) : connection_(&connection) {}

  SqlLines SQL;

  void Open();
  // Opens a statement that may only read: one statement, refused with a NotReadOnlyError
  // (nothing changed) when it would write.
  void OpenReadOnly();
  void ExecSQL();
  void Close();
  bool Active() const { return active_; }

  bool Eof() const { return row_ >= data_.RowCount(); }
  void First() { row_ = 0; }
  void Next() {
    if (!Eof()) ++row_;
  }
  int RecordCount() const { return data_.RowCount(); }
  int RecNo() const { return row_; }
  qint64 RowsAffected() const { return rowsAffected_; }

  // The field of the current row; throws "Field '{Name}' not found" when the result has no
  // such column. On an empty result (or past the last row) it reads as NULL.
  Field FieldByName(const QString& name) const;
  bool HasField(const QString& name) const { return data_.ColumnIndex(name) >= 0; }

  const Dataset& Data() const { return data_; }
  DatabaseConnection& Connection() const { return *connection_; }

 private:
  void TakeResult(BatchResult result);

  DatabaseConnection* connection_;
  Dataset data_;
  int row_ = 0;
  bool active_ = false;
  qint64 rowsAffected_ = -1;
};
