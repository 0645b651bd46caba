#include "data/Error.h"
#include "data/Query.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "platform/Clock.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

namespace {

// Statements as the program writes them for SQL Server, run unchanged on the embedded engine.
struct StatementCase {
  const char* name;
  const char* statement;
  const char* expected;  // first column of the first row, as text
};

class EmbeddedSql : public testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 15, 250)));
    db.Exec(
        QStringLiteral("INSERT INTO InvoiceSessions (InvoiceNumber, CustomerName, DateGenerated, TotalAmount, Status) "
                       "VALUES (7, N'O''Brien', '2026-03-05 10:11:12.000', 12.5, NULL)"));
    db.Exec(
        QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate) VALUES "
                       "(1, 1, 0.1, '2026-11-01'), (2, 1, 0.2, '2026-11-02')"));
  }
  TestDatabase db;
};

TEST_F(EmbeddedSql, RunsSqlServerStatementsUnchanged) {
  const StatementCase cases[] = {
      {"unicode literal", "SELECT CustomerName FROM InvoiceSessions WHERE CustomerName = N'O''Brien'", "O'Brien"},
      {"letter case ignored", "SELECT COUNT(*) FROM InvoiceSessions WHERE CustomerName = N'o''brien'", "1"},
      {"clock", "SELECT GETDATE()", "2026-12-12 09:30:15.250"},
      {"isnull", "SELECT isnull(Status, N'none') FROM InvoiceSessions", "none"},
      {"datepart", "SELECT DATEPART(m, DateGenerated) * 100 + DATEPART(d, DateGenerated) FROM InvoiceSessions", "305"},
      {"datepart year", "SELECT DATEPART(yy, DateGenerated) FROM InvoiceSessions", "2026"},
      {"datename", "SELECT DATENAME(m, DateGenerated) FROM InvoiceSessions", "March"},
      {"day of a date-time", "SELECT CONVERT(date, DateGenerated) FROM InvoiceSessions", "2026-03-05"},
      {"session options", "SET QUOTED_IDENTIFIER ON\r\nSET ANSI_NULLS OFF\r\nSELECT 5", "5"},
      {"information schema", "SELECT * FROM INFORMATION_SCHEMA.Tables WHERE TABLE_NAME = 'InvoiceSessions'",
       "InvoiceSessions"},
      {"bracketed alias", "SELECT i.[CustomerName] AS [Customer Name] FROM InvoiceSessions i", "O'Brien"},
      {"having without group by",
       "SELECT MAX(InvoiceNumber) AS N FROM InvoiceSessions HAVING NOT MAX(InvoiceNumber) IS NULL", "7"},
      {"having without rows", "SELECT MAX(DetailNumber) FROM InvoiceDetails HAVING NOT MAX(DetailNumber) IS NULL", ""},
      {"isnull max", "SELECT ISNULL(MAX(InvoiceNumber), 0) + 1 as MaxInvoiceNumber FROM BorrowingInvoices", "1"},
      {"date literal", "SELECT COUNT(*) FROM Billing WHERE BillingDate >= '2026-11-02' AND BillingDate <= '2026-11-30'",
       "1"},
      {"exact sum", "SELECT SUM(Amount) FROM Billing", "0.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db.Scalar(QString::fromLatin1(c.statement)), QString::fromLatin1(c.expected));
  }
}

TEST_F(EmbeddedSql, RunsTransactionStatementsOfABatch) {
  db.Exec(
      QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED; BEGIN TRANSACTION;\r\n"
                     "UPDATE InvoiceSessions SET Status = N'Paid';\r\nROLLBACK TRANSACTION;"));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ISNULL(Status, '') FROM InvoiceSessions")), QString());
  db.Exec(QStringLiteral("BEGIN TRANSACTION;\r\nUPDATE InvoiceSessions SET Status = N'Paid';\r\nCOMMIT TRANSACTION;"));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Status FROM InvoiceSessions")), QStringLiteral("Paid"));
}

