#include "data/SqliteConnection.h"

#include "data/Error.h"
#include "data/SqlTranslator.h"
#include "platform/Clock.h"

#include <QThread>
#include <sqlite3.h>

namespace {

const char kDateTimeFormat[] = "yyyy-MM-dd HH:mm:ss.zzz";

QString ErrorText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// --- functions of the translated statements -----------------------------------------------

void GetDate(sqlite3_context* context, int, sqlite3_value**) {
  const QByteArray now = Clock::Now().toString(QLatin1String(kDateTimeFormat)).toUtf8();
  sqlite3_result_text(context, now.constData(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

// SUM that adds amounts exactly: every value counts to four decimals, as money does.
struct ExactSum {
  qint64 units;
  bool any;
  bool fractional;  // a REAL or decimal text was added: the result is REAL
};

void ExactSumStep(sqlite3_context* context, int, sqlite3_value** args) {
  auto* sum = static_cast<ExactSum*>(sqlite3_aggregate_context(context, sizeof(ExactSum)));
  if (!sum) return sqlite3_result_error_nomem(context);
  sqlite3_value* value = args[0];
  switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_NULL:
      return;
    case SQLITE_INTEGER:
      sum->units += sqlite3_value_int64(value) * Money::kScale;
      break;
    default: {
      const auto text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)));
      const auto money = Money::Parse(text);
      if (!money) {
        const double number = sqlite3_value_double(value);
        sum->units += Money::FromDouble(number).Units();
      } else {
        sum->units += money->Units();
      }
      sum->fractional = true;
    }
  }
  sum->any = true;
}

void ExactSumFinal(sqlite3_context* context) {
  auto* sum = static_cast<ExactSum*>(sqlite3_aggregate_context(context, 0));
  if (!sum || !sum->any) return sqlite3_result_null(context);
  if (!sum->fractional && sum->units % Money::kScale == 0)
    return sqlite3_result_int64(context, sum->units / Money::kScale);
  // The double nearest to the exact decimal; reading it back to four decimals gives the sum.
  sqlite3_result_double(context, static_cast<double>(sum->units) / Money::kScale);
}

// --- reading results -----------------------------------------------------------------------

FieldKind KindFromStorage(const QList<int>& storage) {
  if (storage.contains(SQLITE_TEXT) || storage.contains(SQLITE_BLOB)) return FieldKind::Text;
  if (storage.contains(SQLITE_FLOAT)) return FieldKind::Float;
  if (storage.contains(SQLITE_INTEGER)) return FieldKind::Integer;
  return FieldKind::Text;
}

QVariant ReadValue(sqlite3_stmt* statement, int column, FieldKind kind) {
  const int type = sqlite3_column_type(statement, column);
  if (type == SQLITE_NULL) return {};
  const auto text = [&] {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
  };
  switch (kind) {
    case FieldKind::Integer:
      if (type == SQLITE_INTEGER) return QVariant::fromValue<qlonglong>(sqlite3_column_int64(statement, column));
      return text();
    case FieldKind::Float:
      if (type != SQLITE_TEXT) return sqlite3_column_double(statement, column);
      return text();
    case FieldKind::Money: {
      // SQLite renders a REAL with 15 significant digits: 0.1 comes back as "0.1".
      if (auto money = Money::Parse(text())) return QVariant::fromValue(*money);
      return text();
    }
    case FieldKind::DateTime: {
      const QDateTime moment = ParseDatabaseDateTime(text());
      if (moment.isValid()) return moment;
      return text();
    }
    case FieldKind::Text:
      break;
  }
  return text();
}

}  // namespace

FieldKind KindFromDeclaredType(const QString& declared, bool* known) {
  const QString type = declared.toUpper();
  if (known) *known = !type.isEmpty();
  if (type.contains(QLatin1String("MONEY")) || type.contains(QLatin1String("DECIMAL")) ||
      type.contains(QLatin1String("NUMERIC")))
    return FieldKind::Money;
  if (type.contains(QLatin1String("INT"))) return FieldKind::Integer;
  if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME"))) return FieldKind::DateTime;
  if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
      type.contains(QLatin1String("DOUB")))
    return FieldKind::Float;
  return FieldKind::Text;
}

