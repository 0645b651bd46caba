/*
 * Builds a synthetic Borrowing site to time and check a generation run against. The constructor
 * fixes a 30-day period ending yesterday and deals the pending charges out to patron accounts.
 * Create writes a fresh database in one transaction, holding customization keys, the pending
 * users, requests and billing rows, and optionally invoices of earlier monthly sessions.
 * WriteFloor writes into a copy of it the rows a run is expected to add, reusing the history's
 * item, tracking and header inserts. WrittenRows reads those tables back as ordered text lines, so
 * a run's file and the floor's can be compared.
 */
#include "BenchSite.h"

#include "SqliteFile.h"
#include "data/EmbeddedDatabase.h"
#include "session/InvoiceStatus.h"

namespace {
QString Iso(const QDate& day) { return day.toString(Qt::ISODate); }

// Amounts from 0.25 to 24.75 in steps of a quarter, with some whole numbers among them.
Money AmountOf(qint64 transactionNumber) { return Money::FromUnits((transactionNumber * 7 % 99 + 1) * 2500); }
// The rows a run writes, as both the history and the floor write them.
const QString kInsertItem = QStringLiteral(
    "INSERT INTO InvoiceDetails (InvoiceNumber, DetailType, DetailNumber, ItemAmount, Citation, BillingDetails, "
    "ILLNumber, PaymentNumber) VALUES (?, 'Transaction', ?, ?, ?, '', ?, 0)");
const QString kInsertTracking =
    QStringLiteral("INSERT INTO InvoiceTracking (InvoiceNumber, TrackingDate, Status, Staff) VALUES (?, ?, ?, ?)");
// Twelve parameters; ProcessType and InvoiceType are fixed in the text, so every header written
// through it is a Borrowing one.
const QString kInsertHeader = QStringLiteral(
    "INSERT INTO InvoiceSessions (InvoiceNumber, NVTGC, ProcessType, InvoiceType, DateGenerated, CustomerName, "
    "CustomerSymbol, CustomerNumber, BeginDate, EndDate, TotalAmount, BalanceDue, Status, StatusDate) "
    "VALUES (?, ?, 'Borrowing', 'Varnel', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}  // namespace

BenchSite::BenchSite(const BenchCase& size, const QDate& today) : size_(size) {
  // The period ends yesterday and begin_ lies 29 days earlier, so it covers 30 days counting both
  // ends.
  end_ = today.addDays(-1);
  begin_ = end_.addDays(-29);
  // At least one account even when there are fewer charges than ChargesPerCustomer; 1000 charges
  // at 10 per account give 100 accounts.
  const int customerCount = std::max(1, size.Charges / size.ChargesPerCustomer);
  // Pending requests are numbered after the history's.
  qint64 transaction = qint64(size.HistoryInvoices) * size.RequestsPerHistoryInvoice + 1;
  for (int c = 0; c < customerCount; ++c) {
    BenchCustomer customer;
    customer.Username = QStringLiteral("p%1").arg(c, 6, 10, QLatin1Char('0'));
    customer.LastName = QStringLiteral("Last%1").arg(c);
    customer.FirstName = QStringLiteral("First%1").arg(c);
    customers_.append(customer);
  }
  // Charges are dealt round-robin, charge i going to account i % customerCount.
  for (int i = 0; i < size.Charges; ++i) {
    BenchCustomer& customer = customers_[i % customerCount];
    // Each account still gets consecutive numbers: with no history, 100 accounts and 10 per
    // account, account 0 gets 1..10 (from charges 0, 100, ..., 900) and account 1 gets 11..20.
    const qint64 number = transaction + qint64(i % customerCount) * size.ChargesPerCustomer + i / customerCount;
    customer.Charges.append(
        {number, AmountOf(number), QStringLiteral("ILL-%1").arg(number), QStringLiteral("Title %1").arg(number)});
  }
}

Money BenchSite::PendingTotal() const {
  Money total;
  for (const BenchCustomer& customer : customers_)
    for (const BenchCharge& charge : customer.Charges) total += charge.Amount;
  return total;
}

// SqliteFile opens read-write without creating, so the file must exist before it is opened. BEGIN
// and COMMIT put every insert into one transaction, so a throw before COMMIT leaves nothing
// committed.
void BenchSite::Create(const QString& path) const {
  CreateEmbeddedDatabase(path, true);
  SqliteFile file(path);
  file.Exec(QStringLiteral("BEGIN"));
  // Three customization rows, all under SiteCode. The template's layout, title then ILL number in
  // brackets, is the layout WriteFloor writes into each item's Citation.
  Statement key(file, QStringLiteral("INSERT INTO Customization (CustKey, NVTGC, Value) VALUES (?, ?, ?)"));
  for (const auto& [name, value] : {std::pair{QStringLiteral("EFTSActive"), QStringLiteral("No")},
                                    std::pair{QStringLiteral("SharedServerSupport"), QStringLiteral("No")},
                                    std::pair{QStringLiteral("BillingItemPrintDetailsBorrowing"), PrintTemplate}})
    key.Bind(1, name).Bind(2, SiteCode).Bind(3, value).Run();
  FillPending(file);
  FillHistory(file);
  file.Exec(QStringLiteral("COMMIT"));
}

// Writes one Users row per account and, per charge, a request with an empty InvoiceNumber and a
// Billing row marked Processed 'No'.
void BenchSite::FillPending(SqliteFile& file) const {
  Statement user(file, QStringLiteral("INSERT INTO Users (Username, LastName, FirstName) VALUES (?, ?, ?)"));
  Statement request(file, QStringLiteral("INSERT INTO Transactions (TransactionNumber, ProcessType, Username, "
                                         "InternalAcctNo, ILLNumber, LoanTitle, InvoiceNumber) "
                                         "VALUES (?, 'Borrowing', ?, ?, ?, ?, '')"));
  Statement charge(file, QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate, "
                                        "Processed) VALUES (?, ?, ?, ?, 'No')"));
  for (const BenchCustomer& customer : customers_) {
    user.Bind(1, customer.Username).Bind(2, customer.LastName).Bind(3, customer.FirstName).Run();
    for (const BenchCharge& c : customer.Charges) {
      request.Bind(1, c.TransactionNumber)
          .Bind(2, customer.Username)
          .Bind(3, customer.Account)
          .Bind(4, c.ILLNumber)
          .Bind(5, c.LoanTitle)
          .Run();
      // Billing dates are spread over the period by transaction number: the period has 30 days, so
      // transaction 45 is billed on begin_ + 15.
      const QDate billed = begin_.addDays(c.TransactionNumber % (begin_.daysTo(end_) + 1));
      charge.Bind(1, c.TransactionNumber)
          .Bind(2, customer.Account)
          .Bind(3, c.Amount.ToSqlText())
          .Bind(4, Iso(billed) + QStringLiteral(" 10:15:00.000"))
          .Run();
    }
  }
}

// Monthly sessions before the period, the newest ending the day before it begins. Each
// invoice belongs to one of a pool of earlier patrons and holds its requests as items.
void BenchSite::FillHistory(SqliteFile& file) const {
  if (size_.HistoryInvoices <= 0) return;
  Statement user(file, QStringLiteral("INSERT INTO Users (Username, LastName, FirstName) VALUES (?, ?, ?)"));
  Statement header(file, kInsertHeader);
  Statement item(file, kInsertItem);
  Statement tracking(file, kInsertTracking);
  Statement request(
      file,
      QStringLiteral(
          "INSERT INTO Transactions (TransactionNumber, ProcessType, Username, InternalAcctNo, ILLNumber, LoanTitle, "
          "InvoiceNumber) VALUES (?, 'Borrowing', ?, 1, ?, ?, ?)"));
  Statement charge(file, QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate, "
                                        "Processed) VALUES (?, 1, ?, ?, 'No')"));
  Statement payment(
      file, QStringLiteral(
                "INSERT INTO InvoicePayments (InvoiceNumber, PaymentNumber, PaymentAmount, PaymentDate, PaymentMethod, "
                "ReferenceNumber, PaymentNotes, Staff) VALUES (?, 1, ?, ?, 'Check', '', '', ?)"));

