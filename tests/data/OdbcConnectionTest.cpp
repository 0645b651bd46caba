// The ODBC backend through the real driver manager, with the SQLite ODBC driver standing in
// for the site's server: the same statements must give the same datasets as the embedded
// connection.
#include "data/Error.h"
#include "data/OdbcConnection.h"
#include "data/SqliteConnection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Only the driver and the database path are set; the SQLite ODBC driver takes the file path as its
// database.
OdbcConnection::Settings SqliteThroughOdbc(const QString& path) {
  OdbcConnection::Settings settings;
  settings.driver = QStringLiteral("SQLite3");
  settings.database = path;
  return settings;
}

TEST(OdbcConnection, GivesTheSameDatasetsAsTheEmbeddedConnection) {
  TestDatabase db;
  // N'' literals and doubled apostrophes are SQL Server text that both connections must read
  // alike.
  db.Exec(QStringLiteral(
      "INSERT INTO InvoiceSessions (InvoiceNumber, CustomerName, BeginDate, TotalAmount, BalanceDue, Status) VALUES "
      "(1, N'O''Brien', '2026-11-01', 12.5, 0.1, N'Paid'), (2, N'Ames', '2026-11-02', 7, 0.2, NULL)"));
  SqliteConnection embedded(db.Path());
  OdbcConnection odbc(SqliteThroughOdbc(db.Path()));
  // The ODBC connection reports the SQLite dialect here, so it should treat statements the same
  // way the embedded one does.
  ASSERT_EQ(odbc.GetDialect(), Dialect::Sqlite);

  // ISNULL and the leading SET line are SQL Server forms; each statement must produce the same
  // columns, kinds and rows on both backends.
  const QString statements[] = {
      QStringLiteral(
          "SELECT InvoiceNumber, CustomerName, BeginDate, TotalAmount, BalanceDue, Status FROM InvoiceSessions "
          "WHERE CustomerName <> N'x' ORDER BY InvoiceNumber"),
      QStringLiteral("SELECT * FROM InvoiceSessions WHERE ISNULL(Status, '') = N'paid'"),
      QStringLiteral("SET ANSI_NULLS OFF\r\nSELECT COUNT(*) AS N FROM InvoiceSessions"),
  };
  for (const QString& statement : statements) {
    SCOPED_TRACE(statement.toStdString());
    const Dataset a = embedded.Run(statement).data;
    const Dataset b = odbc.Run(statement).data;
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.kinds, b.kinds);
    ASSERT_EQ(a.RowCount(), b.RowCount());
    // Values are compared through Field::AsString, so each backend's own value types are compared
    // as the text Field gives for that column kind.
    for (int r = 0; r < a.RowCount(); ++r)
      for (int c = 0; c < a.columns.size(); ++c)
        EXPECT_EQ(Field(a.kinds[c], a.rows[r][c], a.columns[c]).AsString(),
                  Field(b.kinds[c], b.rows[r][c], b.columns[c]).AsString())
            << a.columns[c].toStdString();
  }
  // Money columns arrive as money, exactly.
  const Dataset money = odbc.Run(QStringLiteral("SELECT BalanceDue FROM InvoiceSessions ORDER BY InvoiceNumber")).data;
  EXPECT_EQ(money.kinds[0], FieldKind::Money);
  // 0.1 must come back as exactly 1000 units, not as a nearby double.
  EXPECT_EQ(money.rows[0][0].value<Money>(), *Money::Parse(u"0.1"));
}

TEST(OdbcConnection, RunsBatchesAndReportsTheDriversMessages) {
  TestDatabase db;
  OdbcConnection odbc(SqliteThroughOdbc(db.Path()));
  // A batch of statements separated by ";" and CRLF; data holds the result of the final SELECT.
  const BatchResult result = odbc.Run(
      QStringLiteral("INSERT INTO Staff (Username) VALUES (N'a');\r\nINSERT INTO Staff (Username) VALUES (N'b');\r\n"
                     "SELECT COUNT(*) AS N FROM Staff"));
  EXPECT_EQ(Field(result.data.kinds[0], result.data.rows[0][0], QStringLiteral("N")).AsInteger(), 2);
  try {
    // An unknown column throws DatabaseError carrying the driver's message, which names the
    // column.
    odbc.Run(QStringLiteral("SELECT Nope FROM Staff"));
    FAIL() << "the statement must fail";
  } catch (const DatabaseError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("Nope"))) << error.what();
  }
}

TEST(OdbcConnection, AConnectionThatCannotOpenRaisesTheDriversMessage) {
  OdbcConnection::Settings settings;
  settings.driver = QStringLiteral("No Such Driver");
  try {
    // The constructor opens the connection, so a driver that cannot be found throws right here.
    OdbcConnection odbc(settings);
    FAIL() << "the connection must fail";
  } catch (const DatabaseError& error) {
    EXPECT_FALSE(error.Message().isEmpty());
  }
}

TEST(OdbcConnection, ConnectionStringCarriesTheSettingsForEitherDriver) {
  OdbcConnection::Settings settings;
  settings.driver = QStringLiteral("FreeTDS");
  settings.server = QStringLiteral("srv\\SQL");
  settings.database = QStringLiteral("Varnel");
  settings.user = QStringLiteral("app");
  // The password holds ";" and "}", so it is wrapped in braces with "}" doubled: "a;b}c" becomes
  // "{a;b}}c}".
  settings.password = QStringLiteral("a;b}c");
  EXPECT_EQ(OdbcConnection::ConnectionStringFor(settings),
            QStringLiteral("DRIVER={FreeTDS};SERVER=srv\\SQL;DATABASE=Varnel;UID=app;PWD={a;b}}c};"));
  settings.encrypt = true;
  // Encryption adds both keywords at the end, so drivers that read either spelling get it.
  EXPECT_EQ(OdbcConnection::ConnectionStringFor(settings),
            QStringLiteral("DRIVER={FreeTDS};SERVER=srv\\SQL;DATABASE=Varnel;UID=app;PWD={a;b}}c};"
                           "Encrypt=yes;Encryption=require;"));
}

}  // namespace
