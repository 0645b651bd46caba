/*
 * Implements Query's open, execute and close on its DatabaseConnection. Each one starts with
 * Close, so earlier rows are dropped; Open and OpenReadOnly keep the result's Dataset and row
 * count, with the cursor on row 0.
 */
#include "data/Query.h"

#include "data/DatabaseConnection.h"
#include "data/Error.h"

void Query::Open() {
  Close();
  TakeResult(connection_->Run(SQL.Text()));
}

void Query::OpenReadOnly() {
  Close();
  TakeResult(connection_->RunReadOnly(SQL.Text()));
}

void Query::TakeResult(BatchResult result) {
  data_ = std::move(result.data);
  rowsAffected_ = result.rowsAffected;
  row_ = 0;
  active_ = true;
}

void Query::ExecSQL() {
  Close();
  // ExecSQL keeps only the row count, and Active stays false after it.
  rowsAffected_ = connection_->Run(SQL.Text()).rowsAffected;
}

void Query::Close() {
  data_ = Dataset();
  row_ = 0;
  active_ = false;
}

Field Query::FieldByName(const QString& name) const { return data_.FieldByName(row_, name); }
