#include "invoices/Ledger.h"

#include "session/InvoiceStatus.h"
#include "session/Session.h"
#include "data/Error.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "data/Transaction.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// Invoice, detail and payment numbers go into the statements bare, so anything but a whole
// number is refused before it can reach the database.
// Amount texts are parsed once; the statements get the plain decimal of the parsed value.
Money CheckedAmount(const QString& text, const QString& what) { return Money::ParseChecked(text, what); }

// Request items carry the type "Transaction"; the database compares it without letter case.
bool IsRequestItemType(const QString& type) {
  return type.compare(InvoiceItemType::Transaction, Qt::CaseInsensitive) == 0;
}

// Column names are placed into the statements as they are, so only plain names are taken.
void CheckColumnName(const QString& name) {
  static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!plainName.match(name).hasMatch()) throw AppError(QStringLiteral("'%1' is not a column name.").arg(name));
}

// The value of a one-column update as it goes into the statement: the amount columns take
// the plain decimal of an amount text (empty meaning 0), every other column quoted text.
QString SessionValue(const QString& column, const QString& value) {
  if (column == QLatin1String("TotalAmount") || column == QLatin1String("BalanceDue"))
    return value.isEmpty() ? QStringLiteral("0") : CheckedAmount(value, QStringLiteral("amount")).ToSqlText();
  CheckTypedText(value, column);
  return QStringLiteral("N'%1'").arg(FixSingleQuotes(value));
}

QString DetailValue(const QString& column, const QString& value) {
  if (column == QLatin1String("ItemAmount"))
    return value.isEmpty() ? QStringLiteral("0") : CheckedAmount(value, QStringLiteral("item amount")).ToSqlText();
  if (column == QLatin1String("PaymentNumber"))
    return value.isEmpty() ? QStringLiteral("0") : CheckedNumber(value, QStringLiteral("payment number"));
  CheckTypedText(value, column);
  return QStringLiteral("N'%1'").arg(FixSingleQuotes(value));
}

// An item's typed texts, refused before any statement when the database cannot hold them.
void CheckItemTexts(const QString& detailType, const QString& note, const QString& illNumber) {
  CheckTypedText(detailType, QStringLiteral("item type"));
  CheckTypedText(note, QStringLiteral("note"));
  CheckTypedText(illNumber, QStringLiteral("ILL number"));
}

// A query takes a statement as the program's queries do: closed, cleared, then line by line.
void SetStatement(Query& q, const QStringList& lines) {
  q.Close();
  q.SQL.Clear();
  for (const QString& line : lines) q.SQL.Add(line);
}

}  // namespace

InvoiceLedger::InvoiceLedger(Session& session) : session_(session) {}

void InvoiceLedger::InInvoiceTransaction(const QString& invoice, const std::function<void()>& work) {
  Transaction transaction(session_.Connection, InvoiceLock(invoice));
  // An operation of its own acts on an invoice that exists. Inside an outer transaction (the
  // generation run, which adds the items before it writes the invoice's row) the outer
  // operation answers for it.
  if (transaction.Outermost()) RequireInvoice(invoice);
  work();
  transaction.Commit();
}

// Another workstation may have deleted the invoice (with its session) since this one showed
// it; a payment or item written now would be an orphan, and the next run would hand the
// freed number, with that payment, to another customer.
void InvoiceLedger::RequireInvoice(const QString& invoice) {
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("SELECT COUNT(*) AS InvoiceCount FROM %1 WHERE InvoiceNumber = %2")
                    .arg(session_.Tables.InvoiceSessionsTable, invoice)});
  const bool exists = q.FieldByName(QStringLiteral("InvoiceCount")).AsInteger() > 0;
  q.Close();
  if (!exists)
    throw ChangedMeanwhileError(QStringLiteral("Invoice %1 no longer exists; another workstation may have deleted it. "
                                               "Nothing was saved.")
                                    .arg(invoice));
}

void InvoiceLedger::Execute(const QStringList& lines) {
  Query q(session_.Connection);
  SetStatement(q, lines);
  q.ExecSQL();
}

void InvoiceLedger::OpenQuery(Query& q, const QStringList& lines) {
  SetStatement(q, lines);
  q.Open();
}

// ---- Public operations: check the arguments, then do the work as one transaction. ----

