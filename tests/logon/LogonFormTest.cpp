// The logon dialog against a real embedded site: OK enabling, the staff lookup and its
// refusals, remember-me, and the site list of a shared server with its reconnection.
#include "session/Session.h"
#include "logon/DM.h"
#include "logon/widgets/Logon.h"
#include "logon/LogonFormTestSite.h"
#include "logon/LogonSettings.h"
#include "platform/Settings.h"
#include "platform/widgets/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh site, made of a database in its own folder and a logon settings file,
// plus a scripted UI that records message boxes, a data module, and the session and dialog built
// on them. Fields are destroyed in reverse order, so the form goes before the session and the data
// module.
class LogonFormTest : public testing::Test {
 protected:
  void SetUp() override {
    // Message boxes raised by the dialog are recorded in ui, where the tests read their text,
    // caption, icon and owner.
    SetCurrentUi(&ui);
    // alice is created with the helper's defaults: site ILL, with borrowing, document delivery and
    // lending all set to Yes.
    site.AddStaffMember(QStringLiteral("alice"), QStringLiteral("secret"));
  }
  void TearDown() override {
    // The dialog is destroyed while the scripted UI is still the current one, and only then is the
    // UI cleared.
    form.reset();
    SetCurrentUi(nullptr);
  }

  // Loads the settings and connects as the start-up does, then prepares a fresh dialog.
  TLogonForm& Open() {
    // Settings are loaded and the connection opened only on the first call. Later calls reuse the
    // same data module, so a site login chosen in an earlier attempt stays in the connection.
    if (!dm.LogonSettings()) {
      dm.InitializeLogonSettings(site.logonFile);
      dm.VarnelConnection.Open();
    }
    // The old dialog is destroyed before the session it was built on is replaced.
    form.reset();
    // A new Session for each dialog, so the user name and site of an earlier attempt cannot leak
    // into the checks of the next one.
    session = std::make_unique<Session>(dm.VarnelConnection);
    form = std::make_unique<TLogonForm>(*session, dm);
    // FormShow's result is kept in shown; it is false when the dialog ends itself during showing,
    // as in the shared-server test that has no site logins.
    shown = form->FormShow();
    form->show();
    return *form;
  }

