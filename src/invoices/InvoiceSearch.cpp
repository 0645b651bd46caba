/*
 * Turns the invoice search window's criteria into one SQL SELECT, summarises the rows it returns,
 * and adds an item to a list of found invoices. A SearchCriteria is trimmed and tested with
 * IsEmpty. BuildSearchQuery checks every typed value before building anything and returns the
 * statement as CRLF-joined lines. The column aliases it picks (Invoice, Status, Total Amount,
 * Balance Due) are the names that ResultsSummary::Of and ResultInvoices look up in the result.
 * AddItemToInvoices hands each listed invoice to the ledger in order, reporting progress after
 * each success.
 */
#include "invoices/InvoiceSearch.h"

#include "data/Error.h"
#include "data/SqlText.h"
#include "invoices/InvoiceDetails.h"
#include "invoices/Ledger.h"
#include "session/InvoiceStatus.h"
#include "session/Session.h"

#include <QLocale>

namespace {

// A typed text inside a LIKE pattern, between apostrophes: the quote routine doubles the
// apostrophes, so the statement stays one literal whatever the text holds.
QString ContainsPattern(const QString& text) {
  // Example: O'Neil becomes N'%O''Neil%', which matches any value containing O'Neil.
  return QStringLiteral("N'%") + FixSingleQuotes(text) + QStringLiteral("%'");
}

QString Digits(const QString& text, const QString& what) {
  // Accepts only ASCII 0-9: QChar::isDigit also accepts the digits of other scripts, and the 0x7f
  // test rejects those. Empty text passes and comes back empty. Example: "12a" throws, naming the
  // field.
  for (QChar c : text)
    if (!c.isDigit() || c.unicode() > 0x7f)
      throw AppError(QStringLiteral("The %1 '%2' may only hold digits.").arg(what, text));
  return text;
}

// The request join of the operating mode.
QStringList RequestJoin(const Session& session) {
  // In TEST mode, requests reach the invoice through TestModeTransactions; otherwise Transactions
  // holds the invoice number itself.
  if (session.BillingMode == QLatin1String("TEST"))
    return {QStringLiteral(" JOIN TestModeTransactions tt ON i.InvoiceNumber = tt.InvoiceNumber "),
            QStringLiteral(" JOIN Transactions t ON t.TransactionNumber = tt.TransactionNumber ")};
  return {QStringLiteral(" JOIN Transactions t ON i.InvoiceNumber = t.InvoiceNumber ")};
}

}  // namespace

void SearchCriteria::Trim() {
  // Only these six texts are trimmed; Citation, the dates and the flags stay as given.
  for (QString* text : {&InvoiceNumber, &TransactionNumber, &ILLNumber, &Name, &Symbol, &CheckRefNumber})
    *text = text->trimmed();
}

bool SearchCriteria::IsEmpty() const {
  // IncludeCancelled is not counted as a criterion, so criteria with only that flag set are still
  // empty, while OnlyUnpaid alone makes them non-empty.
  return !BeginDate.isValid() && !EndDate.isValid() && InvoiceNumber.isEmpty() && TransactionNumber.isEmpty() &&
         ILLNumber.isEmpty() && Citation.isEmpty() && Name.isEmpty() && Symbol.isEmpty() && CheckRefNumber.isEmpty() &&
         !OnlyUnpaid;
}