TEST_F(EmbeddedSql, ReadsColumnsByTheirKind) {
  Query q(db.Connection());
  q.SQL.Add(QStringLiteral("SELECT InvoiceNumber, CustomerName, DateGenerated, TotalAmount, Status, "));
  q.SQL.Add(QStringLiteral("SUM(TotalAmount) AS Total FROM InvoiceSessions"));
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName(QStringLiteral("invoicenumber")).Kind(), FieldKind::Integer);
  EXPECT_EQ(q.FieldByName(QStringLiteral("InvoiceNumber")).AsInteger(), 7);
  EXPECT_EQ(q.FieldByName(QStringLiteral("CustomerName")).Kind(), FieldKind::Text);
  EXPECT_EQ(q.FieldByName(QStringLiteral("DateGenerated")).AsDateTime(),
            QDateTime(QDate(2026, 3, 5), QTime(10, 11, 12)));
  // As text: the workstation's short date and long time, without a time zone.
  const QString generated = q.FieldByName(QStringLiteral("DateGenerated")).AsString();
  EXPECT_TRUE(generated.startsWith(QLocale().toString(QDate(2026, 3, 5), QLocale::ShortFormat) + QLatin1Char(' ')))
      << generated.toStdString();
  EXPECT_TRUE(generated.contains(QLatin1String("10:11:12"))) << generated.toStdString();
  EXPECT_FALSE(generated.contains(QLatin1String("UTC"))) << generated.toStdString();
  EXPECT_EQ(q.FieldByName(QStringLiteral("TotalAmount")).Kind(), FieldKind::Money);
  EXPECT_EQ(q.FieldByName(QStringLiteral("TotalAmount")).AsMoney(), *Money::Parse(u"12.5"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("Total")).AsMoney(), *Money::Parse(u"12.5"));
  // NULL reads as empty text, zero or no date.
  EXPECT_TRUE(q.FieldByName(QStringLiteral("Status")).IsNull());
  EXPECT_EQ(q.FieldByName(QStringLiteral("Status")).AsString(), QString());
  EXPECT_EQ(q.FieldByName(QStringLiteral("Status")).AsInteger(), 0);
  try {
    q.FieldByName(QStringLiteral("Nope"));
    FAIL() << "a missing field must raise";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Field 'Nope' not found"));
  }
}

// SQLite keeps text that is no number or date even in a money, integer or date column; such a
// value is reported when read as one, never read as 0.
TEST_F(EmbeddedSql, TextInANumberOrDateColumnIsReportedNotReadAsZero) {
  db.Exec(
      QStringLiteral("INSERT INTO Billing (TransactionNumber, Amount, BillingDate) VALUES "
                     "(N'x', N'twelve', N'someday'), (3, N'', '2026-11-03')"));
  Query q(db.Connection());
  q.SQL.Add(QStringLiteral("SELECT TransactionNumber, Amount, BillingDate FROM Billing WHERE InternalNo IS NULL"));
  q.SQL.Add(QStringLiteral("ORDER BY BillingDate DESC"));
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName(QStringLiteral("Amount")).AsString(), QStringLiteral("twelve"));
  EXPECT_THROW(q.FieldByName(QStringLiteral("Amount")).AsMoney(), AppError);
  EXPECT_THROW(q.FieldByName(QStringLiteral("Amount")).AsFloat(), AppError);
  EXPECT_THROW(q.FieldByName(QStringLiteral("TransactionNumber")).AsInteger(), AppError);
  EXPECT_EQ(q.FieldByName(QStringLiteral("BillingDate")).AsString(), QStringLiteral("someday"));
  EXPECT_THROW(q.FieldByName(QStringLiteral("BillingDate")).AsDateTime(), AppError);
  q.Next();
  EXPECT_EQ(q.FieldByName(QStringLiteral("Amount")).AsMoney(), Money());  // an empty money text is 0
}