  // Earlier patrons are capped at 5000 and shared. Invoice n belongs to patron n % patrons, so
  // 100000 invoices give each patron 20 invoices.
  const int patrons = std::min(5000, size_.HistoryInvoices);
  for (int p = 0; p < patrons; ++p)
    user.Bind(1, QStringLiteral("h%1").arg(p, 6, 10, QLatin1Char('0')))
        .Bind(2, QStringLiteral("Earlier%1").arg(p))
        .Bind(3, QStringLiteral("Patron"))
        .Run();

  // History transactions run 1, 2, 3 and so on across all invoices, ending at HistoryInvoices *
  // RequestsPerHistoryInvoice; the constructor starts the pending numbers after that.
  qint64 transaction = 1;
  const int sessions = std::max(1, size_.HistorySessions);
  for (int invoice = 1; invoice <= size_.HistoryInvoices; ++invoice) {
    // Invoice 1 is in the oldest session, the last one in the newest.
    const int session = (invoice - 1) * sessions / size_.HistoryInvoices;
    const int monthsBack = sessions - 1 - session;
    // monthsBack is 0 for the newest session, which then runs from one month before begin_ to the
    // day before begin_; each older session moves back a whole month.
    const QDate sessionBegin = begin_.addMonths(-monthsBack - 1);
    const QDate sessionEnd = begin_.addMonths(-monthsBack).addDays(-1);
    // A session's invoices are stamped 08:00 on the day after it ends, and this stamp serves for
    // tracking, payment, header and status dates.
    const QString generated = Iso(sessionEnd.addDays(1)) + QStringLiteral(" 08:00:00.000");
    const QString username = QStringLiteral("h%1").arg(invoice % patrons, 6, 10, QLatin1Char('0'));
    Money total;
    for (int r = 0; r < size_.RequestsPerHistoryInvoice; ++r, ++transaction) {
      const Money amount = AmountOf(transaction);
      total += amount;
      const QString ill = QStringLiteral("ILL-%1").arg(transaction);
      request.Bind(1, transaction)
          .Bind(2, username)
          .Bind(3, ill)
          .Bind(4, QStringLiteral("Title %1").arg(transaction))
          .Bind(5, QString::number(invoice))
          .Run();
      charge.Bind(1, transaction)
          .Bind(2, amount.ToSqlText())
          .Bind(3, Iso(sessionEnd) + QStringLiteral(" 10:15:00.000"))
          .Run();
      item.Bind(1, invoice)
          .Bind(2, transaction)
          .Bind(3, amount.ToSqlText())
          .Bind(4, QStringLiteral("Title %1 (%2)").arg(transaction).arg(ill))
          .Bind(5, ill)
          .Run();
      tracking.Bind(1, invoice)
          .Bind(2, generated)
          .Bind(3, QStringLiteral("Transaction (%1) for %2 added").arg(transaction).arg(amount.ToCurrency()))
          .Bind(4, Staff)
          .Run();
    }
    // After the item lines, one Generated line closes each invoice's tracking.
    tracking.Bind(1, invoice).Bind(2, generated).Bind(3, InvoiceStatus::Generated).Bind(4, Staff).Run();
    // Most older invoices have been paid.
    const bool paid = session < sessions - 2;
    if (paid) payment.Bind(1, invoice).Bind(2, total.ToSqlText()).Bind(3, generated).Bind(4, Staff).Run();
    // Paid invoices show a balance of 0 and status Paid, while open ones owe their full total.
    header.Bind(1, invoice)
        .Bind(2, SiteCode)
        .Bind(3, generated)
        .Bind(4, QStringLiteral("Earlier%1, Patron").arg(invoice % patrons))
        .Bind(5, username)
        .Bind(6, QStringLiteral("1"))
        .Bind(7, Iso(sessionBegin))
        .Bind(8, Iso(sessionEnd))
        .Bind(9, total.ToSqlText())
        .Bind(10, paid ? QStringLiteral("0") : total.ToSqlText())
        .Bind(11, paid ? InvoiceStatus::Paid : InvoiceStatus::Generated)
        .Bind(12, generated)
        .Run();
  }
}

