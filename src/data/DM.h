#pragma once
#include "data/DatabaseConnection.h"
#include "data/Query.h"

// The data module: the program's one database connection and its two shared queries.
class TVarnelDM {
 public:
  TVarnelDM();
  virtual ~TVarnelDM() = default;
  TVarnelDM(const TVarnelDM&) = delete;
  TVarnelDM& operator=(const TVarnelDM&) = delete;

  DatabaseConnection VarnelConnection;
  Query QCustomization{VarnelConnection};
  Query QDatabaseSettings{VarnelConnection};

  // Puts a connection string on the connection without opening it. BaseFolder is where a
  // relative embedded-database path is taken from.
  void SetConnectionString(const QString& connectionString, const QString& baseFolder = {});

  // After every open: the six session options, as one batch. Raises "Error setting database
  // connection options: \r\n{ErrorMessage}" when they fail.
  void VarnelConnectionAfterConnect();
};

// The program's data module (created at start-up after the main window).
extern TVarnelDM* VarnelDM;