TEST_F(EmbeddedSql, RefusedStatementsRaiseTheDatabaseMessage) {
  Query q(db.Connection());
  q.SQL.Add(QStringLiteral("SELECT NoSuchColumn FROM InvoiceSessions"));
  try {
    q.Open();
    FAIL() << "the statement must fail";
  } catch (const DatabaseError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("no such column: NoSuchColumn"))) << error.what();
  }
  // A statement the translator does not know is sent as it is and refused by the database.
  EXPECT_THROW(db.Exec(QStringLiteral("SELECT TOP 1 * FROM InvoiceSessions")), DatabaseError);
}

TEST_F(EmbeddedSql, TransactionGuardRollsBackUnlessCommitted) {
  DatabaseConnection& c = db.Connection();
  {
    Transaction outer(c);
    db.Exec(QStringLiteral("UPDATE InvoiceSessions SET Status = N'A'"));
    {
      Transaction inner(c);
      db.Exec(QStringLiteral("UPDATE InvoiceSessions SET TotalAmount = 99"));
      inner.Commit();
    }
    // Left without Commit: both the outer and the inner change go.
  }
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT TotalAmount FROM InvoiceSessions")), QStringLiteral("12.5"));

  {
    Transaction outer(c);
    try {
      Transaction inner(c);
      db.Exec(QStringLiteral("UPDATE InvoiceSessions SET Status = N'B'"));
      throw AppError(QStringLiteral("a step failed"));
    } catch (const AppError&) {
    }
    EXPECT_THROW(outer.Commit(), AppError);  // the failed inner part took everything with it
  }
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ISNULL(Status, '') FROM InvoiceSessions")), QString());

  {
    Transaction outer(c);
    db.Exec(QStringLiteral("UPDATE InvoiceSessions SET Status = N'C'"));
    outer.Commit();
  }
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Status FROM InvoiceSessions")), QStringLiteral("C"));
}

// Closing the connection ends its transaction: the guard cannot commit it any more, and the
// guards of the next session begin their own transaction again.
TEST_F(EmbeddedSql, ATransactionEndsWithItsConnection) {
  DatabaseConnection& c = db.Connection();
  {
    Transaction lost(c);
    db.Exec(QStringLiteral("UPDATE InvoiceSessions SET Status = N'lost'"));
    c.Close();
    c.Open();
    EXPECT_THROW(lost.Commit(), AppError);
  }
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ISNULL(Status, '') FROM InvoiceSessions")), QString());
  {
    Transaction next(c);
    db.Exec(QStringLiteral("UPDATE InvoiceSessions SET Status = N'next'"));
    // Left without Commit: rolled back, so it was a transaction of its own.
  }
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ISNULL(Status, '') FROM InvoiceSessions")), QString());
}

// A long run holds its write transaction for as long as it writes; in the meantime every
// other workstation still reads what was committed, without waiting.
TEST_F(EmbeddedSql, AReaderGetsItsRowsWhileAWriterHoldsItsTransaction) {
  EXPECT_EQ(db.Scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
  DatabaseConnection reader;
  reader.ConnectionString = QStringLiteral("Data Source=sqlite:") + db.Path();
  reader.Open();
  QList<bool> notices;
  reader.WaitNotice = [&](bool waiting) { notices << waiting; };

  // A writer whose changes no longer fit its page cache, as a run of many charges does.
  db.Exec(QStringLiteral("PRAGMA cache_size = 2"));
  Transaction run(db.Connection());
  for (int i = 0; i < 200; ++i)
    db.Exec(QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate, Processed) "
                           "VALUES (%1, 1, 1, '2026-11-03', '%2')")
                .arg(100 + i)
                .arg(QString(2000, QLatin1Char('x'))));
  EXPECT_EQ(reader.Run(QStringLiteral("SELECT COUNT(*) FROM Billing")).data.rows[0][0].toInt(), 2);
  run.Commit();
  EXPECT_EQ(reader.Run(QStringLiteral("SELECT COUNT(*) FROM Billing")).data.rows[0][0].toInt(), 202);
  EXPECT_TRUE(notices.isEmpty());
}

