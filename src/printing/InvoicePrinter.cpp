/*
 * Builds the print table behind invoice documents and hands it on. CreateInvoicesTable sets up an
 * empty table whose columns come from a structure query with no rows; AppendInvoiceRows adds each
 * invoice's opening row, request items, other items, payment rows and a closing total row;
 * FinishPrint labels the columns, saves the table as an .xls data file, then renders or opens each
 * listed document. The SQL differs for lending, whose customers are lender addresses, and for
 * other process types, whose customers are users. DataFileName builds on FPrintDataPath, which
 * LoadPrintDataPath sets.
 */
#include "printing/InvoicePrinter.h"

#include "data/Error.h"
#include "data/Query.h"
#include "platform/FileSaving.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "printing/XlsWriter.h"
#include "session/InvoiceStatus.h"
#include "session/Session.h"
#include "session/StatusScope.h"

#include <QDir>
#include <utility>

namespace {

bool IsLending(const Session& session) { return session.CurrentProcessType.IsLending(); }

void AddLines(SqlLines& sql, std::initializer_list<QString> lines) {
  for (const QString& line : lines) sql.Add(line);
}

// One "li.[{Field}]," line per site-information column, the common ones first.
void AddLocalInfoLines(SqlLines& sql, const Session& session) {
  // Common columns come before process-specific ones; each line ends with a comma, so the caller's
  // next SQL line must start with another column, as "t.*" does.
  for (const QStringList* fields : {&session.FLocalInfoCommonFields, &session.FLocalInfoProcessSpecificFields})
    for (const QString& field : *fields) sql.Add(QStringLiteral("li.[%1],").arg(field));
}

QString ProcessTypeCondition(const Session& session) {
  // Starts with a blank so it can follow another condition in the WHERE lines.
  return QStringLiteral(" AND i.ProcessType = N'%1'").arg(session.CurrentProcessType.Word());
}

// The structure query: every column a print row can carry, and no row (invoice number 0).
void StructureStatement(SqlLines& sql, const Session& session) {
  const TableNames& tables = session.Tables;
  // Only the exact text "LIVE" counts as live billing; any other mode, lower case included, takes
  // the TestModeTransactions path.
  const bool live = session.BillingMode == QLatin1String("LIVE");
  // Lending joins with a comma-separated FROM list and conditions in WHERE; the other process
  // types use INNER JOINs.
  if (IsLending(session)) {
    sql.Add(QStringLiteral("SELECT id.*, i.*, l.*, b.*, "));
    AddLocalInfoLines(sql, session);
    AddLines(sql, {QStringLiteral("t.*, ip.*"), QStringLiteral("FROM"),
                   QStringLiteral(" %1 id, ").arg(tables.InvoiceDetailsTable),
                   QStringLiteral(" %1 i ,").arg(tables.InvoiceSessionsTable), QStringLiteral(" LenderAddresses l, "),
                   QStringLiteral(" Billing b, "), QStringLiteral(" LocalInfo li, ")});
    if (!live) sql.Add(QStringLiteral(" TestModeTransactions tt, "));
    AddLines(sql, {QStringLiteral(" Transactions t, "), QStringLiteral(" %1 ip ").arg(tables.InvoicePaymentsTable),
                   QStringLiteral("WHERE"), QStringLiteral(" id.InvoiceNumber = i.InvoiceNumber "),
                   QStringLiteral(" AND (l.LenderString = i.CustomerSymbol AND l.AddressNumber = i.CustomerNumber) "),
                   QStringLiteral(" AND id.DetailNumber = b.TransactionNumber "),
                   QStringLiteral(" AND i.NVTGC = li.NVTGC ")});
    // Outside live mode, Billing rows are matched through TestModeTransactions by invoice and
    // transaction number instead of directly to Transactions.
    if (live)
      sql.Add(QStringLiteral(" AND b.TransactionNumber = t.TransactionNumber "));
    else
      AddLines(sql, {QStringLiteral(" AND i.InvoiceNumber = tt.InvoiceNumber "),
                     QStringLiteral(" AND b.TransactionNumber = tt.TransactionNumber ")});
    // Lending writes its process type literally as 'Lending' here instead of using
    // ProcessTypeCondition.
    AddLines(sql, {QStringLiteral(" AND i.InvoiceNumber = ip.InvoiceNumber "),
                   QStringLiteral(" AND i.InvoiceNumber = 0"), QStringLiteral(" AND i.ProcessType = N'Lending'")});
    return;
  }
  sql.Add(QStringLiteral("SELECT id.*, i.*, u.*, "));
  AddLocalInfoLines(sql, session);
  AddLines(sql,
           {QStringLiteral("b.*, t.*, a.*, ip.*"), QStringLiteral("FROM"),
            QStringLiteral(" %1 id ").arg(tables.InvoiceDetailsTable),
            QStringLiteral(" INNER JOIN %1 i ON id.InvoiceNumber = i.InvoiceNumber ").arg(tables.InvoiceSessionsTable),
            QStringLiteral(" INNER JOIN Users u ON u.Username = i.CustomerSymbol "),
            QStringLiteral(" INNER JOIN LocalInfo li ON i.NVTGC = li.NVTGC "),
            QStringLiteral(" INNER JOIN Billing b ON id.DetailNumber = b.TransactionNumber "),
            QStringLiteral(" INNER JOIN Transactions t ON b.TransactionNumber = t.TransactionNumber "),
            QStringLiteral(" INNER JOIN UserAccounts a ON a.InternalNo = t.InternalAcctNo "),
            QStringLiteral(" INNER JOIN %1 ip ON id.Invoicenumber = ip.InvoiceNumber").arg(tables.InvoicePaymentsTable),
            QStringLiteral("WHERE"), QStringLiteral(" i.InvoiceNumber = 0"), ProcessTypeCondition(session)});
}

// The items of one invoice: its request items, or with OtherItems its added items, whose
// billing and request columns stay empty.
void ItemStatement(SqlLines& sql, const Session& session, const QString& invoice, bool otherItems) {
  const TableNames& tables = session.Tables;
  const bool lending = IsLending(session);
  // The customer: a partner library's address, or a patron.
  const QString customer = lending ? QStringLiteral("l") : QStringLiteral("u");
  // The CASE maps the request type to a category: Loan uses LoanBillingCategory, Article and every
  // other type use ArticleBillingCategory.
  AddLines(sql, {QStringLiteral("SELECT "),
                 QStringLiteral("%1CASE t.RequestType WHEN N'Article' THEN %2.ArticleBillingCategory WHEN N'Loan' THEN "
                                "%2.LoanBillingCategory ELSE %2.ArticleBillingCategory END AS BillingCategory")
                     .arg(lending ? QStringLiteral(" ") : QString(), customer),
                 lending ? QStringLiteral(", id.*, i.*, l.*, b.*, ") : QStringLiteral(", id.*, i.*, u.*, ")});
  AddLocalInfoLines(sql, session);
  AddLines(
      sql,
      {lending ? QStringLiteral("t.*") : QStringLiteral("b.*, t.*, a.*"), QStringLiteral("FROM"),
       QStringLiteral(" %1 id ").arg(tables.InvoiceDetailsTable),
       QStringLiteral(" INNER JOIN %1 i ON id.InvoiceNumber = i.InvoiceNumber ").arg(tables.InvoiceSessionsTable)});
  // For added items the LEFT JOINs on transaction number -1 keep every item row while returning
  // the same column set as the request-item query.
  if (lending) {
    AddLines(
        sql,
        {QStringLiteral(" INNER JOIN LenderAddresses l ON (l.LenderString = i.CustomerSymbol AND l.AddressNumber = "
                        "i.CustomerNumber) "),
         otherItems ? QStringLiteral(" LEFT JOIN Billing b ON b.TransactionNumber = -1 ")
                    : QStringLiteral(" INNER JOIN Billing b ON id.DetailNumber = b.TransactionNumber "),
         QStringLiteral(" INNER JOIN LocalInfo li ON i.NVTGC = li.NVTGC "),
         otherItems ? QStringLiteral(" LEFT JOIN Transactions t on t.TransactionNumber = -1 ")
                    : QStringLiteral(" INNER JOIN Transactions t on b.TransactionNumber = t.TransactionNumber ")});
  } else {
    AddLines(sql, {QStringLiteral(" INNER JOIN Users u ON u.Username = i.CustomerSymbol "),
                   QStringLiteral(" INNER JOIN LocalInfo li ON i.NVTGC = li.NVTGC ")});
    // UserAccounts joins on t's account number, which is empty when t is, so these rows survive
    // only because every join here is LEFT.
    if (otherItems)
      AddLines(sql, {QStringLiteral(" LEFT JOIN Billing b ON b.TransactionNumber = -1"),
                     QStringLiteral(" LEFT JOIN Transactions t ON t.TransactionNumber = -1"),
                     QStringLiteral(" LEFT JOIN UserAccounts a ON a.InternalNo = t.InternalAcctNo ")});
    else
      AddLines(sql, {QStringLiteral(" INNER JOIN Billing b ON id.DetailNumber = b.TransactionNumber "),
                     QStringLiteral(" INNER JOIN Transactions t ON b.TransactionNumber = t.TransactionNumber "),
                     QStringLiteral(" INNER JOIN UserAccounts a ON a.InternalNo = t.InternalAcctNo ")});
  }
  // The invoice is pasted in as given; both callers in this file build it with QString::number, so
  // it is a plain integer. DetailType 'Transaction' marks request items; every other type counts
  // as an added item.
  AddLines(sql, {QStringLiteral("WHERE"), QStringLiteral(" i.InvoiceNumber = %1").arg(invoice),
                 otherItems ? QStringLiteral(" AND id.DetailType <> N'Transaction'")
                            : QStringLiteral(" AND id.DetailType = N'Transaction'"),
                 ProcessTypeCondition(session)});
}

void PaymentStatement(SqlLines& sql, const Session& session, const QString& invoice) {
  const TableNames& tables = session.Tables;
  // For lending the payment rows also carry the site's LocalInfo columns; otherwise only the
  // payment table's own columns are read.
  if (IsLending(session)) {
    AddLines(
        sql,
        {QStringLiteral("SELECT"), QStringLiteral(" ip.*, li.* "), QStringLiteral("FROM"),
         QStringLiteral(" %1 ip ").arg(tables.InvoicePaymentsTable),
         QStringLiteral(" INNER JOIN %1 i ON ip.InvoiceNumber = i.InvoiceNumber ").arg(tables.InvoiceSessionsTable),
         QStringLiteral(" INNER JOIN LocalInfo li ON i.NVTGC = li.NVTGC "), QStringLiteral("WHERE"),
         QStringLiteral(" ip.InvoiceNumber = %1").arg(invoice)});
    return;
  }
  AddLines(sql, {QStringLiteral("SELECT * FROM %1").arg(tables.InvoicePaymentsTable),
                 QStringLiteral(" WHERE InvoiceNumber = %1").arg(invoice)});
}

// The invoice's header, written on each of its payment rows: pairs of the item query's
// column and the print table's column.
using HeaderPair = std::pair<QString, QString>;

QList<HeaderPair> SameNames(std::initializer_list<const char*> names) {
  QList<HeaderPair> pairs;
  for (const char* name : names) pairs.append({QLatin1String(name), QLatin1String(name)});
  return pairs;
}

QList<HeaderPair> HeaderPairColumns(const Session& session) {
  // Lending copies the lender's address columns; the other types copy the patron's name,
  // organization and address columns.
  if (IsLending(session))
    return SameNames({"BillingCategory", "InstitutionName", "BillingAddress1", "BillingAddress2", "BillingCity",
                      "BillingState",    "BillingZip",      "BillingPhone",    "BillingFax",      "BeginDate",
                      "EndDate",         "TotalAmount",     "BalanceDue",      "LenderString",    "LibraryName",
                      "BAddress1",       "BAddress2",       "BAddress3",       "BAddress4",       "Address1",
                      "Address2",        "Address3",        "Address4",        "Phone",           "Fax"});
  QList<HeaderPair> pairs = SameNames({"BillingCategory", "InstitutionName", "BillingAddress1", "BillingAddress2",
                                       "BillingCity", "BillingState", "BillingZip", "BillingPhone", "BillingFax",
                                       "BeginDate", "EndDate", "TotalAmount", "BalanceDue", "FirstName", "LastName"});
  // The only pair whose names differ: the query's Username is written to the table's Username_1.
  pairs.append({QStringLiteral("Username"), QStringLiteral("Username_1")});
  pairs.append(SameNames({"Organization", "Status_1", "Department", "SAddress", "SAddress2", "SCity", "SState", "SZip",
                          "Address", "Address2", "City", "State", "Zip", "Phone", "Fax"}));
  return pairs;
}

// A row of a query result, its fields named as the print table names them (so that the
// item query's second Status reads as Status_1).
class ResultRow {
 public:
  // The row keeps a reference to Data, so that dataset must outlive it.
  ResultRow(const Dataset& data, int row) : data_(data), row_(row), names_(PrintColumnNames(data.columns)) {}
  Field FieldByName(const QString& name) const {
    // indexOf finds the first column of that name; an unknown name throws AppError rather than
    // giving an empty field.
    const int c = static_cast<int>(names_.indexOf(name));
    if (c < 0) throw AppError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(data_.kinds[c], data_.rows[row_][c], name);
  }