QString BuildSearchQuery(Session& session, const ProcessType& processType, const SearchCriteria& c) {
  // The bare values are checked before anything is built.
  const QString invoice =
      c.InvoiceNumber.isEmpty() ? QString() : CheckedNumber(c.InvoiceNumber, QStringLiteral("invoice number"));
  // The transaction number must pass both Digits and CheckedNumber, and CheckedNumber's result is
  // what goes into the statement.
  const QString transaction = c.TransactionNumber.isEmpty()
                                  ? QString()
                                  : CheckedNumber(Digits(c.TransactionNumber, QStringLiteral("transaction number")),
                                                  QStringLiteral("transaction number"));
  // The ILL number goes only into a LIKE pattern, so only Digits is applied; an empty one adds no
  // condition.
  const QString ill = Digits(c.ILLNumber, QStringLiteral("ILL number"));
  // These texts are only checked here; ContainsPattern quotes them later.
  CheckTypedText(c.Citation, QStringLiteral("citation"));
  CheckTypedText(c.Name, QStringLiteral("name"));
  CheckTypedText(c.Symbol, QStringLiteral("user name or symbol"));
  CheckTypedText(c.CheckRefNumber, QStringLiteral("check/reference"));

  const bool lending = processType.IsLending();
  const TableNames& tables = session.Tables;
  // Every selected column comes from the invoice table i, so DISTINCT collapses the copies of an
  // invoice's row that the joins produce.
  QStringList lines{QStringLiteral("SELECT DISTINCT"), QStringLiteral(" i.InvoiceNumber AS Invoice, ")};
  // The aliases differ by mode (Institution/Symbol for lending, Name/Username otherwise), while
  // Invoice, Total Amount, Balance Due and Status stay fixed for ResultsSummary::Of.
  if (lending)
    lines << QStringLiteral(" i.CustomerName AS Institution, ") << QStringLiteral(" i.CustomerSymbol AS Symbol, ")
          << QStringLiteral(" i.CustomerNumber AS Number, ");
  else
    lines << QStringLiteral(" i.CustomerName AS Name, ") << QStringLiteral(" i.CustomerSymbol AS Username, ")
          << QStringLiteral(" i.CustomerNumber AS Number,");
  lines << QStringLiteral(" i.TotalAmount AS [Total Amount], ") << QStringLiteral(" i.BalanceDue AS [Balance Due], ")
        << QStringLiteral(" i.Status") << QStringLiteral("FROM") << tables.InvoiceSessionsTable + QStringLiteral(" i ");
  lines << RequestJoin(session);
  // The INNER JOIN on details drops invoices that have no item line. The LEFT JOIN on payments
  // keeps invoices without payments, which the reference-number filter then cannot match.
  lines << QStringLiteral(" INNER JOIN %1 id ON i.InvoiceNumber = id.InvoiceNumber ").arg(tables.InvoiceDetailsTable)
        << QStringLiteral(" LEFT JOIN %1 ip ON i.InvoiceNumber = ip.InvoiceNumber ").arg(tables.InvoicePaymentsTable);
  lines << (lending ? QStringLiteral(" JOIN LenderAddresses l ON (l.LenderString = t.LendingLibrary AND "
                                     "l.AddressNumber = t.LenderAddressNumber)")
                    : QStringLiteral(" JOIN Users u ON u.Username = t.Username "));
  lines << QStringLiteral("WHERE") << QStringLiteral(" i.InvoiceType = N'Varnel' ");
  // When cancelled invoices are included, ResultsSummary::Of still leaves them out of its amounts.
  if (!c.IncludeCancelled) lines << QStringLiteral(" AND i.Status <> N'Cancelled'");
  const QString word = FixSingleQuotes(processType.Word());
  lines << QStringLiteral(" AND t.ProcessType = N'%1'").arg(word);
  // With SharedServerSupport set to Yes, lending results are limited to requests whose Username
  // equals the session's SessionNVTGC.
  if (lending && session.InitKey(QStringLiteral("SharedServerSupport")) == QLatin1String("Yes"))
    lines << QStringLiteral(" AND t.Username = N'%1'").arg(FixSingleQuotes(session.SessionNVTGC));
  lines << QStringLiteral(" AND i.ProcessType = N'%1'").arg(word);

  const DatabaseConnection& db = session.Connection;
  // Both bounds are inclusive and compare the invoice's own period, so an invoice must lie wholly
  // inside the range.
  if (c.BeginDate.isValid()) lines << QStringLiteral(" AND i.BeginDate >= N%1").arg(db.QuotedDate(c.BeginDate));
  if (c.EndDate.isValid()) lines << QStringLiteral(" AND i.EndDate <= N%1").arg(db.QuotedDate(c.EndDate));
  if (!c.Symbol.isEmpty())
    lines << (lending ? QStringLiteral(" AND t.LendingLibrary LIKE ") : QStringLiteral(" AND t.Username LIKE ")) +
                 ContainsPattern(c.Symbol);
  if (!invoice.isEmpty()) lines << QStringLiteral(" AND i.InvoiceNumber = ") + invoice;
  if (!transaction.isEmpty()) lines << QStringLiteral(" AND t.TransactionNumber = ") + transaction;
  // Name matches the library name for lending and only the patron's last name otherwise.
  if (!c.Name.isEmpty())
    lines << (lending ? QStringLiteral(" AND l.LibraryName LIKE ") : QStringLiteral(" AND u.LastName LIKE ")) +
                 ContainsPattern(c.Name);
  if (!ill.isEmpty()) lines << QStringLiteral(" AND id.ILLNumber LIKE ") + ContainsPattern(ill);
  if (!c.Citation.isEmpty()) lines << QStringLiteral(" AND id.Citation LIKE ") + ContainsPattern(c.Citation);
  if (!c.CheckRefNumber.isEmpty())
    lines << QStringLiteral(" AND ip.ReferenceNumber LIKE ") + ContainsPattern(c.CheckRefNumber);
  if (c.OnlyUnpaid) lines << QStringLiteral(" AND i.status <> N'Paid'");
  // This ordering keeps an invoice's rows adjacent, and ResultsSummary::Of relies on that to count
  // each invoice once.
  lines << QStringLiteral("ORDER BY i.InvoiceNumber ");
  return lines.join(QStringLiteral("\r\n"));
}