  template <typename T>
  T* Find(const char* name) {
    // Widgets are looked up by object name; a missing one fails the test with that name.
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QLineEdit* Username() { return Find<QLineEdit>("txtUsername"); }
  QLineEdit* Password() { return Find<QLineEdit>("txtPassword"); }
  QPushButton* OK() { return Find<QPushButton>("btnOK"); }
  QComboBox* Sites() { return Find<QComboBox>("cbLogonSite"); }
  QCheckBox* RememberMe() { return Find<QCheckBox>("chkRememberMe"); }

  // Both fields are filled before the click, so OK has already been enabled from their text when
  // it is pressed.
  void LogOn(const QString& username, const QString& password) {
    Username()->setText(username);
    Password()->setText(password);
    OK()->click();
  }
  // Accepted is true only after a logon that succeeded.
  bool Accepted() const { return form->result() == QDialog::Accepted; }

  LogonTestSite site;
  ScriptedUi ui;
  TVarnelDM dm;
  std::unique_ptr<Session> session;
  std::unique_ptr<TLogonForm> form;
  bool shown = false;
};

// Checks the dialog's fixed layout: title, size, frameless window, captions with their mnemonics,
// the default button, the masked password, the non-editable site list and the credentials group.
TEST_F(LogonFormTest, HasTheComponentsOfItsLayout) {
  Open();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Tallyvex Logon"));
  EXPECT_EQ(form->size(), QSize(400, 200));
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
  const std::pair<const char*, const char*> captions[] = {{"lblApplicationName", "Tallyvex"},
                                                          {"lblUsername", "&Username"},
                                                          {"lblPassword", "&Password"},
                                                          {"lblSite", "&Site"}};
  for (const auto& [name, caption] : captions)
    EXPECT_EQ(Find<QLabel>(name)->text(), QString::fromUtf8(caption)) << name;
  EXPECT_EQ(RememberMe()->text(), QStringLiteral("&Remember Me"));
  EXPECT_EQ(OK()->text(), QStringLiteral("OK"));
  EXPECT_TRUE(OK()->isDefault());
  EXPECT_EQ(Find<QPushButton>("btnCancel")->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(Password()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(Sites()->isEditable());
  Find<QGroupBox>("grpCredentials");

  // The connection hint appears as the tooltip of the application image and is read back unchanged
  // through ConnectionHint.
  form->SetConnectionHint(QStringLiteral("sqlite:varnel.db\\Varnel"));
  form->SetVersion(QStringLiteral("Version 3.2.0.5"));
  EXPECT_EQ(Find<QLabel>("imgApplication")->toolTip(), QStringLiteral("sqlite:varnel.db\\Varnel"));
  EXPECT_EQ(form->ConnectionHint(), QStringLiteral("sqlite:varnel.db\\Varnel"));
  EXPECT_EQ(Find<QLabel>("lblVersion")->text(), QStringLiteral("Version 3.2.0.5"));

  // Escape cancels the dialog.
  QTest::keyClick(form.get(), Qt::Key_Escape);
  // Escape rejects the dialog and hides it without any logon.
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(LogonFormTest, OKIsEnabledOnlyWhenUserNameAndPasswordHoldMoreThanBlanks) {
  struct Case {
    const char* username;
    const char* password;
    bool enabled;
  };
  // OK is enabled only when both fields hold at least one non-blank character. Blanks around real
  // text still count, so " alice " / " s " enables OK, while "alice" / three blanks does not.
  const Case cases[] = {{"", "", false},         {"alice", "", false}, {"alice", "   ", false},
                        {"  ", "secret", false}, {"alice", "s", true}, {" alice ", " s ", true}};
  Open();
  EXPECT_FALSE(OK()->isEnabled()) << "disabled when the dialog opens";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.username + "' / '" + c.password + "'");
    Username()->setText(QString::fromUtf8(c.username));
    Password()->setText(QString::fromUtf8(c.password));
    EXPECT_EQ(OK()->isEnabled(), c.enabled);
  }
}

TEST_F(LogonFormTest, StaffLookupAcceptsOrRefusesAsTheStaffRowSays) {
  // A name holding a single quote must be looked up as written.
  site.AddStaffMember(QStringLiteral("O'Brien"), QStringLiteral("pw"));
  // noaccess has all three permissions set to No.
  site.AddStaffMember(QStringLiteral("noaccess"), QStringLiteral("pw"), QStringLiteral("ILL"), QStringLiteral("No"),
                      QStringLiteral("No"), QStringLiteral("No"));
  // elsewhere belongs to site XYZ, which is not the dialog's site.
  site.AddStaffMember(QStringLiteral("elsewhere"), QStringLiteral("pw"), QStringLiteral("XYZ"));
  // everywhere belongs to site ALL, which these cases accept.
  site.AddStaffMember(QStringLiteral("everywhere"), QStringLiteral("pw"), QStringLiteral("ALL"));
  // lender has only lending set to Yes.
  site.AddStaffMember(QStringLiteral("lender"), QStringLiteral("pw"), QStringLiteral("ILL"), QStringLiteral("No"),
                      QStringLiteral("No"), QStringLiteral("Yes"));

  struct Case {
    const char* username;
    const char* password;
    const char* message;  // nullptr: logged on
    const char* focus;    // where the focus goes after a refusal
  };
  // Logon succeeds for a matching password when the staff site is ILL or ALL and at least one
  // permission is Yes. A wrong password gives Invalid Password and puts the focus on the password
  // field. An unknown name, a staff member with no permission or a staff member of another site
  // gives Access Denied and puts the focus on the user name. Names are matched literally, so a
  // leading blank, quotes and SQL-like text find no row.
  const Case cases[] = {
      {"alice", "secret", nullptr, nullptr},
      {"alice", "Secret", "Invalid Password", "txtPassword"},
      {"ghost", "secret", "Access Denied", "txtUsername"},
      {"noaccess", "pw", "Access Denied", "txtUsername"},
      {"elsewhere", "pw", "Access Denied", "txtUsername"},
      {"everywhere", "pw", nullptr, nullptr},
      {"lender", "pw", nullptr, nullptr},
      {"O'Brien", "pw", nullptr, nullptr},
      {" alice", "secret", "Access Denied", "txtUsername"},  // looked up with the blank
      {"x' OR '1'='1", "pw", "Access Denied", "txtUsername"},
      {"say \"hi\"; --", "pw", "Access Denied", "txtUsername"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.username);
    // Recorded calls are cleared so that each case sees only its own message boxes.
    ui.calls.clear();
    Open();
    LogOn(QString::fromUtf8(c.username), QString::fromUtf8(c.password));
    if (!c.message) {
      EXPECT_TRUE(Accepted());
      EXPECT_TRUE(ui.MessageBoxes().isEmpty());
      EXPECT_EQ(session->SessionUsername, QString::fromUtf8(c.username));
      // Even for everywhere, whose row says ALL, the session's site is ILL.
      EXPECT_EQ(session->SessionNVTGC, QStringLiteral("ILL"));
      EXPECT_FALSE(session->SharedServer);
      continue;
    }
    EXPECT_FALSE(Accepted());
    // A refusal leaves the dialog open for another try.
    EXPECT_TRUE(form->isVisible()) << "the dialog stays open for another try";
    ASSERT_EQ(ui.MessageBoxes().size(), 1);
    const auto box = ui.MessageBoxes().first();
    EXPECT_EQ(box.text, QString::fromUtf8(c.message));
    EXPECT_EQ(box.caption, QStringLiteral("Logon Error"));
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.owner, QStringLiteral("LogonForm"));
    EXPECT_EQ(form->focusWidget()->objectName(), QString::fromUtf8(c.focus));
    // After a refusal the session user name must still be empty.
    EXPECT_TRUE(session->SessionUsername.isEmpty());
  }
}

// A user name the database cannot hold never reaches a statement: its message is shown once
// and the dialog stays open for another try.
TEST_F(LogonFormTest, AUserNameWithAControlCharacterIsRefusedByTheProgram) {
  Open();
  // The control character is refused before any lookup. It sits at zero-based index 2, and the
  // message reports it as position 3 with code 1, so positions in the message count from one.
  LogOn(QStringLiteral("al\x01ice"), QStringLiteral("secret"));
  EXPECT_FALSE(Accepted());
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_EQ(
      ui.MessageBoxes().first().text,
      QStringLiteral("The user name holds a character that cannot be stored (the control character 1 at position 3). "
                     "Remove it and try again."));
  EXPECT_TRUE(session->SessionUsername.isEmpty());
  // The same dialog then accepts a valid logon, so the refusal left nothing blocking.
  LogOn(QStringLiteral("alice"), QStringLiteral("secret"));
  EXPECT_TRUE(Accepted());
}

TEST_F(LogonFormTest, AFailedAttemptLeavesTheDialogReadyForTheNextOne) {
  Open();
  LogOn(QStringLiteral("alice"), QStringLiteral("wrong"));
  EXPECT_FALSE(Accepted());
  LogOn(QStringLiteral("alice"), QStringLiteral("secret"));
  EXPECT_TRUE(Accepted());
}

// Remember-me writes a flag and the last user name to the user settings key when a logon succeeds.
TEST_F(LogonFormTest, RememberMeStoresTheUserNameOnlyWhenChecked) {
  Open();
  EXPECT_FALSE(RememberMe()->isChecked()) << "nothing stored yet";
  RememberMe()->setChecked(true);
  LogOn(QStringLiteral("alice"), QStringLiteral("secret"));
  ASSERT_TRUE(Accepted());
  {
    auto key = Settings::UserVarnelKey();
    // A checked box is stored as 1, and the user name is stored next to it.
    EXPECT_EQ(key->value(QStringLiteral("Tallyvex/Remember Username")).toInt(), 1);
    EXPECT_EQ(key->value(QStringLiteral("Tallyvex/Last Username")).toString(), QStringLiteral("alice"));
  }

  Open();
  EXPECT_TRUE(RememberMe()->isChecked());
  EXPECT_EQ(Username()->text(), QStringLiteral("alice"));
  EXPECT_TRUE(Password()->text().isEmpty());
  // With a remembered name, the next dialog prefills the user name, leaves the password empty and
  // puts the focus on the password field.
  EXPECT_EQ(form->focusWidget(), Password()) << "the remembered name moves the focus to the password";

  // Unchecked at the next logon: the flag goes off, the stored name stays but is not shown.
  site.AddStaffMember(QStringLiteral("bob"), QStringLiteral("pw"));
  // bob logs on with the box unchecked.
  RememberMe()->setChecked(false);
  LogOn(QStringLiteral("bob"), QStringLiteral("pw"));
  ASSERT_TRUE(Accepted());
  {
    auto key = Settings::UserVarnelKey();
    EXPECT_EQ(key->value(QStringLiteral("Tallyvex/Remember Username")).toInt(), 0);
    // The flag is now 0, but Last Username still holds alice and is not replaced by bob.
    EXPECT_EQ(key->value(QStringLiteral("Tallyvex/Last Username")).toString(), QStringLiteral("alice"));
  }
  Open();
  EXPECT_FALSE(RememberMe()->isChecked());
  // With the flag at 0 the stored name is not shown.
  EXPECT_TRUE(Username()->text().isEmpty());
}

TEST_F(LogonFormTest, AnUnreadableRememberFlagLeavesTheBoxUnchecked) {
  // A flag that is not a number is read as off, so the stored name is not shown either.
  Settings::UserVarnelKey()->setValue(QStringLiteral("Tallyvex/Remember Username"), QStringLiteral("perhaps"));
  Settings::UserVarnelKey()->setValue(QStringLiteral("Tallyvex/Last Username"), QStringLiteral("alice"));
  Open();
  EXPECT_FALSE(RememberMe()->isChecked());
  EXPECT_TRUE(Username()->text().isEmpty());
}

// Without shared-server support the site list holds only ILL and is disabled. No site account is
// selected, and the connection keeps the settings file's default user.
TEST_F(LogonFormTest, ASingleSiteDatabaseOffersOnlyIllAndKeepsTheDefaultLogin) {
  Open();
  ASSERT_TRUE(shown);
  EXPECT_EQ(Sites()->count(), 1);
  EXPECT_EQ(Sites()->currentText(), QStringLiteral("ILL"));
  EXPECT_FALSE(Sites()->isEnabled());
  LogOn(QStringLiteral("alice"), QStringLiteral("secret"));
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(dm.LogonSettings()->SelectedLogonAccount(), nullptr);
  EXPECT_TRUE(dm.VarnelConnection.ConnectionString.contains(QStringLiteral("User ID=varnel;")));
}

TEST_F(LogonFormTest, ASharedServerOffersTheSiteLoginsAndReconnectsWithTheChosenOne) {
  // Two site logins are written. SiteLogin gives each the lower-cased site name followed by
  // "-password", e.g. NORTH gets north-password.
  site.WriteLogonSettings({SiteLogin(QStringLiteral("NORTH")), SiteLogin(QStringLiteral("SOUTH"))});
  // The dialog's own lookup of this key ignores letter case.
  site.db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("yes"), QStringLiteral("NORTH"));
  // sam belongs to SOUTH only.
  site.AddStaffMember(QStringLiteral("sam"), QStringLiteral("pw"), QStringLiteral("SOUTH"));