void InvoiceLedger::UpdateInvoiceTracking(const QString& InvoiceNumber, const QString& Status, const QString& Detail) {
  const QString invoice = CheckedNumber(InvoiceNumber, QStringLiteral("invoice number"));
  CheckTypedText(Status, QStringLiteral("status"));
  CheckTypedText(Detail, QStringLiteral("tracking text"));
  InInvoiceTransaction(invoice, [&] { WriteTracking(invoice, Status, Detail); });
}

void InvoiceLedger::UpdateInvoiceSession(const QString& InvNo, const QString& fn, const QString& v) {
  const QString invoice = CheckedNumber(InvNo, QStringLiteral("invoice number"));
  CheckColumnName(fn);
  SessionValue(fn, v);  // refuses a bad amount before the transaction begins
  InInvoiceTransaction(invoice, [&] { WriteSessionColumn(invoice, fn, v); });
}

void InvoiceLedger::UpdateInvoiceDetails(const QString& InvoiceNumber, const QString& DetailNumber,
                                         const QString& FieldName, const QString& Value) {
  const QString invoice = CheckedNumber(InvoiceNumber, QStringLiteral("invoice number"));
  const QString detail = CheckedNumber(DetailNumber, QStringLiteral("detail number"));
  CheckColumnName(FieldName);
  DetailValue(FieldName, Value);  // refuses a bad amount or number before the transaction begins
  InInvoiceTransaction(invoice, [&] { WriteDetailColumn(invoice, detail, FieldName, Value); });
}

bool InvoiceLedger::InvoiceDetailTypeExists(const QString& InvoiceNumber, const QString& DetailType) {
  const QString invoice = CheckedNumber(InvoiceNumber, QStringLiteral("invoice number"));
  CheckTypedText(DetailType, QStringLiteral("item type"));
  // One read: needs no transaction, and takes no lock from the workstations that write.
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("SELECT COUNT(*) AS DetailTypeCount FROM %1").arg(session_.Tables.InvoiceDetailsTable),
                QStringLiteral("WHERE"), QStringLiteral(" InvoiceNumber = %1").arg(invoice),
                QStringLiteral(" AND DetailType = N'%1'").arg(FixSingleQuotes(DetailType))});
  const bool exists = !q.Eof() && q.FieldByName(QStringLiteral("DetailTypeCount")).AsInteger() > 0;
  q.Close();
  return exists;
}

void InvoiceLedger::AddInvoiceDetail(const QString& InvoiceNumber, const QString& DetailType, Money amount,
                                     const QString& Note, const QString& ILLNumber) {
  const QString invoice = CheckedNumber(InvoiceNumber, QStringLiteral("invoice number"));
  CheckItemTexts(DetailType, Note, ILLNumber);
  InInvoiceTransaction(invoice, [&] {
    // Added items are numbered 1, 2, 3 ... per invoice after the highest added item; a number
    // that a request item of the invoice carries (a small transaction number) is skipped, since
    // the item operations find an item by its number.
    Query q(session_.Connection);
    OpenQuery(q, {QStringLiteral("SELECT DetailType, DetailNumber FROM %1").arg(session_.Tables.InvoiceDetailsTable),
                  QStringLiteral("WHERE"), QStringLiteral(" InvoiceNumber = %1").arg(invoice)});
    qint64 highestAdded = 0;
    QSet<qint64> taken;
    for (; !q.Eof(); q.Next()) {
      const qint64 number = q.FieldByName(QStringLiteral("DetailNumber")).AsInteger();
      taken.insert(number);
      if (!IsRequestItemType(q.FieldByName(QStringLiteral("DetailType")).AsString()))
        highestAdded = std::max(highestAdded, number);
    }
    q.Close();
    qint64 number = highestAdded + 1;
    while (taken.contains(number)) ++number;
    InsertDetail(invoice, DetailType, QString::number(number), amount, Note, ILLNumber);
  });
}