 private:
  const Dataset& data_;
  int row_;
  QStringList names_;
};

// Fields without a column name, for values the printer writes itself.
Field Text(const QString& text) { return Field(FieldKind::Text, text, QString()); }
Field Integer(qlonglong number) { return Field(FieldKind::Integer, number, QString()); }

Dataset Open(Session& session, const SqlLines& sql) {
  Query query(session.Connection);
  query.SQL = sql;
  query.Open();
  return query.Data();
}

// Resets a progress bar to 0 however the print run ends.
class ProgressReset {
 public:
  // Holds a reference to Progress, so the callback must outlive the guard; in PrintInvoices both
  // last for the whole call.
  explicit ProgressReset(const InvoicePrinter::Progress& progress) : progress_(progress) {}
  ~ProgressReset() {
    // Errors from the callback are swallowed because the destructor may run while an exception
    // from the run is already propagating, and a second throw then would terminate the program.
    try {
      if (progress_) progress_(0);
    } catch (...) {
      // The run's own outcome is what counts.
    }
  }

 private:
  const InvoicePrinter::Progress& progress_;
};

}  // namespace

QString InvoicePrinter::DataFileName() const {
  // A path "P\" and key name "K" give "P\InvoicesK.xls"; the path needs its trailing separator,
  // which LoadPrintDataPath adds.
  return FPrintDataPath + QStringLiteral("Invoices") + session_.CurrentProcessType.KeyName() + QStringLiteral(".xls");
}

