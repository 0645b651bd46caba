#pragma once
#include "data/DatabaseConnection.h"
#include "session/LocalInfo.h"
#include "session/ProcessType.h"
#include "data/TableNames.h"
#include "platform/Log.h"

#include <QString>
#include <QStringList>
#include <functional>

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

  QString SessionUsername;                       // as typed at logon; written into Staff columns
  QString SessionNVTGC = QStringLiteral("ILL");  // the site chosen at logon
  bool SharedServer = false;                     // the database serves several sites
  QString BillingMode = QStringLiteral("LIVE");  // "LIVE" or "TEST"
  TableNames Tables = TableNames::Live();
  ProcessType CurrentProcessType;  // changes with the side bar
  QString LastProcess;

  // The LocalInfo columns that invoice printing selects: the common ones, then the contact
  // columns of the current process type (refilled at every process-type switch).
  QStringList FLocalInfoCommonFields = LocalInfo::CommonFields();
  QStringList FLocalInfoProcessSpecificFields;

  // The window that owns the session's message boxes (the main window); none before it exists.
  QWidget* OwnerWindow = nullptr;

  // The main window's logger "TMainForm".
  Log FLog{"TMainForm"};

  // True while an invoice generation run or the deletion of a generated session is going
  // (with the page's own steps around it); the main window refuses to close meanwhile and its
  // side bar ignores clicks.
  bool IsGeneratingInvoices = false;
  bool IsDeletingInvoices = false;

  // The main window's status line: ShowStatus writes the text and lets the window repaint
  // (an empty text clears it); ShowProgress moves the progress bar (maximum 0 hides it).
  std::function<void(const QString&)> ShowStatus = [](const QString&) {};
  std::function<void(int position, int maximum)> ShowProgress = [](int, int) {};

  // The value of a site configuration key, cached for the run. A missing key shows
  // "Key value not found for {Key}" and gives the empty text; with DisplayError false it
  // gives "KEYVALUENOTFOUND" without a message. On a shared server only the logged-on
  // site's row counts.
  QString InitKey(const QString& Key, bool DisplayError = true);
  static inline const QString KeyValueNotFound = QStringLiteral("KEYVALUENOTFOUND");

  // Sets BillingMode and the five table names together.
  void SetBillingMode(const QString& mode) {
    BillingMode = mode;
    Tables = TableNames::ForMode(mode);
  }

 private:
  // "Key=Value" lines of the keys found so far; missing keys are not cached.
  QStringList FCustomizationCache;
};

// Sets a flag (IsGeneratingInvoices, IsDeletingInvoices, ...) for as long as the scope lasts
// and then puts back what it was, so that a command's scope and the operation's own nest.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = previous_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool previous_;
};