  Open();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(session->SharedServer);
  EXPECT_TRUE(Sites()->isEnabled());
  ASSERT_EQ(Sites()->count(), 2);
  EXPECT_EQ(Sites()->itemText(0), QStringLiteral("NORTH"));
  EXPECT_EQ(Sites()->itemText(1), QStringLiteral("SOUTH"));
  // The first site login is selected when the dialog opens.
  EXPECT_EQ(Sites()->currentIndex(), 0);

  // On the wrong site the staff member is refused, after the dialog switched to that login.
  LogOn(QStringLiteral("sam"), QStringLiteral("pw"));
  EXPECT_FALSE(Accepted());
  EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Access Denied")});
  // The attempt switched the connection to the NORTH login even though the staff lookup then
  // refused sam.
  EXPECT_EQ(dm.LogonSettings()->SelectedLogonAccount()->Username, QStringLiteral("NORTH"));
  EXPECT_TRUE(dm.VarnelConnection.ConnectionString.contains(QStringLiteral("User ID=NORTH;Password=north-password;")));

  // sam's name and password are still in the fields, so choosing SOUTH and pressing OK again
  // reconnects with the SOUTH login, and this time sam is accepted.
  Sites()->setCurrentIndex(1);
  OK()->click();
  EXPECT_TRUE(Accepted());
  EXPECT_TRUE(dm.VarnelConnection.Connected());
  EXPECT_EQ(dm.LogonSettings()->SelectedLogonAccount()->Username, QStringLiteral("SOUTH"));
  EXPECT_TRUE(dm.VarnelConnection.ConnectionString.contains(QStringLiteral("User ID=SOUTH;Password=south-password;")));
  // The session takes its site from the chosen login.
  EXPECT_EQ(session->SessionNVTGC, QStringLiteral("SOUTH"));
  EXPECT_EQ(session->SessionUsername, QStringLiteral("sam"));
}

