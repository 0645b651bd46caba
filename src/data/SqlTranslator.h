#pragma once
#include <QString>
#include <QStringList>

// Rewrites statements written in SQL Server's dialect into SQLite's, token by token and never
// inside string literals:
//   N'...'                      -> '...'
//   GETDATE()                   -> the local time (in the embedded engine: the program's clock)
//   ISNULL(                     -> IFNULL(
//   LEN(                        -> LENGTH(
//   DATEPART(part, x), DATENAME(part, x) -> strftime forms
//   CONVERT(date, x)            -> date(x)
//   SET <session option> ...    -> dropped up to the end of its line or ";"
//   BEGIN/COMMIT/ROLLBACK TRAN[SACTION] -> BEGIN/COMMIT/ROLLBACK
//   INFORMATION_SCHEMA.Tables   -> a view of sqlite_master's tables
// Anything else is passed through, so SQLite reports what it cannot run.
enum class SqliteTarget {
  EmbeddedEngine,  // our own SQLite connection, which registers tv_getdate() on the clock
  PlainSqlite,     // SQLite behind another program (its ODBC driver): built-in functions only
};
QString TranslateToSqlite(const QString& statement, SqliteTarget target = SqliteTarget::EmbeddedEngine);

// Splits a batch into its statements at semicolons outside literals, brackets and comments;
// statements that hold only blanks and comments are left out.
QStringList SplitStatements(const QString& batch);

// The words of a batch outside literals, quoted names and comments, as written.
QStringList StatementWords(const QString& batch);
