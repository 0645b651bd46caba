/*
 * Thin owners of sqlite3 handles. SqliteFile opens an existing file read-write and closes it on
 * destruction; Statement prepares SQL on that connection and finalizes it on destruction. Every
 * failure becomes a std::runtime_error carrying SQLite's message. A Statement keeps the raw
 * handle, so it must not outlive its SqliteFile.
 */
#include "SqliteFile.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {
[[noreturn]] void Fail(sqlite3* db, const QString& what) {
  throw std::runtime_error((what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}
}  // namespace

SqliteFile::SqliteFile(const QString& path) {
  // Without SQLITE_OPEN_CREATE, a missing file fails here instead of being created empty.
  if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("Unable to open " + path.toStdString() + ": " + message);
  }
}

SqliteFile::~SqliteFile() { sqlite3_close(db_); }

void SqliteFile::Exec(const QString& sql) {
  if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, sql);
}

Statement::Statement(SqliteFile& file, const QString& sql) : db_(file.Handle()) {
  if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement_, nullptr) != SQLITE_OK) Fail(db_, sql);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(int index, qint64 value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is freed on return.
  sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  return *this;
}

void Statement::Run() {
  const int rc = sqlite3_step(statement_);
  // The statement is reset straight after the step, failed or not, so it is ready for the next
  // row's bindings.
  sqlite3_reset(statement_);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(db_, QString::fromUtf8(sqlite3_sql(statement_)));
}

bool Statement::Next() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  sqlite3_reset(statement_);
  if (rc != SQLITE_DONE) Fail(db_, QString::fromUtf8(sqlite3_sql(statement_)));
  return false;
}

int Statement::ColumnCount() const { return sqlite3_column_count(statement_); }

QString Statement::Text(int column) const {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                           sqlite3_column_bytes(statement_, column));
}
