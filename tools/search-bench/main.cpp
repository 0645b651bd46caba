// tallyvex-search-bench: fills an embedded database with 100,000 invoices (or the number
// given) and times the invoice search for the criteria staff use most, printing each
// statement's query plan so that index use can be checked.
//
//   tallyvex-search-bench [invoices] [database file]
#include "data/DatabaseConnection.h"
#include "data/EmbeddedDatabase.h"
#include "data/Error.h"
#include "data/Query.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "invoices/InvoiceSearch.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace {

// Invoices are shared out over this many patrons by invoice number modulo, so with the default
// 100,000 invoices patron 1234 holds invoices 1234, 21234, 41234, 61234 and 81234, and a last-name
// search returns five.
constexpr int kPatrons = 20000;
// Request numbers run on across invoices, so invoice n holds requests 2n-1 and 2n.
constexpr int kRequestsPerInvoice = 2;

// Runs inserts in batches of rows, each batch one statement.
class BatchInsert {
 public:
  // The head is the statement up to VALUES; each batch appends its rows after it, separated by
  // commas.
  BatchInsert(DatabaseConnection& db, QString head) : db_(db), head_(std::move(head)) {}
  // Writing the last partial batch here lets the users inserter finish simply by leaving its
  // block.
  ~BatchInsert() { Flush(); }
  void Add(const QString& values) {
    rows_ << values;
    // A full batch of 500 rows goes out at once, which keeps each statement to a bounded size.
    if (rows_.size() == 500) Flush();
  }
  void Flush() {
    if (rows_.isEmpty()) return;
    db_.Run(head_ + rows_.join(QLatin1Char(',')));
    rows_.clear();
  }

 private:
  DatabaseConnection& db_;
  QString head_;
  QStringList rows_;
};

// The number is padded with zeros to five digits: patron 42 gives "Name00042".
QString LastName(int patron) { return QStringLiteral("Name%1").arg(patron, 5, 10, QLatin1Char('0')); }

