/*
 * Writes request rows by building SQL text through Query and executing it: a single-column update
 * on Transactions, an insert into History and a link in TestModeTransactions. Text values are
 * written as Unicode N'' literals after passing through FixSingleQuotes.
 */
#include "requests/RequestWriters.h"

#include "data/Error.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "session/Session.h"

#include <QRegularExpression>

void UpdateTransactions(Session& session, const QString& TransactionNumber, const QString& ColumnName,
                        const QString& Value) {
  session.FLog.Debug(QStringLiteral("Updating Transaction %1 %2: %3").arg(TransactionNumber, ColumnName, Value));
  // Only these two column names are written unquoted; every other column gets a quoted text
  // literal.
  const bool numeric = ColumnName == QLatin1String("BaseFee") || ColumnName == QLatin1String("PerPage");
  QString value = FixSingleQuotes(Value);
  Query q(session.Connection);
  q.SQL.Add(QStringLiteral("UPDATE Transactions "));
  if (numeric) {
    if (value.isEmpty()) value = QStringLiteral("0");
    // The number goes into the statement bare, so it must be nothing but a number.
    static const QRegularExpression plainNumber(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!plainNumber.match(value).hasMatch())
      throw AppError(QStringLiteral("%1 must be a number, not \"%2\".").arg(ColumnName, Value));
    q.SQL.Add(QStringLiteral(" SET %1 = %2").arg(ColumnName, value));
  } else {
    q.SQL.Add(QStringLiteral(" SET %1 = N'%2'").arg(ColumnName, value));
  }
  q.SQL.Add(QStringLiteral(" WHERE TransactionNumber = %1").arg(TransactionNumber));
  q.ExecSQL();
}

void UpdateHistory(Session& session, const QString& TransactionNumber, const QString& Entry) {
  Query q(session.Connection);
  // getdate() stamps the row with the database server's clock, not the workstation's.
  q.SQL.Add(QStringLiteral("INSERT INTO History VALUES (%1, getdate(), N'%2', N'%3')")
                .arg(CheckedNumber(TransactionNumber, QStringLiteral("transaction number")), FixSingleQuotes(Entry),
                     FixSingleQuotes(session.SessionUsername)));
  q.ExecSQL();
}

void AddTestTransaction(Session& session, const QString& TransactionNumber, const QString& InvoiceNumber) {
  Query q(session.Connection);
  q.SQL.Add(QStringLiteral("INSERT INTO TestModeTransactions (TransactionNumber, InvoiceNumber)"));
  // Both numbers go into the statement as given, without quotes.
  q.SQL.Add(QStringLiteral(" VALUES (%1, %2)").arg(TransactionNumber, InvoiceNumber));
  q.ExecSQL();
}
