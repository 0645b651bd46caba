#pragma once
#include <QString>
#include <QStringList>

class Session;
class TVarnelDM;

// What the logon decides, below the dialog: whether the database serves several sites, which
// site logins it offers, the switch to the chosen site's login, and the staff member's check.
class StaffLogon {
 public:
  enum class Verdict { Accepted, AccessDenied, InvalidPassword };

  StaffLogon(Session& session, TVarnelDM& dm) : session_(session), dm_(dm) {}

  // Reads the site key "SharedServerSupport" ("YES" in any letter case) into SharedServer.
  bool ReadSharedServerSupport();
  // The sites to choose from: the logon settings' site logins on a shared server (none means
  // the configuration is unusable), else only "ILL".
  QStringList SiteNames() const;
  // Reconnects with the chosen site's login when it is not the one in use; the connection's
  // error is raised when that login cannot connect.
  void SwitchSite(const QString& site);
  // Looks up the staff member exactly as typed. Accepted when a row with access to a billing
  // module belongs to the site (or to "ALL") and the password's hash matches; only then are
  // SessionUsername and SessionNVTGC set.
  Verdict CheckStaff(const QString& username, const QString& password, const QString& site);

 private:
  Session& session_;
  TVarnelDM& dm_;
};
