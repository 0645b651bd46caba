// The README's demo: the demo site as the administrator's tool creates it, logged on to as
// demo/demo, opens the main window on Borrowing without a single message.
#include "app/StartupHarness.h"
#include "tools/Commands.h"

#include <QLabel>

namespace {

using DemoSiteTest = StartupHarness;

int Admin(const QStringList& arguments) {
  QString output;
  QTextStream out(&output);
  QTextStream err(&output);
  const int code = RunAdminCommand(arguments, out, err);
  EXPECT_EQ(code, 0) << output.toStdString();
  return code;
}

TEST_F(DemoSiteTest, DemoLogsOnAndSeesBorrowing) {
  const QString folder = TestHome() + QStringLiteral("/demo");
  QDir().mkpath(folder);
  ASSERT_EQ(Admin({QStringLiteral("init-db"), folder + QStringLiteral("/demo.db"), QStringLiteral("--demo")}), 0);
  ASSERT_EQ(Admin({QStringLiteral("write-logon"), folder + QStringLiteral("/Logon.dbc"), QStringLiteral("--data-source"),
                   QStringLiteral("sqlite:demo.db"), QStringLiteral("--catalog"), QStringLiteral("Demo"),
                   QStringLiteral("--force")}),
            0);
  site.logonFile = folder + QStringLiteral("/Logon.dbc");
  answer.username = QStringLiteral("demo");
  answer.password = QStringLiteral("demo");

  Start();
  EXPECT_TRUE(logonShown);
  EXPECT_FALSE(logonStillOpen);
  EXPECT_FALSE(form->StartupStopped());
  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QStringLiteral("Borrowing"));
  EXPECT_EQ(Find<QLabel>("ProcessTypeLabel")->text(), QStringLiteral("Borrowing"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnel Tallyvex - Borrowing (demo)"));
}

}  // namespace
