#pragma once
#include "data/Dataset.h"

#include <QDate>
#include <QString>
#include <functional>

// Which SQL the database speaks. Statements are written in SQL Server's dialect; against
// SQLite they are translated first.
enum class Dialect { SqlServer, Sqlite };

// The outcome of one batch: the first result set that has columns (empty when none) and the
// rows the last data-changing statement affected.
struct BatchResult {
  Dataset data;
  qint64 rowsAffected = -1;
};

// One open database session of a backend.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect GetDialect() const = 0;
  // Runs a batch of one or more statements, written in SQL Server's dialect. Throws a
  // DatabaseError with the database's own message when a statement fails.
  virtual BatchResult Run(const QString& batch) = 0;
  // Runs exactly one statement that cannot change data. Throws a NotReadOnlyError, with
  // nothing changed, when the text holds more than one statement or the statement would
  // write; a DatabaseError when it fails. Not for use inside a transaction.
  virtual BatchResult RunReadOnly(const QString& statement) = 0;

  // Called once when a statement starts waiting for another connection's lock, so that the
  // program can show that it is waiting rather than look frozen.
  std::function<void()> WaitingForLock;
};

// A date as statement text (without apostrophes): "20261130" for SQL Server, whatever its
// language setting; "2026-11-30" for SQLite, whose date-times are ISO text.
QString DateText(Dialect dialect, const QDate& date);
