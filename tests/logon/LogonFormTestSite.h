#pragma once
// A site to log on to, for the logon dialog's and the main window's tests: a fresh embedded
// database and a logon settings file that points at it.
#include "logon/LogonSettingsFile.h"
#include "logon/Password.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QList>

// The site's database lives in its own folder, so that a test can take the folder away to
// make the site unreachable.
inline QString SiteDatabasePath() {
  QDir(TestHome()).mkpath(QStringLiteral("site"));
  return TestHome() + QStringLiteral("/site/varnel.db");
}

struct LogonTestSite {
  TestDatabase db{SiteDatabasePath()};
  QString logonFile = TestHome() + QStringLiteral("/Logon.dbc");

  explicit LogonTestSite(const QList<TLogonAccount>& accounts = {}) { WriteLogonSettings(accounts); }

  // The settings file: the default login, and one login per site of a shared server. The
  // database is named by its full path unless DatabasePath gives another (a relative one is
  // taken from the settings file's folder).
  void WriteLogonSettings(const QList<TLogonAccount>& accounts, const QString& databasePath = {}) {
    LogonSettingsContent content;
    content.DataSource = QStringLiteral("sqlite:") + (databasePath.isEmpty() ? db.Path() : databasePath);
    content.InitialCatalog = QStringLiteral("Varnel");
    content.UserID = QStringLiteral("varnel");
    content.Password = QStringLiteral("default");
    content.Accounts = accounts;
    WriteLogonSettingsFile(logonFile, content);
  }

  void AddStaffMember(const QString& username, const QString& password, const QString& site = QStringLiteral("ILL"),
                      const QString& borrowing = QStringLiteral("Yes"), const QString& docDel = QStringLiteral("Yes"),
                      const QString& lending = QStringLiteral("Yes")) {
    db.AddStaff(username, HashPassword(password), site, borrowing, docDel, lending);
  }
};

inline TLogonAccount SiteLogin(const QString& site) {
  TLogonAccount account;
  account.Username = site;
  account.Password = site.toLower() + QStringLiteral("-password");
  return account;
}
