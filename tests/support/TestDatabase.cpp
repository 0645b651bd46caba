/*
 * Creates each test database as a new embedded database file under the test home, reached through
 * an sqlite connection string, and opens it. Row and scalar helpers turn values into text through
 * Field using each column's kind and name. Insert helpers build the SQL text for Customization,
 * Staff and invoice rows.
 */
#include "support/TestDatabase.h"

#include "data/EmbeddedDatabase.h"
#include "data/SqlText.h"
#include "data/SqliteConnection.h"
#include "support/TestEnvironment.h"

#include <QUuid>

// A fresh UUID per file keeps several databases in one test apart, as SiteChecksTest creates one
// per case.
TestDatabase::TestDatabase()
    : TestDatabase(TestHome() + QStringLiteral("/db-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                   QStringLiteral(".db")) {}

TestDatabase::TestDatabase(const QString& path) : path_(path) {
  // The schema is created before the connection opens, so every query sees the program's tables.
  CreateEmbeddedDatabase(path_);
  connection_.ConnectionString = QStringLiteral("Data Source=sqlite:") + path_;
  connection_.Open();
}

Dataset TestDatabase::Query(const QString& sql) { return connection_.Run(sql).data; }

void TestDatabase::Exec(const QString& sql) { connection_.Run(sql); }

QStringList TestDatabase::Rows(const QString& sql) {
  const Dataset data = Query(sql);
  QStringList lines;
  for (const QVariantList& row : data.rows) {
    QStringList values;
    // Each value is converted using its own column's kind and name, and a row's values are joined
    // with '|'.
    for (int c = 0; c < row.size(); ++c) values << Field(data.kinds[c], row[c], data.columns[c]).AsString();
    lines << values.join(QLatin1Char('|'));
  }
  return lines;
}

QString TestDatabase::Scalar(const QString& sql) {
  const Dataset data = Query(sql);
  // A query with no rows gives an empty string rather than failing.
  if (data.rows.isEmpty()) return {};
  return Field(data.kinds[0], data.rows[0][0], data.columns[0]).AsString();
}

void TestDatabase::AddCustomization(const QString& key, const QString& value, const QString& site) {
  // Key, site and value all have their single quotes doubled, so names such as "O'Brien" insert
  // intact.
  Exec(QStringLiteral("INSERT INTO Customization (CustKey, NVTGC, Value) VALUES (N'%1', N'%2', N'%3')")
           .arg(FixSingleQuotes(key), FixSingleQuotes(site), FixSingleQuotes(value)));
}

void TestDatabase::AddStaff(const QString& username, const QString& passwordHash, const QString& site,
                            const QString& borrowing, const QString& docDel, const QString& lending) {
  // Only the username is quote-doubled. The hash, site and access values are inserted as given and
  // must contain no single quote.
  Exec(QStringLiteral("INSERT INTO Staff (Username, Password, NVTGC, TallyvexAccessBorrowing, TallyvexAccessDocDel, "
                      "TallyvexAccessLending) VALUES (N'%1', N'%2', N'%3', N'%4', N'%5', N'%6')")
           .arg(FixSingleQuotes(username), passwordHash, site, borrowing, docDel, lending));
}

void TestDatabase::AddInvoice(int invoiceNumber, Money total, Money balance, const QString& status,
                              const QString& processType, const QString& table) {
  // Each .arg fills the lowest marker left: the table fills %1, the number fills both uses of %2,
  // and the strings fill %3 to %6. For invoice 7 this gives "Customer 7" and "CUST7".
  Exec(
      QStringLiteral("INSERT INTO %1 (InvoiceNumber, NVTGC, ProcessType, InvoiceType, DateGenerated, CustomerName, "
                     "CustomerSymbol, CustomerNumber, BeginDate, EndDate, TotalAmount, BalanceDue, Status, StatusDate) "
                     "VALUES (%2, N'ILL', N'%3', N'Varnel', GETDATE(), N'Customer %2', N'CUST%2', N'1', "
                     "'2026-11-01', '2026-11-30', %4, %5, N'%6', GETDATE())")
          .arg(table)
          .arg(invoiceNumber)
          .arg(processType, total.ToSqlText(), balance.ToSqlText(), status));
}