// path must already hold the schema and the seed's rows; MeasureOnce passes a fresh copy. BEGIN
// IMMEDIATE takes the write lock before the first insert. Each account then gets one invoice,
// numbered upward from FirstNewInvoice in account order.
void BenchSite::WriteFloor(const QString& path) const {
  SqliteFile file(path);
  file.Exec(QStringLiteral("BEGIN IMMEDIATE"));
  Statement item(file, kInsertItem);
  Statement tracking(file, kInsertTracking);
  // The invoice number is bound as text, like the history's links. WrittenRows compares quoted
  // values, and there integer 5 and text '5' differ.
  Statement link(file, QStringLiteral("UPDATE Transactions SET InvoiceNumber = ? WHERE TransactionNumber = ?"));
  Statement header(file, kInsertHeader);
  // One timestamp serves every row. WrittenRows checks only that dates are set, so this stamp need
  // not match the run's clock.
  const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  qint64 invoice = FirstNewInvoice();
  for (const BenchCustomer& customer : customers_) {
    Money total;
    for (const BenchCharge& c : customer.Charges) {
      total += c.Amount;
      item.Bind(1, invoice)
          .Bind(2, c.TransactionNumber)
          .Bind(3, c.Amount.ToSqlText())
          .Bind(4, QStringLiteral("%1 (%2)").arg(c.LoanTitle, c.ILLNumber))
          .Bind(5, c.ILLNumber)
          .Run();
      tracking.Bind(1, invoice)
          .Bind(2, now)
          .Bind(3, QStringLiteral("Transaction (%1) for %2 added").arg(c.TransactionNumber).arg(c.Amount.ToCurrency()))
          .Bind(4, Staff)
          .Run();
      link.Bind(1, QString::number(invoice)).Bind(2, c.TransactionNumber).Run();
    }
    // BalanceDue equals the total because nothing is paid yet; the dates are the site's period.
    header.Bind(1, invoice)
        .Bind(2, SiteCode)
        .Bind(3, now)
        .Bind(4, customer.LastName + QStringLiteral(", ") + customer.FirstName)
        .Bind(5, customer.Username)
        .Bind(6, QString::number(customer.Account))
        .Bind(7, Iso(begin_))
        .Bind(8, Iso(end_))
        .Bind(9, total.ToSqlText())
        .Bind(10, total.ToSqlText())
        .Bind(11, InvoiceStatus::Generated)
        .Bind(12, now)
        .Run();
    // WrittenRows orders tracking by rowid within an invoice, so this Generated line must be
    // inserted after the item lines, as the history does.
    tracking.Bind(1, invoice).Bind(2, now).Bind(3, InvoiceStatus::Generated).Bind(4, Staff).Run();
    ++invoice;
  }
  file.Exec(QStringLiteral("COMMIT"));
}

