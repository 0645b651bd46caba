#include "data/DatabaseConnection.h"
#include "data/Error.h"
#include "data/SchemaUpgrade.h"
#include "data/SqliteConnection.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The schema as the program created it before versions were kept (tests/fixtures).
QString VersionOneSchema() {
  QFile file(QStringLiteral(TALLYVEX_FIXTURES_DIR "/schema-version1.sql"));
  if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture schema-version1.sql";
  return QString::fromUtf8(file.readAll());
}

// First column of every row, as text ("NULL" for NULL), on a DatabaseConnection or a backend.
template <class Database>
QStringList Column(Database& database, const QString& sql) {
  QStringList values;
  for (const QVariantList& row : database.Run(sql).data.rows)
    values << (row.value(0).isNull() ? QStringLiteral("NULL") : row.value(0).toString());
  return values;
}

// Every request row in full (each value with its storage type), the charges and the invoices.
template <class Database>
QStringList SiteRows(Database& database) {
  return Column(database, QStringLiteral("SELECT quote(TransactionNumber) || '|' || quote(ProcessType) || '|' || "
                                         "quote(Username) || '|' || quote(InvoiceNumber) || '|' || quote(LoanTitle) || "
                                         "'|' || quote(BillingAmount) || '|' || quote(TransactionDate) "
                                         "FROM Transactions ORDER BY TransactionNumber")) +
         Column(database, QStringLiteral("SELECT quote(TransactionNumber) || '|' || quote(Amount) || '|' || "
                                         "quote(BillingDate) FROM Billing ORDER BY TransactionNumber")) +
         Column(database, QStringLiteral("SELECT quote(InvoiceNumber) || '|' || quote(CustomerName) || '|' || "
                                         "quote(TotalAmount) FROM InvoiceSessions ORDER BY InvoiceNumber"));
}

class SchemaUpgrade : public testing::Test {
 protected:
  // A database made by the previous program: requests linked to invoice 101 (as text, the
  // way it stored them), one unlinked by a deletion (the empty text), one never linked
  // (NULL), an index of the site's own, and whatever ExtraSql adds.
  void MakeVersionOneDatabase(const QString& extraSql = {}) {
    SqliteConnection old(path, true);
    old.Run(QStringLiteral("BEGIN"));
    old.Run(VersionOneSchema());
    old.Run(QStringLiteral(
        "INSERT INTO Transactions (TransactionNumber, ProcessType, Username, InvoiceNumber, LoanTitle, BillingAmount, "
        "TransactionDate) VALUES (1, 'Borrowing', 'ann', '101', 'Title ''1''', 12.5, '2026-01-05 10:00:00.000'), "
        "(2, 'Borrowing', 'ann', '101', 'Title 2', 3, NULL), (3, 'Lending', 'ILL', '', 'Title 3', NULL, NULL), "
        "(4, 'Doc Del', 'bob', NULL, 'Title 4', 0.1, NULL)"));
    old.Run(
        QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate) VALUES "
                       "(1, 1, 12.5, '2026-01-05 10:00:00.000'), (2, 1, 3, '2026-01-06 10:00:00.000')"));
    old.Run(
        QStringLiteral("INSERT INTO InvoiceSessions (InvoiceNumber, CustomerName, TotalAmount) "
                       "VALUES (101, 'Archer, Ann', 15.5)"));
    old.Run(QStringLiteral("CREATE INDEX ixSiteTitle ON Transactions (LoanTitle)"));
    if (!extraSql.isEmpty()) old.Run(extraSql);
    old.Run(QStringLiteral("COMMIT"));
    rowsBefore = SiteRows(old);
  }

  void Open() {
    connection.ConnectionString = QStringLiteral("Data Source=sqlite:") + path;
    connection.Open();
  }

  QString path = InHome(QStringLiteral("site.db"));
  QStringList rowsBefore;
  DatabaseConnection connection;
};