// A second writer waits for the first instead of failing, and says that it is waiting once
// the wait lasts, so that its window does not look frozen.
TEST_F(EmbeddedSql, ASecondConnectionWaitsForTheWriterInsteadOfFailing) {
  DatabaseConnection other;
  other.ConnectionString = QStringLiteral("Data Source=sqlite:") + db.Path();
  other.Open();
  QList<bool> notices;  // written by the writer thread, read after it has ended
  other.WaitNotice = [&](bool waiting) { notices << waiting; };
  std::atomic<bool> started{false};
  std::thread writer;
  {
    Transaction hold(db.Connection());
    db.Exec(QStringLiteral("UPDATE InvoiceSessions SET TotalAmount = TotalAmount + 1"));
    writer = std::thread([&] {
      started = true;
      Transaction second(other);
      other.Run(QStringLiteral("UPDATE InvoiceSessions SET TotalAmount = TotalAmount + 1"));
      second.Commit();
    });
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(SqliteConnection::kWaitReportedAfterMs + 400));
    hold.Commit();
  }
  writer.join();
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT TotalAmount FROM InvoiceSessions")), QStringLiteral("14.5"));
  EXPECT_EQ(notices, QList<bool>({true, false}));
}

// Statements seen before are reused: each run must still see the data and the tables as they
// are now, report its own errors, and leave no lock behind that keeps another connection out.
TEST_F(EmbeddedSql, ReusedStatementsSeeTheCurrentDataAndTables) {
  const QString count = QStringLiteral("SELECT COUNT(*) FROM Billing");
  EXPECT_EQ(db.Scalar(count), QStringLiteral("2"));
  db.Exec(QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount) VALUES (3, 1, 1)"));
  EXPECT_EQ(db.Scalar(count), QStringLiteral("3"));

  const QString staff = QStringLiteral("SELECT * FROM Staff");
  const qsizetype columns = db.Query(staff).columns.size();
  db.Exec(QStringLiteral("ALTER TABLE Staff ADD COLUMN Extra TEXT"));
  EXPECT_EQ(db.Query(staff).columns.size(), columns + 1);

  const QString insert = QStringLiteral("INSERT INTO Users (Username) VALUES (N'ann')");
  db.Exec(insert);
  for (int attempt = 0; attempt < 2; ++attempt) EXPECT_THROW(db.Exec(insert), DatabaseError);

  // More distinct statements than are kept, then the first ones again.
  for (int i = 0; i < SqliteConnection::kStatementCacheSize + 10; ++i)
    ASSERT_EQ(db.Scalar(QStringLiteral("SELECT %1").arg(i)), QString::number(i));
  EXPECT_EQ(db.Scalar(count), QStringLiteral("3"));

  SqliteConnection other(db.Path());
  other.Run(QStringLiteral("BEGIN IMMEDIATE; DELETE FROM Billing; COMMIT"));
  EXPECT_EQ(db.Scalar(count), QStringLiteral("0"));
}

TEST(DataModule, ParsesQuotedConnectionStringValues) {
  const auto values = ParseConnectionString(QStringLiteral("User ID=sa;Password=\"a;\"\"b\";Data Source=srv\\inst;"));
  EXPECT_EQ(values.value(QStringLiteral("password")), QStringLiteral("a;\"b"));
  EXPECT_EQ(values.value(QStringLiteral("data source")), QStringLiteral("srv\\inst"));
  EXPECT_EQ(QuoteConnectionStringValue(QStringLiteral("a;\"b")), QStringLiteral("\"a;\"\"b\""));
  EXPECT_EQ(QuoteConnectionStringValue(QStringLiteral("plain")), QStringLiteral("plain"));
}

}  // namespace