void InvoicePrinter::CreateInvoicesTable() {
  SqlLines sql;
  StructureStatement(sql, session_);
  table_.Create(Open(session_, sql));
  // Request items carry the billing category that the item query works out, and payment rows
  // carry it in the invoice's header; the tables joined for the structure have no such column.
  table_.EnsureColumn(QStringLiteral("BillingCategory"), FieldKind::Text);
  // Labels from an earlier run are dropped; FinishPrint sets them again from the new table's
  // columns.
  labels_.clear();
}

void InvoicePrinter::AppendInvoiceRows(const QString& invoice) {
  SqlLines sql;
  ItemStatement(sql, session_, invoice, false);
  const Dataset items = Open(session_, sql);

  QList<std::pair<QString, Field>> header;
  // The header is read from the first request item only; an invoice without request items writes
  // no header on its payment rows.
  if (items.RowCount() > 0) {
    const ResultRow first(items, 0);
    for (const auto& [read, written] : HeaderPairColumns(session_)) header.append({written, first.FieldByName(read)});
  }

  // The opening row carries only the invoice number, in both InvoiceNumber columns, ahead of the
  // invoice's items.
  table_.AppendRow();
  table_.Set(QStringLiteral("InvoiceNumber"), Text(invoice));
  table_.Set(QStringLiteral("InvoiceNumber_1"), Text(invoice));

  // Request items come before added items, so an invoice's rows run: opening row, request items,
  // added items, payments, total row.
  table_.AppendRows(items);
  // Cleared before each new statement because ItemStatement and PaymentStatement only append
  // lines.
  sql.Clear();
  ItemStatement(sql, session_, invoice, true);
  table_.AppendRows(Open(session_, sql));

  sql.Clear();
  PaymentStatement(sql, session_, invoice);
  const Dataset payments = Open(session_, sql);
  // Each payment becomes its own Payment row with transaction number 0, the payment's fields and
  // the header copied from the first item.
  for (int row = 0; row < payments.RowCount(); ++row) {
    const ResultRow payment(payments, row);
    table_.AppendRow();
    table_.Set(QStringLiteral("DetailType"), Text(QStringLiteral("Payment")));
    table_.Set(QStringLiteral("InvoiceNumber"), Text(invoice));
    table_.Set(QStringLiteral("InvoiceNumber_1"), Text(invoice));
    table_.Set(QStringLiteral("TransactionNumber"), Integer(0));
    table_.Set(QStringLiteral("PaymentNumber_1"), payment.FieldByName(QStringLiteral("PaymentNumber")));
    for (const char* column : {"PaymentAmount", "PaymentDate", "PaymentMethod", "ReferenceNumber", "PaymentNotes"})
      table_.Set(QLatin1String(column), payment.FieldByName(QLatin1String(column)));
    for (const auto& [column, value] : header) table_.Set(column, value);
  }

  // The closing row carries only the invoice number, transaction number 0 and the note "Calculated
  // Total"; no sum is written into it.
  table_.AppendRow();
  table_.Set(QStringLiteral("InvoiceNumber"), Text(invoice));
  table_.Set(QStringLiteral("InvoiceNumber_1"), Text(invoice));
  table_.Set(QStringLiteral("TransactionNumber"), Integer(0));
  table_.Set(QStringLiteral("Note"), Text(QStringLiteral("Calculated Total")));
}