TEST_F(SchemaUpgrade, DatabaseOfThePreviousVersionIsUpgradedOnceKeepingEveryRowAndABackup) {
  MakeVersionOneDatabase();
  Open();
  DatabaseConnection& upgraded = connection;

  EXPECT_EQ(Column(upgraded, QStringLiteral("PRAGMA user_version")), QStringList{QStringLiteral("2")});
  // Invoice links now compare as numbers; the empty text and NULL stay what they were.
  QStringList expected = rowsBefore;
  expected.replaceInStrings(QStringLiteral("|'101'|"), QStringLiteral("|101|"));
  EXPECT_EQ(SiteRows(upgraded), expected);
  EXPECT_EQ(Column(upgraded, QStringLiteral("SELECT COUNT(*) FROM InvoiceSessions i JOIN Transactions t "
                                            "ON i.InvoiceNumber = t.InvoiceNumber")),
            QStringList{QStringLiteral("2")});
  QString plan;  // the plan's detail texts
  for (const QVariantList& step :
       upgraded
           .Run(QStringLiteral("EXPLAIN QUERY PLAN SELECT t.LoanTitle FROM InvoiceSessions i "
                               "JOIN Transactions t ON i.InvoiceNumber = t.InvoiceNumber "
                               "WHERE i.InvoiceNumber = 101"))
           .data.rows)
    plan += step.last().toString() + QLatin1Char('\n');
  EXPECT_TRUE(plan.contains(QLatin1String("ixTransactionsInvoice"))) << plan.toStdString();

  // The indexes are the schema's, and the site's own index is still there.
  const QStringList indexes = Column(
      upgraded, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Transactions' "
                               "ORDER BY name"));
  EXPECT_EQ(indexes, (QStringList{QStringLiteral("ixSiteTitle"), QStringLiteral("ixTransactionsInvoice"),
                                  QStringLiteral("ixTransactionsLender"), QStringLiteral("ixTransactionsNumber")}));
  EXPECT_EQ(Column(upgraded, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ixBillingDate'")),
            QStringList{QStringLiteral("CREATE INDEX ixBillingDate ON Billing (BillingDate, TransactionNumber, "
                                       "InternalNo, Amount, Processed)")});
  EXPECT_EQ(Column(upgraded, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%BeforeUpgrade'")),
            QStringList{QStringLiteral("0")});

  // The backup is the database as it was.
  const QString backup = UpgradeBackupPath(path, 1);
  {
    SqliteConnection copy(backup);
    EXPECT_EQ(Column(copy, QStringLiteral("PRAGMA user_version")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(SiteRows(copy), rowsBefore);
  }

  // Opened again, the database is current: nothing is copied or changed.
  connection.Close();
  ASSERT_TRUE(QFile::remove(backup));
  Open();
  EXPECT_FALSE(QFile::exists(backup));
  EXPECT_EQ(SiteRows(connection), expected);
}

TEST_F(SchemaUpgrade, NewDatabaseCarriesTheCurrentVersionAndOpensWithoutUpgrade) {
  TestDatabase db(path);
  EXPECT_EQ(db.Scalar(QStringLiteral("PRAGMA user_version")), QString::number(kEmbeddedSchemaVersion));
  EXPECT_FALSE(QFile::exists(UpgradeBackupPath(path, 1)));
}

TEST_F(SchemaUpgrade, FailedUpgradeLeavesTheDatabaseAsItWas) {
  // The site dropped the unique index on request numbers and has a number twice: the schema's
  // index cannot be built, so nothing of the upgrade may stay.
  MakeVersionOneDatabase(QStringLiteral(
      "DROP INDEX ixTransactionsNumber; INSERT INTO Transactions (TransactionNumber, InvoiceNumber) VALUES (1, '7')"));
  try {
    Open();
    FAIL() << "the upgrade went through";
  } catch (const DatabaseError& error) {
    EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Unable to upgrade the database"))) << error.what();
    EXPECT_TRUE(error.Message().contains(QStringLiteral("UNIQUE"))) << error.what();
  }
  EXPECT_FALSE(connection.Connected());
  SqliteConnection old(path);
  EXPECT_EQ(Column(old, QStringLiteral("PRAGMA user_version")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(Column(old, QStringLiteral("SELECT typeof(InvoiceNumber) FROM Transactions WHERE InvoiceNumber = '7'")),
            QStringList{QStringLiteral("text")});
  EXPECT_EQ(Column(old, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ixTransactionsProcess'")),
            QStringList{QStringLiteral("1")});
}

TEST_F(SchemaUpgrade, DatabaseOfANewerProgramIsRefused) {
  {
    TestDatabase db(path);
    db.Exec(QStringLiteral("PRAGMA user_version = 99"));
  }
  try {
    Open();
    FAIL() << "a newer database was opened";
  } catch (const DatabaseError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("made by a newer version of Tallyvex"))) << error.what();
  }
  SqliteConnection kept(path);
  EXPECT_EQ(Column(kept, QStringLiteral("PRAGMA user_version")), QStringList{QStringLiteral("99")});
}

}  // namespace
