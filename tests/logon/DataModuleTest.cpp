/*
 * Checks the data module's connection to embedded databases. Running the after-connect session
 * options on a closed connection raises an application error that carries its own message prefix.
 * A connection string that names a database file relative to a given folder opens that file and
 * answers queries. Data sources that are missing or are not databases fail while opening, name the
 * file and the reason, and leave the connection closed.
 */
#include "logon/DM.h"
#include "data/Error.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(DataModule, SessionOptionFailureCarriesItsOwnText) {
  TVarnelDM dm;  // never opened: the option batch cannot run
  try {
    // The handler is called directly on a connection that was never opened, so the option batch
    // fails; the test accepts only an AppError whose message begins with the fixed prefix followed
    // by a CR LF.
    dm.VarnelConnectionAfterConnect();
    FAIL() << "the options must fail on a closed connection";
  } catch (const AppError& error) {
    EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Error setting database connection options: \r\n")));
  }
}

TEST(DataModule, OpensTheEmbeddedDatabaseNamedByTheConnectionString) {
  TestDatabase db;
  TVarnelDM dm;
  const QFileInfo file(db.Path());
  // Only the bare file name goes into Data Source, and the file's folder is the second argument,
  // so the name must be found in that folder rather than in the working folder; the quoted value
  // holding a semicolon must not split the string.
  dm.SetConnectionString(
      QStringLiteral("Provider=SQLOLEDB;User ID=sa;Password=\"a;b\";Initial Catalog=x;Data Source=sqlite:") +
          file.fileName() + QStringLiteral(";Connect Timeout=30;"),
      file.absolutePath());
  dm.VarnelConnection.Open();  // runs the six session options
  dm.QCustomization.SQL.Add(QStringLiteral("SELECT COUNT(*) AS N FROM Customization"));
  dm.QCustomization.Open();
  // The test expects a fresh test database to hold no Customization rows, so the count query
  // returns a single row with N = 0.
  EXPECT_EQ(dm.QCustomization.FieldByName(QStringLiteral("N")).AsInteger(), 0);
  // QuotedDate writes the date as year-month-day, padded to two digits and wrapped in single
  // quotes, ready to be placed in SQL text.
  EXPECT_EQ(dm.VarnelConnection.QuotedDate(QDate(2026, 11, 30)), QStringLiteral("'2026-11-30'"));
}

// A data source that names no database fails while connecting, with the file in the message,
// and leaves the connection closed.
TEST(DataModule, AnEmbeddedDataSourceThatIsNoDatabaseFailsToConnect) {
  const QString text = TestHome() + QStringLiteral("/notes.txt");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 200 copies of the 33-byte line give a 6600-byte file that exists and is readable but is plain
  // text, so the open fails for a different reason than a missing file.
  file.write(QByteArray("These are notes, not a database.\n").repeated(200));
  file.close();
  struct Case {
    QString path;
    const char* reason;
  };
  const Case cases[] = {
      {TestHome() + QStringLiteral("/missing.db"), "unable to open database file"},
      {text, "file is not a database"},
  };
  // Each case builds its own data module, so a failed open in one case leaves no connection state
  // for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    TVarnelDM dm;
    dm.SetConnectionString(QStringLiteral("Data Source=sqlite:") + c.path);
    try {
      dm.VarnelConnection.Open();
      ADD_FAILURE() << "the connection must fail";
    } catch (const DatabaseError& error) {
      // The message must begin with the fixed text followed by the exact path, and must also
      // contain the reason for that case; error.what() is printed when either check fails.
      EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Unable to open database file ") + c.path)) << error.what();
      EXPECT_TRUE(error.Message().contains(QLatin1String(c.reason))) << error.what();
    }
    EXPECT_FALSE(dm.VarnelConnection.Connected());
  }
  // Trying to open the missing path must not create an empty database file there.
  EXPECT_FALSE(QFileInfo::exists(TestHome() + QStringLiteral("/missing.db")));  // never created
}

}  // namespace
