#pragma once
#include "data/DatabaseConnection.h"
#include "data/TableNames.h"
#include "platform/Log.h"

#include <QString>

class QWidget;

// What the program knows about the logged-on staff member and the site for this run: the
// session variables, the operating mode with its table names, the connection and the log.
// The main window owns it; subsystem operations take it.
class Session {
 public:
  explicit Session(DatabaseConnection& connection) : Connection(connection) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  DatabaseConnection& Connection;

  QString SessionUsername;              // as typed at logon; written into Staff columns
  QString SessionNVTGC = QStringLiteral("ILL");  // the site chosen at logon
  bool SharedServer = false;            // the database serves several sites
  QString BillingMode = QStringLiteral("LIVE");  // "LIVE" or "TEST"
  TableNames Tables = TableNames::Live();
  QString CurrentProcessType;           // "Borrowing", "Doc Del", "Lending" or "EFTS"
  QString LastProcess;

  // The window that owns the session's message boxes (the main window); none before it exists.
  QWidget* OwnerWindow = nullptr;

  // The main window's logger "TMainForm".
  Log FLog{"TMainForm"};

  // Sets BillingMode and the five table names together.
  void SetBillingMode(const QString& mode) {
    BillingMode = mode;
    Tables = TableNames::ForMode(mode);
  }
};
