// The logon's decisions without the dialog: the staff check against the site's Staff rows,
// and the site logins of a shared server with the switch to the chosen one.
#include "logon/StaffLogon.h"

#include "logon/DM.h"
#include "logon/LogonFormTestSite.h"
#include "logon/LogonSettings.h"
#include "session/Session.h"
#include "session/SiteChecks.h"
#include "data/Error.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Fixture members are built in declaration order, so the session is bound to the data module's
// connection and the logon receives both the session and the module.
class StaffLogonTest : public testing::Test {
 protected:
  // The steps run in a fixed order. The logon settings file is loaded first, then the connection
  // is opened, and only then is the shared-server customization read over that open connection.
  StaffLogon& Connect() {
    dm.InitializeLogonSettings(site.logonFile);
    dm.VarnelConnection.Open();
    logon.ReadSharedServerSupport();
    return logon;
  }

  LogonTestSite site;
  TVarnelDM dm;
  Session session{dm.VarnelConnection};
  StaffLogon logon{session, dm};
};

TEST_F(StaffLogonTest, TheStaffRowDecidesAndOnlyAnAcceptedLogonSetsTheSession) {
  using Verdict = StaffLogon::Verdict;
  // The quoted name must match its own row exactly. It is checked beside the "x' OR '1'='1" case
  // below, which must match no row at all.
  site.AddStaffMember(QStringLiteral("alice"), QStringLiteral("secret"));
  site.AddStaffMember(QStringLiteral("O'Brien \"Bo\""), QStringLiteral("pw"));
  // These rows cover three cases: a staff member for this site whose three access columns are all
  // "No", one for another site, and one for "ALL" sites.
  site.AddStaffMember(QStringLiteral("noaccess"), QStringLiteral("pw"), QStringLiteral("ILL"), QStringLiteral("No"),
                      QStringLiteral("No"), QStringLiteral("No"));
  site.AddStaffMember(QStringLiteral("elsewhere"), QStringLiteral("pw"), QStringLiteral("XYZ"));
  site.AddStaffMember(QStringLiteral("everywhere"), QStringLiteral("pw"), QStringLiteral("ALL"));
  struct Case {
    const char* username;
    const char* password;
    Verdict verdict;
  };
  // The password comparison is case sensitive. An unknown name, or a name with a leading space, is
  // AccessDenied rather than InvalidPassword. A row for another site is refused, while "ALL"
  // matches the site "ILL".
  const Case cases[] = {
      {"alice", "secret", Verdict::Accepted},        {"alice", "Secret", Verdict::InvalidPassword},
      {"ghost", "secret", Verdict::AccessDenied},    {"noaccess", "pw", Verdict::AccessDenied},
      {"elsewhere", "pw", Verdict::AccessDenied},    {"everywhere", "pw", Verdict::Accepted},
      {"O'Brien \"Bo\"", "pw", Verdict::Accepted},   {" alice", "secret", Verdict::AccessDenied},
      {"x' OR '1'='1", "pw", Verdict::AccessDenied},
  };
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.username);
    // The username is cleared before every case, so an accepted earlier case cannot make a later
    // refused one look as if it set the session.
    session.SessionUsername.clear();
    const QString username = QString::fromUtf8(c.username);
    EXPECT_EQ(logon.CheckStaff(username, QString::fromUtf8(c.password), QStringLiteral("ILL")), c.verdict);
    // Only an accepted logon writes the session username, and it writes the name exactly as typed.
    EXPECT_EQ(session.SessionUsername, c.verdict == Verdict::Accepted ? username : QString());
  }
  // The access check after logon finds the same row by the same statement.
  site.db.AddCustomization(QStringLiteral("EFTSActive"), QStringLiteral("No"));
  // ReadStaffAccess looks the row up by the session username, so it must find the quoted name's
  // row just as CheckStaff did.
  session.SessionUsername = QStringLiteral("O'Brien \"Bo\"");
  EXPECT_TRUE(ReadStaffAccess(session).Borrowing);
}

TEST_F(StaffLogonTest, ASharedServerOffersItsSiteLoginsAndSwitchesToTheChosenOne) {
  // Two site logins are written into the logon settings. While the SharedServerSupport
  // customization is absent, only the site's own name "ILL" is offered.
  site.WriteLogonSettings({SiteLogin(QStringLiteral("NORTH")), SiteLogin(QStringLiteral("SOUTH"))});
  Connect();
  EXPECT_FALSE(session.SharedServer);
  EXPECT_EQ(logon.SiteNames(), QStringList{QStringLiteral("ILL")});

  // The customization is added after Connect. Calling ReadSharedServerSupport again picks it up,
  // so the value is read from the database on each call.
  site.db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("yes"));
  EXPECT_TRUE(logon.ReadSharedServerSupport());
  EXPECT_EQ(logon.SiteNames(), (QStringList{QStringLiteral("NORTH"), QStringLiteral("SOUTH")}));
  // Switching reconnects with the chosen login and records it as the selected logon account.
  logon.SwitchSite(QStringLiteral("SOUTH"));
  EXPECT_TRUE(dm.VarnelConnection.Connected());
  EXPECT_EQ(dm.LogonSettings()->SelectedLogonAccount()->Username, QStringLiteral("SOUTH"));

  // A login that cannot connect raises the connection's error.
  ASSERT_TRUE(QDir(TestHome()).rename(QStringLiteral("site"), QStringLiteral("gone")));
  // With the site folder renamed away, the connection for "NORTH" cannot open, and SwitchSite lets
  // the connection's AppError through.
  EXPECT_THROW(logon.SwitchSite(QStringLiteral("NORTH")), AppError);
}

TEST_F(StaffLogonTest, ASharedServerWithoutSiteLoginsOffersNoSite) {
  // The value "YES" is upper case here, where the earlier test used "yes". With no site logins in
  // the settings, the offered list is empty rather than falling back to the site's own name.
  site.db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("YES"));
  Connect();
  EXPECT_TRUE(session.SharedServer);
  EXPECT_TRUE(logon.SiteNames().isEmpty());
}

}  // namespace
