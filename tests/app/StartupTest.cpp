// Every way the start-up can stop: the message, its caption, icon and owner, and that the
// program then ends without saving anything.
#include "app/StartupHarness.h"
#include "platform/Paths.h"

#include <QFile>

namespace {

// One message box the start-up is expected to show. The owner is compared as it stands, so an
// empty owner expects a box recorded without one, while MissingVersionKey's first box expects the
// owner MainForm.
struct ExpectedBox {
  QString text;  // the whole text, or its beginning when prefixOnly
  QString caption;
  MsgIcon icon;
  QString owner;
  bool prefixOnly = false;
};

// One way the start-up stops. The harness's site is ready before arrange runs, and arrange runs
// before the program starts. Boxes must match the shown messages in number and order. The
// logonShown default of false means the start-up stops before the logon dialog; only
// CancelledLogon sets it.
struct StopCase {
  const char* name;
  std::function<void(StartupHarness&)> arrange;
  QList<ExpectedBox> boxes;
  bool logonShown = false;
};

// Test listings name a case rather than dump its bytes.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// Opening with WriteOnly truncates the file, so empty content leaves a zero-length file. A failed
// ASSERT here ends only this helper; the failure is recorded and the caller goes on.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// The expected version warning. With an empty server version, the text ends in "Server Version:
// \t" with nothing after it, as MissingVersionKey expects.
QString VersionText(const QString& server) {
  return QStringLiteral(
             "This version of the Tallyvex does not match the current server configuration.\r\n\r\n"
             "Client Version: \t%1\r\nServer Version: \t%2")
      .arg(ClientVersion(), server);
}

// The cases that use this prefix set prefixOnly, because the reason appended after it comes from
// the failing load.
const QString kUnableToLoad = QStringLiteral("Unable to load logon settings: ");
const QString kTallyvex = QStringLiteral("Tallyvex");

class StartupStopTest : public StartupHarness, public testing::WithParamInterface<StopCase> {};

// Lending is stored before arrange runs, so the last check can tell whether closing wrote the
// setting.
TEST_P(StartupStopTest, ShowsItsMessageAndEndsTheProgramWithoutSavingAnything) {
  const StopCase& c = GetParam();
  Settings::UserVarnelKey()->setValue(QStringLiteral("Tallyvex/Last Process"), QStringLiteral("Lending"));
  c.arrange(*this);

  // Exit code 1 is the stopped start-up. Exit code 99 would mean the harness's 30-second timer
  // ended a loop that never ended on its own.
  EXPECT_EQ(RunProgram(), 1) << "the message loop ended on its own";
  EXPECT_TRUE(form->StartupStopped());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(logonShown, c.logonShown);

  const auto boxes = ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), c.boxes.size()) << ui.MessageTexts().join(QStringLiteral(" | ")).toStdString();
  for (int i = 0; i < boxes.size(); ++i) {
    const ExpectedBox& expected = c.boxes[i];
    // A prefix case must start with the expected text and be strictly longer, so a bare prefix
    // with no reason fails.
    if (expected.prefixOnly) {
      EXPECT_TRUE(boxes[i].text.startsWith(expected.text)) << boxes[i].text.toStdString();
      EXPECT_GT(boxes[i].text.size(), expected.text.size()) << "the reason follows";
    } else {
      EXPECT_EQ(boxes[i].text, expected.text);
    }
    EXPECT_EQ(boxes[i].caption, expected.caption);
    EXPECT_EQ(boxes[i].icon, expected.icon);
    EXPECT_EQ(boxes[i].owner, expected.owner);
  }
  EXPECT_EQ(StoredLastProcess(), QStringLiteral("Lending")) << "closing did not run";
}