void InvoicePrinter::PrintInvoices(const Dataset& results, const Progress& progress) {
  // Declared first so the progress bar returns to 0 even when building the table or a query
  // throws.
  const ProgressReset reset(progress);
  CreateInvoicesTable();
  const int invoiceColumn = results.ColumnIndex(QStringLiteral("Invoice"));
  const int statusColumn = results.ColumnIndex(QStringLiteral("Status"));
  // Missing Invoice or Status columns are an error only when there are rows to read; an empty
  // result prints an empty table.
  if (results.RowCount() > 0 && (invoiceColumn < 0 || statusColumn < 0))
    throw AppError(QStringLiteral("Field '%1' not found")
                       .arg(invoiceColumn < 0 ? QStringLiteral("Invoice") : QStringLiteral("Status")));
  // An invoice is appended only when its number differs from the previous row's, so adjacent
  // duplicate rows print it once; a cancelled row still updates previous.
  qint64 previous = -1;
  for (int row = 0; row < results.RowCount(); ++row) {
    const qint64 invoice =
        Field(results.kinds[invoiceColumn], results.rows[row][invoiceColumn], QStringLiteral("Invoice")).AsInteger();
    const QString status =
        Field(results.kinds[statusColumn], results.rows[row][statusColumn], QStringLiteral("Status")).AsString();
    if (invoice != previous && status != InvoiceStatus::Cancelled) AppendInvoiceRows(QString::number(invoice));
    previous = invoice;
    // Percent of rows read: row index 3 of 8 gives (3 + 1) * 100 / 8 = 50; 100LL keeps the product
    // in 64 bits.
    if (progress) progress(static_cast<int>((row + 1) * 100LL / results.RowCount()));
  }
  // Progress drops back to 0 before the save and open steps.
  if (progress) progress(0);
  FinishPrint();
}