TEST_F(LogonFormTest, TheSiteSwitchFindsARelativeDatabasePathWhereTheSettingsFileIs) {
  // The settings file names the database relative to its own folder, which is not the
  // program's working folder; the site's login changes only the login.
  ASSERT_NE(QDir::currentPath(), QDir(TestHome()).absolutePath());
  // The database is named by a path relative to the settings file's folder, "site/varnel.db",
  // which resolves to the site database.
  site.WriteLogonSettings({SiteLogin(QStringLiteral("NORTH"))}, QStringLiteral("site/varnel.db"));
  site.db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("Yes"));
  site.AddStaffMember(QStringLiteral("nora"), QStringLiteral("pw"), QStringLiteral("NORTH"));

  Open();
  ASSERT_TRUE(shown);
  LogOn(QStringLiteral("nora"), QStringLiteral("pw"));
  // Any message box here means the reconnection could not find the database; its texts are
  // printed.
  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Accepted());
  EXPECT_TRUE(dm.VarnelConnection.ConnectionString.contains(QStringLiteral("User ID=NORTH;")));
  // After switching to the site login, the connection's base folder is still the settings file's
  // folder, so the relative path still resolves there.
  EXPECT_EQ(QDir(dm.VarnelConnection.BaseFolder).absolutePath().toStdString(),
            QDir(TestHome()).absolutePath().toStdString());
}