// Reads the items, tracking lines, headers, every request's invoice link and the payments, history
// rows included, with one query per table in a fixed order. quote() keeps each value's storage
// type visible, and dates are reduced to whether they are NULL (0 or 1). Two files therefore
// compare equal only when they hold the same rows in the same order.
QStringList WrittenRows(const QString& path) {
  SqliteFile file(path);
  const QStringList queries{
      QStringLiteral("SELECT 'item', quote(InvoiceNumber), quote(DetailType), quote(DetailNumber), quote(ItemAmount), "
                     "quote(Citation), quote(BillingDetails), quote(ILLNumber), quote(PaymentNumber) "
                     "FROM InvoiceDetails ORDER BY InvoiceNumber, DetailNumber"),
      QStringLiteral("SELECT 'tracking', quote(InvoiceNumber), quote(Status), quote(Staff), TrackingDate IS NULL "
                     "FROM InvoiceTracking ORDER BY InvoiceNumber, rowid"),
      QStringLiteral("SELECT 'header', quote(InvoiceNumber), quote(NVTGC), quote(ProcessType), quote(InvoiceType), "
                     "quote(CustomerName), quote(CustomerSymbol), quote(CustomerNumber), quote(BeginDate), "
                     "quote(EndDate), quote(TotalAmount), quote(BalanceDue), quote(Status), "
                     "DateGenerated IS NULL, StatusDate IS NULL FROM InvoiceSessions ORDER BY InvoiceNumber"),
      QStringLiteral("SELECT 'request', quote(TransactionNumber), quote(InvoiceNumber) FROM Transactions "
                     "ORDER BY TransactionNumber"),
      QStringLiteral("SELECT 'payment', quote(InvoiceNumber), quote(PaymentNumber) FROM InvoicePayments "
                     "ORDER BY InvoiceNumber, PaymentNumber")};
  QStringList rows;
  for (const QString& sql : queries) {
    Statement q(file, sql);
    while (q.Next()) {
      QStringList values;
      // Each row becomes one line: the table label and its columns, joined by '|'.
      for (int c = 0; c < q.ColumnCount(); ++c) values << q.Text(c);
      rows << values.join(QLatin1Char('|'));
    }
  }
  return rows;
}