void InvoiceLedger::AddInvoiceDetail(const QString& InvoiceNumber, const QString& DetailType,
                                     const QString& DetailNumber, Money amount, const QString& Note,
                                     const QString& ILLNumber) {
  const QString invoice = CheckedNumber(InvoiceNumber, QStringLiteral("invoice number"));
  const QString detail = CheckedNumber(DetailNumber, QStringLiteral("detail number"));
  // Request items carry texts read from the request, not typed ones: stored as they come.
  InInvoiceTransaction(invoice, [&] { InsertDetail(invoice, DetailType, detail, amount, Note, ILLNumber); });
}

void InvoiceLedger::AddInvoiceDetailBeforeSession(const QString& InvoiceNumber, const QString& DetailType,
                                                  const QString& DetailNumber, Money amount, const QString& Note,
                                                  const QString& ILLNumber) {
  const QString invoice = CheckedNumber(InvoiceNumber, QStringLiteral("invoice number"));
  const QString detail = CheckedNumber(DetailNumber, QStringLiteral("detail number"));
  InInvoiceTransaction(invoice, [&] {
    InsertItemRow(invoice, DetailType, detail, amount, Note, ILLNumber);
    WriteTracking(invoice, QString(), ItemAddedLine(DetailType, detail, amount));
  });
}

void InvoiceLedger::DeleteInvoiceDetail(const QString& InvoiceNumber, const QString& DetailNumber) {
  const QString invoice = CheckedNumber(InvoiceNumber, QStringLiteral("invoice number"));
  const QString detail = CheckedNumber(DetailNumber, QStringLiteral("detail number"));
  InInvoiceTransaction(invoice, [&] {
    // Only added items are deleted: a request item of the same number stays. Deleting an item
    // that is already gone moves no total: it reads as zero.
    const std::optional<Item> item = ReadItem(invoice, detail, ItemKinds::AddedOnly);
    const Money amount = item ? item->amount : Money();
    if (item)
      Execute(QStringList{QStringLiteral("DELETE FROM"), session_.Tables.InvoiceDetailsTable, QStringLiteral("WHERE")} +
              ItemCondition(invoice, detail, *item));
    Totals totals = ReadTotals(invoice);
    totals.TotalAmount -= amount;
    totals.BalanceDue -= amount;
    WriteTotals(invoice, totals);
    WriteItemChangeStatus(invoice, totals.BalanceDue,
                          QStringLiteral("Item %1 for %2 deleted").arg(detail, amount.ToCurrency()));
  });
}

void InvoiceLedger::ModifyInvoiceDetail(const QString& InvoiceNumber, const QString& DetailNumber,
                                        Money NewItemAmount) {
  const QString invoice = CheckedNumber(InvoiceNumber, QStringLiteral("invoice number"));
  const QString detail = CheckedNumber(DetailNumber, QStringLiteral("detail number"));
  InInvoiceTransaction(invoice, [&] {
    const Item item = ExistingItem(invoice, detail, ItemKinds::Any);
    ChangeItemAmount(invoice, detail, item, NewItemAmount);
  });
}

void InvoiceLedger::ModifyInvoiceDetail(const QString& InvoiceNumber, const QString& DetailNumber,
                                        const QString& DetailType, Money amount, const QString& Note,
                                        const QString& ILLNumber) {
  const QString invoice = CheckedNumber(InvoiceNumber, QStringLiteral("invoice number"));
  const QString detail = CheckedNumber(DetailNumber, QStringLiteral("detail number"));
  CheckItemTexts(DetailType, Note, ILLNumber);
  InInvoiceTransaction(invoice, [&] {
    // This form rewrites an added item's type and note: a request item is never its target.
    const Item item = ExistingItem(invoice, detail, ItemKinds::AddedOnly);
    // Totals and status move only with the amount; the other fields leave them alone.
    if (amount != item.amount) ChangeItemAmount(invoice, detail, item, amount);
    Execute(QStringList{QStringLiteral("UPDATE"), session_.Tables.InvoiceDetailsTable, QStringLiteral("SET"),
                        QStringLiteral(" DetailType = N'%1', ").arg(FixSingleQuotes(DetailType)),
                        QStringLiteral(" ItemAmount = %1, ").arg(amount.ToSqlText()),
                        QStringLiteral(" Citation = N'%1', ").arg(FixSingleQuotes(Note)),
                        QStringLiteral(" ILLNumber = N'%1' ").arg(FixSingleQuotes(ILLNumber)),
                        QStringLiteral("WHERE")} +
            ItemCondition(invoice, detail, item));
    WriteTracking(invoice, QString(), QStringLiteral("Item %1 updated").arg(detail));
  });
}

