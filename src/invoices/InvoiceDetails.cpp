/*
 * Reads one invoice for the details window and supplies the small value helpers that window uses.
 * ReadInvoiceView runs separate queries through the Open helper: tracking, payments, a payment
 * sum, items, and two choice lists drawn from all invoices. It then builds the header query with
 * InvoiceHeaderQuery and maps that query's first row into InvoiceHeader through FillHeader and
 * HeaderRow. Table names come from the session; in TEST mode, requests are reached through
 * TestModeTransactions instead of the invoice number on Transactions. RoundToCents and
 * TypedItemAmount turn typed amounts into cent-exact Money, and IsCancelledStatus compares status
 * words.
 */
#include "invoices/InvoiceDetails.h"

#include "data/Error.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "session/InvoiceStatus.h"
#include "session/Session.h"

#include <algorithm>

namespace {

// Adds the lines to the query one by one and returns the whole result; nothing here catches a
// failure of the query, so it goes on to the caller.
Dataset Open(Session& session, const QStringList& lines) {
  Query q(session.Connection);
  for (const QString& line : lines) q.SQL.Add(line);
  q.Open();
  return q.Data();
}

// The first column of every row, as text, sorted ascending.
QStringList SortedChoices(const Dataset& data) {
  QStringList choices;
  // Reads column 0 only, so the result needs at least one column. Duplicates are not removed here;
  // the callers' queries ask for DISTINCT values.
  for (const QVariantList& row : data.rows) choices << Field(data.kinds[0], row[0], data.columns[0]).AsString();
  // The order follows the current locale's collation rather than raw character codes.
  std::sort(choices.begin(), choices.end(),
            [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  return choices;
}

// Reads fields of the header row by name; a column the result lacks reads as empty, as a NULL.
class HeaderRow {
 public:
  // Keeps only a reference, so the Dataset must outlive the HeaderRow, as the local total does in
  // ReadInvoiceView.
  explicit HeaderRow(const Dataset& data) : data_(data) {}
  Field Get(const QString& name) const {
    const int column = data_.ColumnIndex(name);
    // A missing column and an empty result both give a NULL text field, so FillHeader can read any
    // name without checking first. Only row 0 is ever read.
    if (column < 0 || data_.rows.isEmpty()) return Field(FieldKind::Text, QVariant(), name);
    return Field(data_.kinds[column], data_.rows[0][column], name);
  }
  QString Text(const QString& name) const { return Get(name).AsString(); }
  // Example: " yes " and "YES" give true; "Y", empty text or a NULL give false.
  bool Yes(const QString& name) const {
    return Text(name).trimmed().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
  }

 private:
  const Dataset& data_;
};

void FillHeader(InvoiceHeader& header, const Dataset& data, const ProcessType& processType) {
  const HeaderRow row(data);
  // Found rests on the row count alone. The other fields are assigned either way and, without a
  // row, come from NULL fields.
  header.Found = !data.rows.isEmpty();
  header.Generated = row.Text(QStringLiteral("DateGenerated"));
  header.BeginDate = row.Text(QStringLiteral("BeginDate"));
  header.EndDate = row.Text(QStringLiteral("EndDate"));
  header.TotalAmount = row.Get(QStringLiteral("TotalAmount")).AsMoney();
  header.BalanceDue = row.Get(QStringLiteral("BalanceDue")).AsMoney();
  header.Status = row.Text(QStringLiteral("Status"));
  header.Phone = row.Text(QStringLiteral("Phone"));
  header.Fax = row.Text(QStringLiteral("Fax"));
  header.ArticleBillingCategory = row.Text(QStringLiteral("ArticleBillingCategory"));
  header.LoanBillingCategory = row.Text(QStringLiteral("LoanBillingCategory"));
  // Lending reads the library columns and returns early, so Department is never set for it; the
  // patron branch below never sets DoclineEfts or OverrideQsf.
  if (processType.IsLending()) {
    header.Symbol = row.Text(QStringLiteral("LendingLibrary"));
    header.Number = row.Text(QStringLiteral("LenderAddressNumber"));
    header.Name = row.Text(QStringLiteral("LibraryName"));
    // Each of the four columns becomes a line unless it is blank, so a library with two filled
    // columns gets a two-line address.
    for (const char* column : {"Address1", "Address2", "Address3", "Address4"})
      AddAddressLine(header.ShippingAddress, row.Text(QString::fromLatin1(column)));
    for (const char* column : {"BAddress1", "BAddress2", "BAddress3", "BAddress4"})
      AddAddressLine(header.BillingAddress, row.Text(QString::fromLatin1(column)));
    header.DoclineEfts = row.Yes(QStringLiteral("EFTS"));
    header.OverrideQsf = row.Yes(QStringLiteral("OverrideQSF"));
    return;
  }
  header.Symbol = row.Text(QStringLiteral("Username"));
  header.Number = row.Text(QStringLiteral("InternalAcctNo"));
  // The two parts are joined with a space whatever they hold, so a missing first name leaves a
  // leading space.
  header.Name = row.Text(QStringLiteral("FirstName")) + QLatin1Char(' ') + row.Text(QStringLiteral("LastName"));
  header.Department = row.Text(QStringLiteral("Department"));
  // Reads the columns named prefix+Address, prefix+Address2, prefix+City, prefix+State and
  // prefix+Zip; with the prefix "S" these are SAddress, SCity and so on.
  auto addAddress = [&](QStringList& lines, const QString& prefix) {
    AddAddressLine(lines, row.Text(prefix + QStringLiteral("Address")));
    AddAddressLine(lines, row.Text(prefix + QStringLiteral("Address2")));
    // Example: City "A", State "B", Zip "1" give "A, B 1". If all three are empty the result is ",
    // ", which trims to "," and AddAddressLine drops it. The three-argument arg fills all markers
    // in one pass, so a "%2" inside a city is not replaced.
    AddAddressLine(lines,
                   QStringLiteral("%1, %2 %3")
                       .arg(row.Text(prefix + QStringLiteral("City")), row.Text(prefix + QStringLiteral("State")),
                            row.Text(prefix + QStringLiteral("Zip"))));
  };
  // The empty prefix gives the patron's own columns for shipping; billing uses the S-prefixed
  // ones.
  addAddress(header.ShippingAddress, QString());
  addAddress(header.BillingAddress, QStringLiteral("S"));
}

}  // namespace

// Other process types return before the invoice number is checked.
QStringList InvoiceHeaderQuery(const Session& session, const ProcessType& processType, const QString& InvNo) {
  const ProcessType::Kind kind = processType.kind();
  if (kind != ProcessType::Kind::Borrowing && kind != ProcessType::Kind::DocDel && kind != ProcessType::Kind::Lending)
    return {};
  const QString invoice = CheckedNumber(InvNo, QStringLiteral("invoice number"));
  const bool lending = processType.IsLending();
  // The two select lists differ only in taking the library (l) or the patron (u) columns;
  // FillHeader reads those by name.
  QStringList lines{QStringLiteral("SELECT DISTINCT"),
                    lending ? QStringLiteral(" i.*, l.*, t.*, p.* ") : QStringLiteral(" i.*, u.*, t.*, p.* "),
                    QStringLiteral("FROM"), session.Tables.InvoiceSessionsTable + QStringLiteral(" i ")};
  // In TEST mode, requests are linked to the invoice through TestModeTransactions; otherwise
  // Transactions carries the invoice number itself.
  if (session.BillingMode == QLatin1String("TEST")) {
    lines << QStringLiteral(" JOIN TestModeTransactions tt ON i.InvoiceNumber = tt.InvoiceNumber ")
          << QStringLiteral(" JOIN Transactions t ON t.TransactionNumber = tt.TransactionNumber ");
  } else {
    lines << QStringLiteral(" JOIN Transactions t ON i.InvoiceNumber = t.InvoiceNumber ");
  }
  // The payments LEFT JOIN keeps the row when the invoice has no payments. An invoice with several
  // payments yields several rows, of which FillHeader uses the first.
  lines << (lending ? QStringLiteral(" JOIN LenderAddresses l ON (l.LenderString = t.LendingLibrary AND "
                                     "l.AddressNumber = t.LenderAddressNumber) ")
                    : QStringLiteral(" JOIN Users u ON u.Username = t.Username "))
        << QStringLiteral(" LEFT JOIN %1 p ON i.InvoiceNumber = p.InvoiceNumber ")
               .arg(session.Tables.InvoicePaymentsTable)
        << QStringLiteral("WHERE") << QStringLiteral(" t.ProcessType = N'%1'").arg(processType.Word())
        << QStringLiteral(" AND i.InvoiceNumber = %1").arg(invoice);
  return lines;
}

InvoiceView ReadInvoiceView(Session& session, const ProcessType& processType, const QString& InvNo) {
  const QString invoice = CheckedNumber(InvNo, QStringLiteral("invoice number"));
  const TableNames& tables = session.Tables;
  InvoiceView view;
  view.Tracking = Open(session, {QStringLiteral("SELECT * FROM %1 WHERE InvoiceNumber = %2 ORDER BY TrackingDate")
                                     .arg(tables.InvoiceTrackingTable, invoice)});
  view.Payments = Open(session, {QStringLiteral("SELECT * FROM %1 WHERE InvoiceNumber = %2 ORDER BY PaymentNumber")
                                     .arg(tables.InvoicePaymentsTable, invoice)});
  // The sum comes back as its own one-row result, read below through HeaderRow just like the
  // header.
  const Dataset total = Open(session, {QStringLiteral("SELECT SUM(PaymentAmount) AS TotalPayments FROM %1 WHERE "
                                                      "InvoiceNumber = %2")
                                           .arg(tables.InvoicePaymentsTable, invoice)});
  // The methods come from all invoices, leaving out NULL, empty and VOID entries, so the window
  // can offer earlier choices.
  view.PaymentMethods = SortedChoices(
      Open(session, {QStringLiteral("SELECT DISTINCT PaymentMethod FROM %1 WHERE ISNULL(PaymentMethod, '') <> '' AND "
                                    "PaymentMethod <> N'VOID'")
                         .arg(tables.InvoicePaymentsTable)}));
  view.Items = Open(
      session, {QStringLiteral("SELECT"), QStringLiteral(" DetailNumber, DetailType, ItemAmount, Citation, ILLNumber "),
                QStringLiteral("FROM"), tables.InvoiceDetailsTable, QStringLiteral("WHERE"),
                QStringLiteral("InvoiceNumber = %1").arg(invoice), QStringLiteral("ORDER BY"),
                QStringLiteral(" DetailNumber, DetailType")});
  // This reads the session's items table, unlike ItemDetailTypeChoices.
  view.DetailTypes = SortedChoices(
      Open(session, {QStringLiteral("SELECT DISTINCT DetailType FROM %1 WHERE DetailType <> N'Transaction'")
                         .arg(tables.InvoiceDetailsTable)}));
  // The already checked number is checked again inside. An empty query means the process type has
  // no header, and Header then keeps its defaults, with Found false.
  const QStringList header = InvoiceHeaderQuery(session, processType, invoice);
  if (!header.isEmpty()) FillHeader(view.Header, Open(session, header), processType);
  // Set whether or not a header was read.
  view.Header.TotalPayments = HeaderRow(total).Get(QStringLiteral("TotalPayments")).AsMoney();
  return view;
}

void AddAddressLine(QStringList& lines, const QString& text) {
  const QString line = text.trimmed();
  if (!line.isEmpty() && line != QLatin1String(",")) lines << line;
}

QStringList ItemDetailTypeChoices(Session& session) {
  return SortedChoices(
      Open(session, {QStringLiteral("SELECT DISTINCT DetailType FROM InvoiceDetails WHERE DetailType <> "
                                    "'Transaction'")}));
}

Money RoundToCents(Money amount) {
  constexpr std::int64_t cent = Money::kScale / 100;
  const std::int64_t units = amount.Units();
  const std::int64_t magnitude = units < 0 ? -units : units;
  // Works on the magnitude and restores the sign afterwards, because integer division truncates
  // toward zero; adding half a cent first makes exact halves go up in magnitude. If a cent were
  // 100 units, 23450 becomes (23450+50)/100*100 = 23500 and -23450 becomes -23500, while 23449
  // becomes 23400.
  const std::int64_t rounded = (magnitude + cent / 2) / cent * cent;
  return Money::FromUnits(units < 0 ? -rounded : rounded);
}

// Trims before parsing, but the error quotes the text as given. Because of the rounding, 1.005 is
// kept as 1.01.
Money TypedItemAmount(const QString& text) {
  const std::optional<Money> amount = Money::ParseLocal(text.trimmed());
  if (!amount) throw AppError(QStringLiteral("The item amount '%1' is not a valid amount.").arg(text));
  return RoundToCents(*amount);
}

bool IsCancelledStatus(const QString& status) { return status.toUpper() == InvoiceStatus::Cancelled.toUpper(); }
