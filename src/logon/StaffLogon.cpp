/*
 * Runs the staff logon steps over the data module's connection and settings.
 * ReadSharedServerSupport records in the session whether the database serves several sites.
 * SiteNames then offers either one fixed site or the logon accounts' user names. SwitchSite
 * reconnects under the chosen site's account, and CheckStaff matches the user's staff row, site
 * and password hash. SiteNames depends on ReadSharedServerSupport having run first, and SwitchSite
 * and the shared-server branch of SiteNames need loaded logon settings.
 */
#include "logon/StaffLogon.h"

#include "data/Query.h"
#include "logon/DM.h"
#include "logon/LogonSettings.h"
#include "logon/Password.h"
#include "session/Session.h"
#include "session/SiteChecks.h"

namespace {
// Closes a query however the check ends.
struct CloseOnExit {
  Query& query;
  ~CloseOnExit() { query.Close(); }
};
}  // namespace

bool StaffLogon::ReadSharedServerSupport() {
  Query& customization = dm_.QCustomization;
  // QCustomization is shared and may still be open with another statement; closing and clearing it
  // lets this statement replace that one.
  customization.Close();
  customization.SQL.Clear();
  customization.SQL.Add(QStringLiteral("SELECT * FROM Customization WHERE CustKey = N'SharedServerSupport'"));
  customization.Open();
  // A missing row, or any value other than "yes" in some letter case, means a single-site server.
  const bool shared = !customization.Eof() &&
                      customization.FieldByName(QStringLiteral("Value")).AsString().toUpper() == QLatin1String("YES");
  customization.Close();
  session_.SharedServer = shared;
  return shared;
}

QStringList StaffLogon::SiteNames() const {
  if (!session_.SharedServer) return {QStringLiteral("ILL")};
  QStringList names;
  TLogonAccountList& accounts = dm_.LogonSettings()->LogonAccounts();
  for (int i = 0; i < accounts.Count(); ++i) names.append(accounts.Items(i)->Username);
  return names;
}

void StaffLogon::SwitchSite(const QString& site) {
  TLogonSettings& settings = *dm_.LogonSettings();
  const TLogonAccount* current = settings.SelectedLogonAccount();
  // Choosing the current site again skips the reconnect; with no account selected, the empty name
  // counts as the current site.
  if (site == (current ? current->Username : QString())) return;

  DatabaseConnection& connection = dm_.VarnelConnection;
  connection.Close();
  TLogonAccountList& accounts = settings.LogonAccounts();
  // A name that matches no account leaves the previous selection, so the reopen below uses the old
  // account.
  for (int i = 0; i < accounts.Count(); ++i) {
    if (accounts.Items(i)->Username == site) {
      settings.SetSelectedLogonAccount(accounts.Items(i));
      break;
    }
  }
  connection.ConnectionString = settings.ConnectionString();
  connection.Open();
}

StaffLogon::Verdict StaffLogon::CheckStaff(const QString& username, const QString& password, const QString& site) {
  Query qryStaff(dm_.VarnelConnection);
  // Declared after the query, so it is destroyed first and closes the still-living query on every
  // return.
  CloseOnExit closeStaff{qryStaff};
  qryStaff.SQL.Add(StaffRowStatement(username, StaffLiteral::National));
  qryStaff.SQL.Add(QStringLiteral(" AND (TallyvexAccessBorrowing = N'Yes'"));
  qryStaff.SQL.Add(QStringLiteral(" OR TallyvexAccessDocDel = N'Yes' "));
  qryStaff.SQL.Add(QStringLiteral(" OR TallyvexAccessLending = N'Yes') "));
  qryStaff.Open();

  // No staff row carrying any of the three access flags is reported as denied, never as a wrong
  // password.
  if (qryStaff.Eof()) return Verdict::AccessDenied;
  const QString staffSite = qryStaff.FieldByName(QStringLiteral("NVTGC")).AsString();
  // A staff row whose site is "ALL" may log on at any site.
  if (staffSite != site && staffSite != QLatin1String("ALL")) return Verdict::AccessDenied;
  // Compares against the stored text exactly as HashPassword formats it, so the letter case and
  // digits must match.
  if (HashPassword(password) != qryStaff.FieldByName(QStringLiteral("Password")).AsString())
    return Verdict::InvalidPassword;

  // The session changes only on acceptance; both refusal paths leave it as it was.
  session_.SessionUsername = username;
  session_.SessionNVTGC = site;
  return Verdict::Accepted;
}
