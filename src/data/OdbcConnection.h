#pragma once
#include "data/Connection.h"

#include <QString>

// A database reached through the ODBC driver manager: SQL Server through its driver (the
// usual case), or any driver for which the dialect is detected from the database's name.
class OdbcConnection : public Connection {
 public:
  struct Settings {
    QString driver;  // as registered with the driver manager, e.g. "FreeTDS"
    QString server;
    QString database;
    QString user;
    QString password;
    int loginTimeoutSeconds = 30;
    bool encrypt = false;
    QString extra;  // further "KEY=value;" pairs for the driver
  };

  // Connects; throws a DatabaseError with the driver's message when it cannot.
  explicit OdbcConnection(const Settings& settings);
  ~OdbcConnection() override;
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  Dialect GetDialect() const override { return dialect_; }
  BatchResult Run(const QString& batch) override;
  // One statement, inside a transaction that is always rolled back; a statement that
  // reports changed rows is refused.
  BatchResult RunReadOnly(const QString& statement) override;

  // The ODBC connection string for these settings; values are braced when they need it.
  static QString ConnectionStringFor(const Settings& settings);

 private:
  void RollBack();
  BatchResult RunOne(const QString& statement, bool& haveData, BatchResult& result);

  void* env_ = nullptr;
  void* dbc_ = nullptr;
  Dialect dialect_ = Dialect::SqlServer;
};
