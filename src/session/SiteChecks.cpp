/*
 * Start-up checks that run between connecting and opening the main window: the executable's
 * version against the site's configured one, the choice of LIVE or TEST mode with its table names,
 * and the process types the logged-on staff member may bill. Site values come through
 * Session::InitKey, so each key read here is cached for the rest of the run. The staff lookup goes
 * through StaffRowStatement, which escapes the name with StaffUsernameText.
 */
#include "session/SiteChecks.h"

#include "session/Session.h"
#include "data/OrvikUtils.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "platform/FileVersion.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QFile>

QString ClientVersion() {
  FileVersion::Marker();  // keeps this build's version marker in the executable
  return GetFileVersionText(Paths::ExecutablePath(), 4);
}

bool VersionAccepted(Session& session, const QString& clientVersion) {
  const QString serverVersion = session.InitKey(QStringLiteral("VersionTallyvex"));
  if (clientVersion == serverVersion) return true;
  // This box has no owner window.
  CurrentUi().MessageBox(nullptr,
                         QStringLiteral("This version of the Tallyvex does not match the current server configuration."
                                        "\r\n\r\nClient Version: \t%1\r\nServer Version: \t%2")
                             .arg(clientVersion, serverVersion),
                         QStringLiteral("Version Mismatch"), MsgIcon::Warning);
  // Only its presence counts: support staff drop the file in to run a build ahead of the server.
  return QFile::exists(Paths::InVarnelRoot(QStringLiteral("overrideversion.txt")));
}

void SetOperatingMode(Session& session) {
  // With DisplayError false, a missing key yields KeyValueNotFound, which is not "YES", so a site
  // without the key runs in TEST mode and sees no missing-key message. For example, " yes "
  // becomes "YES" and selects LIVE; "Y" selects TEST.
  const QString value = session.InitKey(QStringLiteral("TallyvexLive"), false).trimmed().toUpper();
  if (value == QLatin1String("YES")) {
    session.SetBillingMode(QStringLiteral("LIVE"));
    return;
  }
  // The mode and the table names are set before the notice appears, so they are in place whichever
  // way the box is closed.
  session.SetBillingMode(QStringLiteral("TEST"));
  CurrentUi().MessageBox(session.OwnerWindow,
                         QStringLiteral("The Tallyvex is currently operating in TEST mode.\r\n\r\nUse the Go Live "
                                        "feature in the Varnel Database Manager when you are ready to go live."),
                         QStringLiteral("Tallyvex Mode"), MsgIcon::Information);
}

StaffAccess ReadStaffAccess(Session& session) {
  Query query(session.Connection);
  query.SQL.Add(StaffRowStatement(session.SessionUsername, StaffLiteral::Plain));
  query.Open();
  const QString yes = QStringLiteral("Yes");
  StaffAccess access;
  // Only the exact text "Yes" grants access: "yes", "YES" or an empty column all give false.
  access.Borrowing = query.FieldByName(QStringLiteral("TallyvexAccessBorrowing")).AsString() == yes;
  access.DocDel = query.FieldByName(QStringLiteral("TallyvexAccessDocDel")).AsString() == yes;
  access.Lending = query.FieldByName(QStringLiteral("TallyvexAccessLending")).AsString() == yes;
  // The same exact match applies to this key. A missing key shows its message, gives the empty
  // text, and so turns EFTS off.
  const bool eftsActive = session.InitKey(QStringLiteral("EFTSActive")) == yes;
  query.Close();
  // EFTS is offered only to staff with lending access, whatever the site key says.
  access.EFTS = access.Lending && eftsActive;
  return access;
}

QString StaffUsernameText(const QString& username) {
  // This throws for a name the database cannot hold, so no statement is built from it.
  CheckTypedText(username, QStringLiteral("user name"));
  return FixSingleQuotes(username);
}

QString StaffRowStatement(const QString& username, StaffLiteral literal) {
  // For example, National with O'Brien gives SELECT * FROM Staff WHERE Username = N'O''Brien';
  // Plain drops the N.
  return QStringLiteral("SELECT * FROM Staff WHERE Username = %1'%2'")
      .arg(literal == StaffLiteral::National ? QStringLiteral("N") : QString(), StaffUsernameText(username));
}