void RegisterSqliteFunctions(sqlite3* db) {
  const int flags = SQLITE_UTF8;
  sqlite3_create_function(db, "tv_getdate", 0, flags, nullptr, GetDate, nullptr, nullptr);
  sqlite3_create_function(db, "sum", 1, flags, nullptr, nullptr, ExactSumStep, ExactSumFinal);
}

SqliteConnection::SqliteConnection(const QString& path, bool create) {
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = db_ ? ErrorText(db_) : QStringLiteral("out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(QStringLiteral("Unable to open database file %1: %2").arg(path, message));
  }
  sqlite3_busy_handler(db_, &SqliteConnection::BusyWait, this);
  sqlite3_extended_result_codes(db_, 1);
  RegisterSqliteFunctions(db_);
  try {
    Run(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // With the write-ahead log other workstations go on reading while one writes (a long
    // generation run holds its write transaction throughout). The mode stays with the file.
    Run(QStringLiteral("PRAGMA journal_mode = WAL"));
    // SQLite reads the file only when a statement needs it: reading the table list now makes
    // a file that is no database fail while connecting, not at the first query.
    Run(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
  } catch (const AppError& error) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw DatabaseError(QStringLiteral("Unable to open database file %1: %2").arg(path, error.Message()));
  }
}

SqliteConnection::~SqliteConnection() {
  for (const auto& entry : cache_) sqlite3_finalize(entry.second);
  sqlite3_close_v2(db_);
}

int SqliteConnection::BusyWait(void* connection, int attempt) {
  auto& self = *static_cast<SqliteConnection*>(connection);
  if (attempt == 0) {
    self.waitClock_.start();
    self.waitReported_ = false;
  }
  const qint64 waited = self.waitClock_.elapsed();
  if (waited >= kBusyTimeoutMs) return 0;
  if (!self.waitReported_ && waited >= kWaitReportedAfterMs) {
    self.waitReported_ = true;
    if (self.WaitingForLock) self.WaitingForLock();
  }
  QThread::msleep(attempt < 10 ? 2 : 20);
  return 1;
}

BatchResult SqliteConnection::Run(const QString& batch) {
  const QByteArray sql = TranslateToSqlite(batch).toUtf8();
  BatchResult result;
  bool haveData = false;
  if (sqlite3_stmt* cached = TakeCached(sql)) {
    Step(cached, haveData, result, sql);
    return result;
  }
  const char* tail = sql.constData();
  const char* end = tail + sql.size();
  while (tail < end) {
    const bool first = tail == sql.constData();
    sqlite3_stmt* statement = Prepare(tail, end);
    if (!statement) continue;
    // Only a batch that is one statement is kept for reuse, under its text.
    const char* rest = tail;
    while (rest < end && QChar::isSpace(static_cast<uchar>(*rest))) ++rest;
    Step(statement, haveData, result, first && rest == end ? sql : QByteArray());
  }
  return result;
}

sqlite3_stmt* SqliteConnection::TakeCached(const QByteArray& batch) {
  const auto found = cacheIndex_.constFind(batch);
  if (found == cacheIndex_.cend()) return nullptr;
  // Out of the cache while it runs; Release puts it back in front.
  sqlite3_stmt* statement = found.value()->second;
  cache_.erase(found.value());
  cacheIndex_.erase(found);
  return statement;
}

void SqliteConnection::Release(sqlite3_stmt* statement, const QByteArray& cacheKey) {
  // A batch run again while it was running (from inside itself) is kept only once.
  if (cacheKey.isEmpty() || cacheIndex_.contains(cacheKey)) {
    sqlite3_finalize(statement);
    return;
  }
  // Reset at once: a statement left stepping would hold its read lock.
  sqlite3_reset(statement);
  cache_.emplace_front(cacheKey, statement);
  cacheIndex_.insert(cacheKey, cache_.begin());
  if (cache_.size() > kStatementCacheSize) {
    cacheIndex_.remove(cache_.back().first);
    sqlite3_finalize(cache_.back().second);
    cache_.pop_back();
  }
}

BatchResult SqliteConnection::RunReadOnly(const QString& text) {
  const QByteArray sql = TranslateToSqlite(text).toUtf8();
  const char* tail = sql.constData();
  const char* end = tail + sql.size();
  sqlite3_stmt* statement = nullptr;
  while (!statement && tail < end) statement = Prepare(tail, end);
  if (!statement) throw DatabaseError(QStringLiteral("The statement is empty"));
  // Whatever follows the statement must be blanks or comments only.
  sqlite3_stmt* second = nullptr;
  try {
    while (!second && tail < end) second = Prepare(tail, end);
  } catch (...) {
    sqlite3_finalize(statement);
    throw;
  }
  const bool readOnly = !second && sqlite3_stmt_readonly(statement);
  sqlite3_finalize(second);
  if (!readOnly) {
    sqlite3_finalize(statement);
    throw NotReadOnlyError(QStringLiteral("The statement is not a single statement that only reads"));
  }
  BatchResult result;
  bool haveData = false;
  Step(statement, haveData, result);
  return result;
}

sqlite3_stmt* SqliteConnection::Prepare(const char*& tail, const char* end) {
  sqlite3_stmt* statement = nullptr;
  const char* next = nullptr;
  if (sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &statement, &next) != SQLITE_OK)
    throw DatabaseError(ErrorText(db_));
  tail = next;
  return statement;  // null when only blanks or comments were left
}