void InvoiceLedger::AddInvoicePayment(const QString& InvNo, Money PaymentAmount, const QString& PaymentMethod,
                                      const QString& ReferenceNumber, const QString& PaymentNotes) {
  const QString invoice = CheckedNumber(InvNo, QStringLiteral("invoice number"));
  CheckTypedText(PaymentMethod, QStringLiteral("payment method"));
  CheckTypedText(ReferenceNumber, QStringLiteral("reference number"));
  CheckTypedText(PaymentNotes, QStringLiteral("payment notes"));
  InInvoiceTransaction(invoice, [&] {
    const QString payment = NextPaymentNumber(invoice);
    Execute({QStringLiteral("INSERT INTO %1").arg(session_.Tables.InvoicePaymentsTable),
             QStringLiteral(" (InvoiceNumber, PaymentNumber, PaymentAmount, PaymentDate, PaymentMethod, "
                            "ReferenceNumber, PaymentNotes, Staff) values ("),
             QStringLiteral("%1,%2,%3, getdate(), N'%4', N'%5', N'%6', N'%7')")
                 .arg(invoice, payment, PaymentAmount.ToSqlText(), FixSingleQuotes(PaymentMethod),
                      FixSingleQuotes(ReferenceNumber), FixSingleQuotes(PaymentNotes),
                      FixSingleQuotes(session_.SessionUsername))});
    // Payments change only the balance; the invoice total stays what was billed.
    const Money balance = ReadBalanceDue(invoice) - PaymentAmount;
    WriteSessionColumn(invoice, QStringLiteral("BalanceDue"), balance.ToSqlText());
    WritePaymentStatus(invoice, balance,
                       QStringLiteral("Payment %1 for %2 added.").arg(payment, PaymentAmount.ToCurrency()));
  });
}

void InvoiceLedger::VoidInvoicePayment(const QString& InvNo, const QString& OriginalPaymentNumber,
                                       Money OriginalPaymentAmount, const QString& PaymentNotes) {
  const QString invoice = CheckedNumber(InvNo, QStringLiteral("invoice number"));
  const QString original = CheckedNumber(OriginalPaymentNumber, QStringLiteral("payment number"));
  CheckTypedText(PaymentNotes, QStringLiteral("payment notes"));
  InInvoiceTransaction(invoice, [&] {
    CheckVoidable(invoice, original);
    // A void is a payment of the negated amount in the same number sequence.
    const QString payment = NextPaymentNumber(invoice);
    Execute({QStringLiteral("INSERT INTO %1").arg(session_.Tables.InvoicePaymentsTable),
             QStringLiteral(" (InvoiceNumber, PaymentNumber, PaymentAmount, PaymentDate, PaymentMethod, "
                            "ReferenceNumber, PaymentNotes, Staff) values ("),
             QStringLiteral("%1,%2,%3, getdate(), N'VOID', N'VOID', N'%4', N'%5')")
                 .arg(invoice, payment, (-OriginalPaymentAmount).ToSqlText(), FixSingleQuotes(PaymentNotes),
                      FixSingleQuotes(session_.SessionUsername))});
    const Money balance = ReadBalanceDue(invoice) + OriginalPaymentAmount;
    WriteSessionColumn(invoice, QStringLiteral("BalanceDue"), balance.ToSqlText());
    WritePaymentStatus(invoice, balance,
                       QStringLiteral("Payment %1 for %2 voided.").arg(original, OriginalPaymentAmount.ToCurrency()));

    Query q(session_.Connection);
    OpenQuery(q, {QStringLiteral("SELECT PaymentNotes FROM %1 WHERE InvoiceNumber = %2 AND PaymentNumber = %3")
                      .arg(session_.Tables.InvoicePaymentsTable, invoice, original)});
    const QString markedNotes = QStringLiteral("(VOID) ") + q.FieldByName(QStringLiteral("PaymentNotes")).AsString();
    q.Close();
    Execute({QStringLiteral("UPDATE %1 SET PaymentNotes = N'%2' WHERE InvoiceNumber = %3 AND PaymentNumber = %4")
                 .arg(session_.Tables.InvoicePaymentsTable, FixSingleQuotes(markedNotes), invoice, original)});
  });
}

