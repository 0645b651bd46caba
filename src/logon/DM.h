#pragma once
#include "data/DatabaseConnection.h"
#include "data/Query.h"

#include <memory>

class TLogonSettings;

// The data module: the program's one database connection, its two shared queries and the
// loaded logon settings. (Compiled into the logon library, which the logon settings live in.)
class TVarnelDM {
 public:
  TVarnelDM();
  virtual ~TVarnelDM();
  TVarnelDM(const TVarnelDM&) = delete;
  TVarnelDM& operator=(const TVarnelDM&) = delete;

  DatabaseConnection VarnelConnection;
  Query QCustomization{VarnelConnection};
  Query QDatabaseSettings{VarnelConnection};

  // Loads the logon settings file (found as TLogonSettings finds it) and puts its connection
  // string on the connection, without opening it; a relative embedded-database path is taken
  // from the loaded file's folder. Raises "Unable to load logon settings: {Reason}".
  bool InitializeLogonSettings(const QString& AFilename);
  // The loaded logon settings; none before InitializeLogonSettings succeeded.
  TLogonSettings* LogonSettings() const { return FLogonSettings.get(); }

  // Puts a connection string on the connection without opening it. BaseFolder is where a
  // relative embedded-database path is taken from.
  void SetConnectionString(const QString& connectionString, const QString& baseFolder = {});

  // After every open: the six session options, as one batch. Raises "Error setting database
  // connection options: \r\n{ErrorMessage}" when they fail.
  void VarnelConnectionAfterConnect();

 private:
  std::unique_ptr<TLogonSettings> FLogonSettings;
};

// The program's data module (created at start-up after the main window).
extern TVarnelDM* VarnelDM;