void SqliteConnection::Step(sqlite3_stmt* statement, bool& haveData, BatchResult& result, const QByteArray& cacheKey) {
  // The result's columns are read after the first step: a reused statement whose tables
  // have changed is prepared again by that step, and "*" then names the columns of today.
  int rc = sqlite3_step(statement);
  const int columnCount = sqlite3_column_count(statement);
  const bool collect = columnCount > 0 && !haveData;
  Dataset data;
  QList<QList<int>> storage;
  QList<bool> declared;
  if (collect) {
    for (int c = 0; c < columnCount; ++c) {
      data.columns.append(QString::fromUtf8(sqlite3_column_name(statement, c)));
      bool known = false;
      data.kinds.append(KindFromDeclaredType(QString::fromUtf8(sqlite3_column_decltype(statement, c)), &known));
      declared.append(known);
    }
    storage.resize(columnCount);
  }
  for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
    if (!collect) continue;
    QVariantList row;
    for (int c = 0; c < columnCount; ++c) {
      if (!declared[c]) {
        storage[c].append(sqlite3_column_type(statement, c));
        const int type = sqlite3_column_type(statement, c);
        if (type == SQLITE_NULL)
          row.append(QVariant());
        else if (type == SQLITE_INTEGER)
          row.append(QVariant::fromValue<qlonglong>(sqlite3_column_int64(statement, c)));
        else if (type == SQLITE_FLOAT)
          row.append(sqlite3_column_double(statement, c));
        else
          row.append(ReadValue(statement, c, FieldKind::Text));
      } else {
        row.append(ReadValue(statement, c, data.kinds[c]));
      }
    }
    data.rows.append(row);
  }
  if (rc != SQLITE_DONE) {
    const QString message = ErrorText(db_);
    Release(statement, cacheKey);
    throw DatabaseError(message);
  }
  if (collect) {
    for (int c = 0; c < columnCount; ++c)
      if (!declared[c]) data.kinds[c] = KindFromStorage(storage[c]);
    result.data = std::move(data);
    haveData = true;
  } else if (columnCount == 0) {
    result.rowsAffected = sqlite3_changes64(db_);
  }
  Release(statement, cacheKey);
}