bool InvoiceLedger::IsVoidablePayment(Money amount, const QString& method, const QString& reference,
                                      const QString& notes) {
  const QString kVoid = QStringLiteral("VOID");
  return amount > Money() && method.toUpper() != kVoid && reference.toUpper() != kVoid &&
         !notes.startsWith(QLatin1String("(VOID)"));
}

// ---- Steps shared by the operations ----

// Two workstations may both offer the same payment for voiding; under the invoice's lock the
// second void finds it already voided (or gone) and is refused, so the balance is raised once.
void InvoiceLedger::CheckVoidable(const QString& invoice, const QString& payment) {
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("SELECT PaymentAmount, PaymentMethod, ReferenceNumber, PaymentNotes FROM %1")
                    .arg(session_.Tables.InvoicePaymentsTable),
                QStringLiteral(" WHERE InvoiceNumber = %1 AND PaymentNumber = %2").arg(invoice, payment)});
  const bool exists = !q.Eof();
  const bool voidable = exists && IsVoidablePayment(q.FieldByName(QStringLiteral("PaymentAmount")).AsMoney(),
                                                    q.FieldByName(QStringLiteral("PaymentMethod")).AsString(),
                                                    q.FieldByName(QStringLiteral("ReferenceNumber")).AsString(),
                                                    q.FieldByName(QStringLiteral("PaymentNotes")).AsString());
  q.Close();
  if (!exists) throw AppError(QStringLiteral("Payment %1 of invoice %2 no longer exists.").arg(payment, invoice));
  if (!voidable) throw AppError(QStringLiteral("Payment %1 of invoice %2 cannot be voided.").arg(payment, invoice));
}

void InvoiceLedger::WriteTracking(const QString& invoice, const QString& status, const QString& detail) {
  const Log& log = session_.FLog;
  const TableNames& tables = session_.Tables;
  const QString staff = FixSingleQuotes(session_.SessionUsername);
  log.Info(
      QStringLiteral("[InvoiceTracking Update] Invoice %1 - Status: %2 / Detail: %3").arg(invoice, status, detail));
  if (!detail.isEmpty()) {
    log.Debug(QStringLiteral("Inserting InvoiceTracking entry"));
    Execute({QStringLiteral("INSERT INTO %1 (InvoiceNumber, TrackingDate, Status, Staff) ")
                 .arg(tables.InvoiceTrackingTable),
             QStringLiteral(" VALUES (%1, GETDATE(), N'%2', N'%3')").arg(invoice, ReplaceSingleQuotes(detail), staff)});
  }
  if (!status.isEmpty()) {
    const QString statusText = ReplaceSingleQuotes(status);
    log.Debug(QStringLiteral(
        "Processing conditional invoice tracking update if status does not match InvoiceSession Status"));
    // A status line only when the word changes; StatusDate below at every status write.
    Execute({QStringLiteral("INSERT INTO %1 (InvoiceNumber, TrackingDate, Status, Staff) ")
                 .arg(tables.InvoiceTrackingTable),
             QStringLiteral(" SELECT InvoiceNumber, GETDATE(), N'%1', N'%2' FROM %3 WHERE isnull(Status,'') <> N'%1' "
                            "AND InvoiceNumber = %4")
                 .arg(statusText, staff, tables.InvoiceSessionsTable, invoice)});
    log.Info(QStringLiteral("Updating InvoiceSession Status for Invoice %1: %2").arg(invoice, status));
    Execute({QStringLiteral("UPDATE %1 SET").arg(tables.InvoiceSessionsTable),
             QStringLiteral(" Status = N'%1', ").arg(statusText),
             QStringLiteral(" StatusDate = GETDATE() WHERE InvoiceNumber = %1").arg(invoice)});
  }
}

void InvoiceLedger::WriteSessionColumn(const QString& invoice, const QString& column, const QString& value) {
  session_.FLog.Debug(QStringLiteral("Updating InvoiceSession [InvNo: %1] %2: %3").arg(invoice, column, value));
  Execute({QStringLiteral("UPDATE %1").arg(session_.Tables.InvoiceSessionsTable),
           QStringLiteral(" SET %1 = %2").arg(column, SessionValue(column, value)),
           QStringLiteral(" WHERE InvoiceNumber = %1").arg(invoice)});
}