void InvoicePrinter::PrintInvoices(const QString& statement) {
  Query SearchInvoicesQuery(session_.Connection);
  SearchInvoicesQuery.SQL.Add(statement);
  SearchInvoicesQuery.Open();
  // The callback shows progress out of 100 and lets windows repaint between rows.
  PrintInvoices(SearchInvoicesQuery.Data(), [this](int percent) {
    session_.ShowProgress(percent, 100);
    CurrentUi().ProcessEvents();
  });
}

void InvoicePrinter::LoadPrintDataPath() {
  // The configured path is used only when non-empty and the folder exists; a separator is added
  // unless it already ends in either slash, so "D:\Print" becomes "D:\Print\" on Windows.
  FPrintDataPath = session_.InitKey(QStringLiteral("TallyvexPrintDataPath"));
  if (!FPrintDataPath.isEmpty() && QDir(FPrintDataPath).exists()) {
    if (!FPrintDataPath.endsWith(QLatin1Char('/')) && !FPrintDataPath.endsWith(QLatin1Char('\\')))
      FPrintDataPath += QDir::separator();
    return;
  }
  // Otherwise the person is warned, naming the configured value (possibly empty), and the Print
  // folder under the root is used.
  const QString fallback = Paths::InVarnelRoot(QStringLiteral("Print"));
  CurrentUi().MessageBox(
      session_.OwnerWindow,
      QStringLiteral("Print data path (%1) does not exist. Defaulting to %2.").arg(FPrintDataPath, fallback),
      QStringLiteral("Print Data Path Error"), MsgIcon::Warning);
  FPrintDataPath = fallback + QDir::separator();
}