void Fill(DatabaseConnection& db, int invoices) {
  Transaction transaction(db);
  {
    // This inserter lives in its own block, so its destructor writes all users before any invoice
    // rows are added.
    BatchInsert users(db, QStringLiteral("INSERT INTO Users (Username, FirstName, LastName) VALUES "));
    for (int p = 0; p < kPatrons; ++p) users.Add(QStringLiteral("('user%1', 'First', '%2')").arg(p).arg(LastName(p)));
  }
  BatchInsert sessions(db,
                       QStringLiteral("INSERT INTO InvoiceSessions (InvoiceNumber, NVTGC, ProcessType, InvoiceType, "
                                      "DateGenerated, CustomerName, CustomerSymbol, CustomerNumber, BeginDate, "
                                      "EndDate, TotalAmount, BalanceDue, Status) VALUES "));
  BatchInsert requests(db, QStringLiteral("INSERT INTO Transactions (TransactionNumber, ProcessType, Username, "
                                          "InternalAcctNo, InvoiceNumber, ILLNumber) VALUES "));
  BatchInsert items(db,
                    QStringLiteral("INSERT INTO InvoiceDetails (InvoiceNumber, DetailType, DetailNumber, ItemAmount, "
                                   "Citation, BillingDetails, ILLNumber, PaymentNumber) VALUES "));
  BatchInsert payments(db, QStringLiteral("INSERT INTO InvoicePayments (InvoiceNumber, PaymentNumber, PaymentAmount, "
                                          "PaymentDate, PaymentMethod, ReferenceNumber, PaymentNotes, Staff) VALUES "));
  int request = 1;
  for (int invoice = 1; invoice <= invoices; ++invoice) {
    // Invoice 20000 and its multiples fall to patron 0.
    const int patron = invoice % kPatrons;
    // Spreads the invoices evenly over months 1 to 12: with 100,000 invoices, invoice 50,001 gives
    // 1 + 600012 / 100001 = 6, which is June.
    const int month = 1 + invoice * 12 / (invoices + 1);
    // Even invoices are paid: balance 0, status Paid and one payment row; odd ones keep a balance
    // of 10.
    const bool paid = invoice % 2 == 0;
    sessions.Add(QStringLiteral("(%1, 'ILL', 'Borrowing', 'Varnel', '2025-%2-02', 'First %3', 'user%4', '1', "
                                "'2025-%2-01', '2025-%2-28', 10, %5, '%6')")
                     .arg(invoice)
                     .arg(month, 2, 10, QLatin1Char('0'))
                     .arg(LastName(patron))
                     .arg(patron)
                     .arg(paid ? 0 : 10)
                     .arg(paid ? QStringLiteral("Paid") : QStringLiteral("Invoice Generated")));
    for (int r = 0; r < kRequestsPerInvoice; ++r, ++request) {
      // The ILL number is 73000000 plus the request number, and the detail row below carries the
      // same value, so the two tables agree.
      requests.Add(QStringLiteral("(%1, 'Borrowing', 'user%2', 1, '%3', '%4')")
                       .arg(request)
                       .arg(patron)
                       .arg(invoice)
                       .arg(73000000 + request));
      items.Add(QStringLiteral("(%1, 'Transaction', %2, 5, 'Article %2', '', '%3', 0)")
                    .arg(invoice)
                    .arg(request)
                    .arg(73000000 + request));
    }
    if (paid) payments.Add(QStringLiteral("(%1, 1, 10, '2025-06-01', 'Cheque', 'CHK%1', '', 'bench')").arg(invoice));
  }
  // The flushes must come before Commit, because the destructors would otherwise write the
  // remaining rows after the transaction has ended.
  sessions.Flush();
  requests.Flush();
  items.Flush();
  payments.Flush();
  transaction.Commit();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  const QStringList arguments = app.arguments();
  // A first argument that is not a number gives 0, so no invoices are written.
  const int invoices = arguments.size() > 1 ? arguments[1].toInt() : 100000;
  // Without a path argument, the database lives in this temporary folder, which is removed
  // together with it when main returns.
  QTemporaryDir folder;
  const QString path = arguments.size() > 2 ? arguments[2] : folder.filePath(QStringLiteral("search-bench.db"));
  try {
    CreateEmbeddedDatabase(path, true);
    DatabaseConnection db;
    db.Attach(std::make_unique<SqliteConnection>(path));
    QElapsedTimer timer;
    timer.start();
    Fill(db, invoices);
    out << invoices << " invoices written in " << timer.elapsed() << " ms to " << path << Qt::endl;

    Session session(db);
    session.Connection.Run(
        QStringLiteral("INSERT INTO Customization (CustKey, NVTGC, Value) VALUES "
                       "('SharedServerSupport', 'ILL', 'No')"));
    // With 100,000 invoices this gives 50,001: an odd, unpaid June invoice whose second request
    // has ILL number 73000000 + 2 * 50001 = 73100002.
    const int middle = invoices / 2 + 1;
    const std::vector<std::pair<QString, std::function<void(SearchCriteria&)>>> searches = {
        {QStringLiteral("by last name"), [](SearchCriteria& c) { c.Name = LastName(1234); }},
        {QStringLiteral("by invoice number"),
         [middle](SearchCriteria& c) { c.InvoiceNumber = QString::number(middle); }},
        {QStringLiteral("by ILL number"),
         [middle](SearchCriteria& c) { c.ILLNumber = QString::number(73000000 + 2 * middle); }},
        {QStringLiteral("only unpaid, one month"),
         [](SearchCriteria& c) {
           c.OnlyUnpaid = true;
           c.BeginDate = QDate(2025, 6, 1);
           c.EndDate = QDate(2025, 6, 30);
         }},
        {QStringLiteral("only unpaid, all"), [](SearchCriteria& c) { c.OnlyUnpaid = true; }},
    };
    for (const auto& [what, set] : searches) {
      SearchCriteria criteria;
      set(criteria);
      const QString statement = BuildSearchQuery(session, ProcessType::Borrowing(), criteria);
      // The timer restarts after the statement is built, so each timing covers only opening the
      // query and fetching its count.
      timer.restart();
      Query q(db);
      q.SQL.Add(statement);
      q.Open();
      out << "\n" << what << ": " << q.RecordCount() << " invoices in " << timer.elapsed() << " ms\n";
      Query plan(db);
      // SQLite's EXPLAIN QUERY PLAN returns one row per step of the plan, and its detail column
      // shows whether a step scans a table or uses an index.
      plan.SQL.Add(QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
      plan.Open();
      for (plan.First(); !plan.Eof(); plan.Next())
        out << "  " << plan.FieldByName(QStringLiteral("detail")).AsString() << "\n";
    }
    out.flush();
  } catch (const AppError& error) {
    QTextStream(stderr) << "tallyvex-search-bench: " << error.Message() << Qt::endl;
    return 1;
  }
  return 0;
}