void InvoiceLedger::WriteDetailColumn(const QString& invoice, const QString& detail, const QString& column,
                                      const QString& value) {
  session_.FLog.Debug(
      QStringLiteral("Updating InvoiceDetails [InvNo: %1 / Detail: %2] %3: %4").arg(invoice, detail, column, value));
  Execute({QStringLiteral("UPDATE"), session_.Tables.InvoiceDetailsTable, QStringLiteral("SET"),
           QStringLiteral(" %1 = %2 ").arg(column, DetailValue(column, value)), QStringLiteral("WHERE"),
           QStringLiteral(" InvoiceNumber = %1").arg(invoice), QStringLiteral(" AND DetailNumber = %1").arg(detail)});
}

void InvoiceLedger::InsertDetail(const QString& invoice, const QString& detailType, const QString& detail, Money amount,
                                 const QString& note, const QString& illNumber) {
  InsertItemRow(invoice, detailType, detail, amount, note, illNumber);
  Totals totals = ReadTotals(invoice);
  totals.TotalAmount += amount;
  totals.BalanceDue += amount;
  WriteTotals(invoice, totals);
  WriteTracking(invoice, InvoiceStatus::Modified, ItemAddedLine(detailType, detail, amount));
}

QString InvoiceLedger::ItemAddedLine(const QString& detailType, const QString& detail, Money amount) {
  return QStringLiteral("%1 (%2) for %3 added").arg(detailType, detail, amount.ToCurrency());
}

void InvoiceLedger::InsertItemRow(const QString& invoice, const QString& detailType, const QString& detail,
                                  Money amount, const QString& note, const QString& illNumber) {
  session_.FLog.Info(QStringLiteral("Adding Detail %1 to Invoice %2").arg(detail, invoice));
  Execute({QStringLiteral("INSERT INTO"), session_.Tables.InvoiceDetailsTable,
           QStringLiteral("(InvoiceNumber, DetailType, DetailNumber, ItemAmount, Citation, BillingDetails, ILLNumber, "
                          "PaymentNumber)"),
           QStringLiteral("VALUES"), QStringLiteral("("), QStringLiteral("%1, ").arg(invoice),
           QStringLiteral("N'%1', ").arg(FixSingleQuotes(detailType)), QStringLiteral("N'%1', ").arg(detail),
           QStringLiteral("%1, ").arg(amount.ToSqlText()), QStringLiteral("N'%1', ").arg(FixSingleQuotes(note)),
           QStringLiteral("N'',"), QStringLiteral("N'%1', ").arg(FixSingleQuotes(illNumber)), QStringLiteral("0"),
           QStringLiteral(")")});
}

std::optional<InvoiceLedger::Item> InvoiceLedger::ReadItem(const QString& invoice, const QString& detail,
                                                           ItemKinds kinds) {
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("SELECT DetailType, ItemAmount FROM"), session_.Tables.InvoiceDetailsTable,
                QStringLiteral("WHERE"), QStringLiteral(" InvoiceNumber = %1").arg(invoice),
                QStringLiteral(" AND DetailNumber = %1").arg(detail)});
  QList<Item> items;
  for (; !q.Eof(); q.Next()) {
    const Item item{q.FieldByName(QStringLiteral("ItemAmount")).AsMoney(),
                    q.FieldByName(QStringLiteral("DetailType")).AsString()};
    if (kinds == ItemKinds::Any || !IsRequestItemType(item.type)) items << item;
  }
  q.Close();
  if (items.isEmpty()) return std::nullopt;
  // Invoices written before added items skipped the request items' numbers may hold two
  // items of one number; changing either by its number alone could change the wrong one.
  if (items.size() > 1)
    throw AppError(QStringLiteral("Invoice %1 holds more than one item numbered %2; the item was not changed.")
                       .arg(invoice, detail));
  return items.first();
}

// Changing an item that another workstation has deleted meanwhile would move the totals by an
// amount that no item carries, so it is refused before anything is written.
InvoiceLedger::Item InvoiceLedger::ExistingItem(const QString& invoice, const QString& detail, ItemKinds kinds) {
  const std::optional<Item> item = ReadItem(invoice, detail, kinds);
  if (!item) throw AppError(QStringLiteral("Item %1 of invoice %2 no longer exists.").arg(detail, invoice));
  return *item;
}