void InvoicePrinter::PrintSingleInvoice(const QString& invoiceNumber) {
  bool isNumber = false;
  // Blanks around the number are ignored: " 12 " prints invoice 12, while "12a" throws AppError
  // before any table is built.
  const qint64 invoice = invoiceNumber.trimmed().toLongLong(&isNumber);
  if (!isNumber) throw AppError(QStringLiteral("'%1' is not a valid invoice number").arg(invoiceNumber));
  // Unlike PrintInvoices, there is no status check: a cancelled invoice is printed when asked for
  // by number.
  CreateInvoicesTable();
  AppendInvoiceRows(QString::number(invoice));
  FinishPrint();
}

void InvoicePrinter::SetPrintColumnLabels() { labels_ = PrintColumnLabels(table_.Data().columns); }

void InvoicePrinter::FinishPrint() {
  const StatusScope status(session_, QStringLiteral("Preparing data file..."));
  // Labels come from the finished table's columns, so columns added while filling it get labels
  // too.
  SetPrintColumnLabels();
  session_.ShowStatus(QStringLiteral("Saving data file..."));
  // The whole file is built before the old one is replaced, so a failure leaves it intact.
  SaveFileAtomically(DataFileName(), XlsWorkbook(labels_, table_.Data()));
  session_.ShowStatus(QStringLiteral("Opening document..."));
  // The documents are listed under the InvoiceDocumentsStem key for the current process type.
  OpenWordDocs(InvoiceDocumentsStem);
}

QStringList InvoicePrinter::ListedDocuments(const QString& stem) const {
  // The folder is prefixed to each name as it stands: folder "P\" and list "a.doc,b.doc" give
  // "P\a.doc" and "P\b.doc"; an empty list gives no documents.
  const QString folder = session_.InitKey(QStringLiteral("PrintDocumentsPath"));
  const QString documents = session_.InitKey(stem + session_.CurrentProcessType.KeyName());
  if (documents.isEmpty()) return {};
  // Names are taken exactly as listed between the commas: a blank belongs to the name, and an
  // empty piece names the folder itself.
  QStringList listed;
  for (const QString& piece : documents.split(QLatin1Char(','))) listed.append(folder + piece);
  return listed;
}

void InvoicePrinter::OpenWordDocs(const QString& stem) {
  const StatusScope status(session_, QStringLiteral("Opening Word documents..."));
  for (const QString& document : ListedDocuments(stem)) {
    // Without a renderer, or for a document it does not lay out, the desktop's open action is
    // used; its result is ignored.
    if (documents_ && documents_->Renders(document))
      documents_->Render(document, table_);
    else
      CurrentUi().OpenDocument(document);
  }
}