TEST_F(LogonFormTest, ASharedServerWithoutSiteLoginsEndsTheDialog) {
  // Shared-server support is switched on, but the fixture's settings file lists no site logins.
  site.db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("YES"));
  Open();
  // FormShow returns false and the dialog ends itself as rejected, with a single error box owned
  // by the form.
  EXPECT_FALSE(shown);
  EXPECT_EQ(form->result(), QDialog::Rejected);
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  const auto box = ui.MessageBoxes().first();
  EXPECT_EQ(box.text, QStringLiteral("Shared server configuration requires at least one account in logon settings."));
  EXPECT_EQ(box.caption, QStringLiteral("Shared Server Configuration Error"));
  EXPECT_EQ(box.icon, MsgIcon::Error);
  EXPECT_EQ(box.owner, QStringLiteral("LogonForm"));
}

// The site login is valid while the dialog is shown; the database folder is then renamed so that
// the reconnection made on OK fails.
TEST_F(LogonFormTest, ASiteLoginThatCannotConnectEndsTheDialog) {
  site.WriteLogonSettings({SiteLogin(QStringLiteral("NORTH"))});
  site.db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("Yes"));
  Open();
  ASSERT_TRUE(shown);
  // The site becomes unreachable before the staff member presses OK.
  ASSERT_TRUE(QDir(TestHome()).rename(QStringLiteral("site"), QStringLiteral("gone")));
  LogOn(QStringLiteral("alice"), QStringLiteral("secret"));
  // A failed reconnection ends the dialog as rejected and hides it, instead of leaving it open for
  // another try.
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  const auto box = ui.MessageBoxes().first();
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("Unable to connect to database:\r\n\r\n"))) << box.text.toStdString();
  // Something must follow the fixed prefix and its blank line, which is where the connection's own
  // reason goes.
  EXPECT_GT(box.text.size(), QStringLiteral("Unable to connect to database:\r\n\r\n").size());
  EXPECT_EQ(box.caption, QStringLiteral("Tallyvex"));
  EXPECT_EQ(box.icon, MsgIcon::Error);
  // This box is captioned with the application name and has no owner, unlike the logon refusals,
  // which the form owns.
  EXPECT_TRUE(box.owner.isEmpty());
}

}  // namespace