// The WHERE lines that pick out exactly this item: its number and its type.
QStringList InvoiceLedger::ItemCondition(const QString& invoice, const QString& detail, const Item& item) {
  return {QStringLiteral(" InvoiceNumber = %1").arg(invoice), QStringLiteral(" AND DetailNumber = %1").arg(detail),
          QStringLiteral(" AND DetailType = N'%1'").arg(FixSingleQuotes(item.type))};
}

InvoiceLedger::Totals InvoiceLedger::ReadTotals(const QString& invoice) {
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("SELECT TotalAmount, BalanceDue FROM"), session_.Tables.InvoiceSessionsTable,
                QStringLiteral("WHERE"), QStringLiteral(" InvoiceNumber = %1").arg(invoice)});
  // A missing session row reads as zero totals.
  const Totals totals{q.FieldByName(QStringLiteral("TotalAmount")).AsMoney(),
                      q.FieldByName(QStringLiteral("BalanceDue")).AsMoney()};
  q.Close();
  return totals;
}

void InvoiceLedger::WriteTotals(const QString& invoice, const Totals& totals) {
  WriteSessionColumn(invoice, QStringLiteral("BalanceDue"), totals.BalanceDue.ToSqlText());
  WriteSessionColumn(invoice, QStringLiteral("TotalAmount"), totals.TotalAmount.ToSqlText());
}

void InvoiceLedger::ChangeItemAmount(const QString& invoice, const QString& detail, const Item& item, Money newAmount) {
  const Money oldAmount = item.amount;
  session_.FLog.Debug(QStringLiteral("Updating InvoiceDetails [InvNo: %1 / Detail: %2] ItemAmount: %3")
                          .arg(invoice, detail, newAmount.ToSqlText()));
  Execute(QStringList{QStringLiteral("UPDATE"), session_.Tables.InvoiceDetailsTable, QStringLiteral("SET"),
                      QStringLiteral(" ItemAmount = %1 ").arg(newAmount.ToSqlText()), QStringLiteral("WHERE")} +
          ItemCondition(invoice, detail, item));
  Totals totals = ReadTotals(invoice);
  const Money difference = newAmount - oldAmount;
  totals.TotalAmount += difference;
  totals.BalanceDue += difference;
  WriteTotals(invoice, totals);
  WriteItemChangeStatus(invoice, totals.BalanceDue,
                        QStringLiteral("Item %1 amount changed from %2 to %3")
                            .arg(detail, oldAmount.ToCurrency(), newAmount.ToCurrency()));
}

void InvoiceLedger::WriteItemChangeStatus(const QString& invoice, Money newBalance, const QString& description) {
  // At a zero balance only the status line remains.
  if (newBalance.IsZero())
    WriteTracking(invoice, InvoiceStatus::Paid, QString());
  else
    WriteTracking(invoice, InvoiceStatus::Modified, description);
}

QString InvoiceLedger::NextPaymentNumber(const QString& invoice) {
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("SELECT (MAX(PaymentNumber) + 1) AS MaxPaymentNum FROM %1")
                    .arg(session_.Tables.InvoicePaymentsTable),
                QStringLiteral(" WHERE InvoiceNumber = %1").arg(invoice)});
  const QString number = q.FieldByName(QStringLiteral("MaxPaymentNum")).AsString();
  q.Close();
  return number.isEmpty() ? QStringLiteral("1") : number;
}

Money InvoiceLedger::ReadBalanceDue(const QString& invoice) {
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("SELECT BalanceDue FROM %1 WHERE InvoiceNumber =  %2")
                    .arg(session_.Tables.InvoiceSessionsTable, invoice)});
  const Money balance = q.FieldByName(QStringLiteral("BalanceDue")).AsMoney();
  q.Close();
  return balance;
}

void InvoiceLedger::WritePaymentStatus(const QString& invoice, Money newBalance, const QString& description) {
  const QString status = InvoiceStatus::AfterPayment(newBalance);
  WriteTracking(invoice, status, status == InvoiceStatus::Paid ? QString() : description);
}