// UnreachableDatabase renames the site folder under the test home so the connection cannot be
// made. CancelledLogon expects no message at all, only that the dialog was shown.
const StopCase kStopCases[] = {
    {"MissingSettingsFile",
     [](StartupHarness& h) { QFile::remove(h.site.logonFile); },
     {{kUnableToLoad + QStringLiteral("Unable to locate a logon settings file"), kTallyvex, MsgIcon::Error, {}}}},
    {"EmptySettingsFile",
     [](StartupHarness& h) { WriteFile(h.site.logonFile, {}); },
     {{kUnableToLoad, kTallyvex, MsgIcon::Error, {}, true}}},
    {"DamagedSettingsFile",
     [](StartupHarness& h) { WriteFile(h.site.logonFile, QByteArray("<LogonSettings>not encrypted</LogonSettings>")); },
     {{kUnableToLoad, kTallyvex, MsgIcon::Error, {}, true}}},
    {"UnreachableDatabase",
     [](StartupHarness& h) { ASSERT_TRUE(QDir(TestHome()).rename(QStringLiteral("site"), QStringLiteral("gone"))); },
     {{QStringLiteral("Unable to connect to database:\r\n\r\n"), kTallyvex, MsgIcon::Error, {}, true}}},
    {"VersionMismatch",
     [](StartupHarness& h) { h.SetKey(QStringLiteral("VersionTallyvex"), QStringLiteral("0.9.0.1")); },
     {{VersionText(QStringLiteral("0.9.0.1")), QStringLiteral("Version Mismatch"), MsgIcon::Warning, {}}}},
    {"MissingVersionKey",
     [](StartupHarness& h) {
       // Without the key, two boxes follow in order: the key-not-found warning owned by MainForm,
       // then the version warning with an empty server version.
       h.site.db.Exec(QStringLiteral("DELETE FROM Customization WHERE CustKey = N'VersionTallyvex'"));
     },
     {{QStringLiteral("Key value not found for VersionTallyvex"), QStringLiteral("Key Not Found"), MsgIcon::Warning,
       QStringLiteral("MainForm")},
      {VersionText(QString()), QStringLiteral("Version Mismatch"), MsgIcon::Warning, {}}}},
    {"SiteWithoutConfigurationTable",
     [](StartupHarness& h) { h.site.db.Exec(QStringLiteral("DROP TABLE Customization")); },
     {{QStringLiteral("no such table"), kTallyvex, MsgIcon::Error, {}, true}}},
    {"CancelledLogon", [](StartupHarness& h) { h.answer.cancel = true; }, {}, true},
};

// Each test is named after its case's name field, so a failure reads as, for example,
// Startup/StartupStopTest.MissingSettingsFile.
INSTANTIATE_TEST_SUITE_P(Startup, StartupStopTest, testing::ValuesIn(kStopCases),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

using StartupTest = StartupHarness;

// With the override file in the Varnel root, the version warning is still shown once, but the
// start-up continues to the logon and finishes with Borrowing as the process type.
TEST_F(StartupTest, AVersionMismatchWithTheOverrideFileGoesOnToTheLogon) {
  SetKey(QStringLiteral("VersionTallyvex"), QStringLiteral("0.9.0.1"));
  WriteFile(Paths::InVarnelRoot(QStringLiteral("overrideversion.txt")), {});
  Start();
  EXPECT_FALSE(form->StartupStopped());
  EXPECT_TRUE(logonShown);
  EXPECT_EQ(ui.MessageTexts(), QStringList{VersionText(QStringLiteral("0.9.0.1"))});
  EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QStringLiteral("Borrowing"));
}

// Bob logs on, but the access check refuses him. The window then closes normally, which shows in
// three ways: exit code 0 instead of the stopped start-up's 1, an empty stored last process in
// place of the Lending set first, and a closed connection.
TEST_F(StartupTest, WithoutAccessToAnyBillingModuleTheWindowClosesAndTheProgramEnds) {
  // The logon's lookup ignores letter case as the database does; the access check does not.
  site.AddStaffMember(QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("ILL"), QStringLiteral("yes"),
                      QStringLiteral("yes"), QStringLiteral("yes"));
  Settings::UserVarnelKey()->setValue(QStringLiteral("Tallyvex/Last Process"), QStringLiteral("Lending"));
  answer.username = QStringLiteral("bob");
  answer.password = QStringLiteral("pw");

  EXPECT_EQ(RunProgram(), 0);
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  const auto box = ui.MessageBoxes().first();
  EXPECT_EQ(box.text, QStringLiteral("You do not have access to any of the billing modules."));
  EXPECT_EQ(box.caption, QStringLiteral("Invalid Access"));
  EXPECT_EQ(box.icon, MsgIcon::Error);
  EXPECT_EQ(box.owner, QStringLiteral("MainForm"));
  // The window closed normally: no process type was selected, so none is stored.
  EXPECT_EQ(StoredLastProcess(), QString());
  EXPECT_FALSE(dm->VarnelConnection.Connected());
  EXPECT_EQ(Find<QToolButton>("dxSideBarBorrowing")->isHidden(), true);
}

// beforeOK renames the table while the dialog is still open, so only the queries after OK fail.
// The failure reaches the general handler, whose caption "Varnel Tallyvex" differs from the
// start-up caption "Tallyvex". Alice stays logged on.
TEST_F(StartupTest, ADatabaseErrorAfterTheLogonReachesTheErrorHandlerAndTheWindowStays) {
  answer.beforeOK = [this] { site.db.Exec(QStringLiteral("ALTER TABLE Customization RENAME TO Elsewhere")); };
  Start();
  form->show();
  // Lets the events queued by show run before the window's state is checked.
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->StartupStopped());
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  const auto box = ui.MessageBoxes().first();
  EXPECT_TRUE(box.text.contains(QStringLiteral("no such table"))) << box.text.toStdString();
  EXPECT_EQ(box.caption, QStringLiteral("Varnel Tallyvex"));
  EXPECT_EQ(box.icon, MsgIcon::Error);
  EXPECT_EQ(CurrentSession().SessionUsername, QStringLiteral("alice"));
}

}  // namespace
