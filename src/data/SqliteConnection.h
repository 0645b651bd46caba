#pragma once
#include "data/Connection.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <list>

struct sqlite3;
struct sqlite3_stmt;

// The embedded database: one SQLite file through the sqlite3 C API. Statements are
// translated from SQL Server's dialect; GETDATE() reads the program's clock; SUM is exact
// for amounts; another program holding the file makes statements wait, not fail.
class SqliteConnection : public Connection {
 public:
  // Opens (and, with create, creates) the file; throws a DatabaseError when it cannot.
  explicit SqliteConnection(const QString& path, bool create = false);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect GetDialect() const override { return Dialect::Sqlite; }
  BatchResult Run(const QString& batch) override;
  // SQLite itself tells whether the one prepared statement only reads.
  BatchResult RunReadOnly(const QString& statement) override;

  // How long a statement waits for another connection's lock before failing, and after how
  // long the wait is reported.
  static constexpr int kBusyTimeoutMs = 30000;
  static constexpr int kWaitReportedAfterMs = 300;
  // How many prepared statements are kept for reuse.
  static constexpr int kStatementCacheSize = 200;

 private:
  // Prepares the next statement from tail and moves tail past it.
  sqlite3_stmt* Prepare(const char*& tail, const char* end);
  // Runs a prepared statement to its end and keeps the batch's first result set; then the
  // statement is kept for reuse under CacheKey, or finalized when the key is empty.
  void Step(sqlite3_stmt* statement, bool& haveData, BatchResult& result, const QByteArray& cacheKey = {});
  // The busy handler: waits in short sleeps for another connection's lock, reports the wait
  // once it has lasted a moment, and gives up after kBusyTimeoutMs.
  static int BusyWait(void* connection, int attempt);
  // The prepared statement of a single-statement batch seen before, taken out of the cache;
  // Release puts a statement back in front (or finalizes it when it is not to be kept).
  sqlite3_stmt* TakeCached(const QByteArray& batch);
  void Release(sqlite3_stmt* statement, const QByteArray& cacheKey);

  sqlite3* db_ = nullptr;
  QElapsedTimer waitClock_;
  bool waitReported_ = false;
  // Prepared statements by their translated text, the most recently used first. SQLite
  // prepares a kept statement again by itself when the schema has changed.
  std::list<std::pair<QByteArray, sqlite3_stmt*>> cache_;
  QHash<QByteArray, std::list<std::pair<QByteArray, sqlite3_stmt*>>::iterator> cacheIndex_;
};

// Registers tv_getdate() (the program's clock, which translated statements call) and the
// exact SUM on an SQLite handle.
void RegisterSqliteFunctions(sqlite3* db);

// Reads the kind of a column from its declared type ("MONEY", "INTEGER", "DATETIME", ...);
// Text for an empty or unknown declaration.
FieldKind KindFromDeclaredType(const QString& declared, bool* known = nullptr);