ResultsSummary ResultsSummary::Of(const Dataset& results) {
  ResultsSummary summary;
  // Columns are found by their alias; a missing one reads as NULL in every row.
  const int invoiceColumn = results.ColumnIndex(QStringLiteral("Invoice"));
  const int statusColumn = results.ColumnIndex(QStringLiteral("Status"));
  const int totalColumn = results.ColumnIndex(QStringLiteral("Total Amount"));
  const int balanceColumn = results.ColumnIndex(QStringLiteral("Balance Due"));
  auto field = [&](const QVariantList& row, int column) {
    return column < 0 ? Field(FieldKind::Text, QVariant(), QString())
                      : Field(results.kinds[column], row[column], results.columns[column]);
  };
  QString previous;
  bool first = true;
  for (const QVariantList& row : results.rows) {
    const QString invoice = field(row, invoiceColumn).AsString();
    // Only consecutive repeats are skipped, so the rows must come ordered by invoice.
    if (!first && invoice == previous) continue;
    first = false;
    previous = invoice;
    ++summary.Invoices;
    // A cancelled invoice counts in Invoices but adds nothing to the amounts. Example: A (total
    // 10, balance 4), A again, B cancelled and C (total 5, balance 0) give 3 invoices, Total 15, 1
    // outstanding and AmountOutstanding 4.
    if (IsCancelledStatus(field(row, statusColumn).AsString())) continue;
    summary.Total += field(row, totalColumn).AsMoney();
    const Money balance = field(row, balanceColumn).AsMoney();
    // Only a positive balance counts; zero or a credit does not.
    if (balance > Money()) {
      ++summary.Outstanding;
      summary.AmountOutstanding += balance;
    }
  }
  return summary;
}

QString ResultsSummary::Text() const {
  // With the figures above this gives "3 invoices found totalling 15.00 (1 invoice outstanding
  // with a remaining balance due of 4.00)", with the amounts in ToCurrency's format. With nothing
  // outstanding it ends "(0 invoices outstanding)".
  if (Invoices == 0) return QStringLiteral("0 invoices found");
  QString text = QString::number(Invoices) +
                 (Invoices == 1 ? QStringLiteral(" invoice found") : QStringLiteral(" invoices found"));
  text += QStringLiteral(" totalling ") + Total.ToCurrency() + QStringLiteral(" (") + QString::number(Outstanding) +
          (Outstanding == 1 ? QStringLiteral(" invoice outstanding") : QStringLiteral(" invoices outstanding"));
  if (Outstanding != 0) text += QStringLiteral(" with a remaining balance due of ") + AmountOutstanding.ToCurrency();
  return text + QLatin1Char(')');
}

QStringList ResultInvoices(const Dataset& results) {
  // One entry per row, repeats included; a result without an Invoice column gives an empty list.
  QStringList invoices;
  const int column = results.ColumnIndex(QStringLiteral("Invoice"));
  if (column < 0) return invoices;
  for (const QVariantList& row : results.rows)
    invoices << Field(results.kinds[column], row[column], results.columns[column]).AsString();
  return invoices;
}

void AddItemToInvoices(InvoiceLedger& ledger, const QStringList& invoices, const QString& detailType, Money amount,
                       const QString& note, const std::function<void(int done)>& progress) {
  int done = 0;
  // Invoices are handled in list order, and nothing done for earlier ones is undone when a later
  // one fails.
  for (const QString& invoice : invoices) {
    try {
      ledger.AddInvoiceDetail(invoice, detailType, amount, note, QString());
    } catch (const AppError& error) {
      throw AppError(QStringLiteral("%1\r\n\r\nThe item was added to %2 of %3 invoices; invoice %4 and those after it "
                                    "did not receive it.")
                         .arg(error.Message())
                         .arg(done)
                         .arg(invoices.size())
                         .arg(invoice));
    }
    ++done;
    // progress gets the running count after each success, never for the failing invoice; an empty
    // function is skipped.
    if (progress) progress(done);
  }
}
