#pragma once
#include "data/Connection.h"

#include <QMap>
#include <functional>
#include <memory>

// The program's one database connection (the data module's VarnelConnection). It holds the
// connection string built from the logon settings and chooses the backend when opened:
// a "Data Source" of the form "sqlite:PATH" opens that SQLite file (a relative path from
// BaseFolder); any other data source opens ODBC with the driver named by
// $TALLYVEX_ODBC_DRIVER (default "FreeTDS").
class DatabaseConnection {
 public:
  QString ConnectionString;
  // Folder against which a relative SQLite path is taken (the logon settings file's folder).
  QString BaseFolder;
  // Runs after every successful open; an error it raises closes the connection again and
  // leaves Open().
  std::function<void()> AfterConnect;
  // Told true when a statement has to wait for another workstation (a writer of the embedded
  // database) and false once that statement has finished.
  std::function<void(bool waiting)> WaitNotice;

  void Open();
  void Close();
  bool Connected() const { return backend_ != nullptr; }
  // Uses an already opened backend (tests, the administrator's tool).
  void Attach(std::unique_ptr<Connection> backend);

  Dialect GetDialect() const;
  // Runs a batch; throws when the connection is closed or a statement fails.
  BatchResult Run(const QString& batch);
  // Runs one statement that cannot change data (see Connection::RunReadOnly).
  BatchResult RunReadOnly(const QString& statement);
  // A date as a quoted literal in this connection's dialect: '2026-11-30' or '20261130'.
  QString QuotedDate(const QDate& date) const;

 private:
  friend class Transaction;
  void RunAfterConnect();
  void Adopt(std::unique_ptr<Connection> backend);
  // However a statement ends, a wait it reported is over.
  struct WaitEnd {
    DatabaseConnection& connection;
    ~WaitEnd();
  };
  bool waiting_ = false;
  std::unique_ptr<Connection> backend_;
  int transactionDepth_ = 0;
  bool transactionDoomed_ = false;
  // Counts the closes: a transaction guard of an earlier session has nothing left to commit
  // or roll back, since closing the connection ended its transaction.
  int session_ = 0;
};

// Parses "Key=Value;Key=Value" text. Keys ignore letter case (stored lower-cased); a value
// may be quoted with " or ', a doubled quote standing for itself.
QMap<QString, QString> ParseConnectionString(const QString& text);

// Quotes a connection-string value when it holds a ";" or a quote or starts with blanks.
QString QuoteConnectionStringValue(const QString& value);
