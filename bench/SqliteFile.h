#pragma once
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// Direct access to an SQLite file through the sqlite3 API, for what the benchmark does beside
// the program: filling the site quickly, writing the floor and reading rows back for checks.
class SqliteFile {
 public:
  explicit SqliteFile(const QString& path);
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  sqlite3* Handle() const { return db_; }
  // Runs statements without results; throws std::runtime_error with SQLite's message.
  void Exec(const QString& sql);

 private:
  sqlite3* db_ = nullptr;
};

// One prepared statement, reused for every row: bind, run, and it is reset for the next one.
class Statement {
 public:
  Statement(SqliteFile& file, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1, as in SQLite.
  Statement& Bind(int index, qint64 value);
  Statement& Bind(int index, const QString& text);
  // Runs a statement without result rows and makes it ready for the next binding.
  void Run();
  // Steps to the next result row; false after the last one (the statement is then reset).
  bool Next();
  int ColumnCount() const;
  QString Text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};
