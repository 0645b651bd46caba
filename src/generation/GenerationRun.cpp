#include "generation/GenerationRun.h"

#include "session/InvoiceStatus.h"
#include "session/Session.h"
#include "data/Error.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "generation/BillingPeriod.h"
#include "generation/GenerationSql.h"
#include "invoices/Ledger.h"
#include "requests/RequestWriters.h"
#include "session/StatusScope.h"
#include "platform/Ui.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

using GenerationSql::Day;

namespace {
bool DiffersIgnoringCase(const QString& a, const QString& b) { return a.toUpper() != b.toUpper(); }

// The customer of an invoice: what groups the selected charges and what the header shows.
struct Customer {
  QString Name;
  QString Symbol;
  QString Number;
};

Customer CustomerOfRow(const Query& q, bool lending) {
  if (lending)
    return {q.FieldByName(QStringLiteral("LibraryName")).AsString(),
            q.FieldByName(QStringLiteral("LendingLibrary")).AsString(),
            q.FieldByName(QStringLiteral("LenderAddressNumber")).AsString()};
  return {q.FieldByName(QStringLiteral("LastName")).AsString() + QStringLiteral(", ") +
              q.FieldByName(QStringLiteral("FirstName")).AsString(),
          q.FieldByName(QStringLiteral("Username")).AsString(),
          q.FieldByName(QStringLiteral("InternalAcctNo")).AsString()};
}

// Whether a row belongs to another customer than the open invoice's: patrons by user name and
// account, libraries by symbol, name and address number; letter case does not count.
bool OpensNewInvoice(const Customer& row, const Customer& open, bool lending) {
  if (lending)
    return DiffersIgnoringCase(row.Symbol, open.Symbol) || DiffersIgnoringCase(row.Name, open.Name) ||
           DiffersIgnoringCase(row.Number, open.Number);
  return DiffersIgnoringCase(row.Symbol, open.Symbol) || DiffersIgnoringCase(row.Number, open.Number);
}

// The columns of the period's requests that the print template names, read with one
// statement at the run's first item instead of a statement per item. A placeholder that is no
// plain name cannot name a column; it is not read, and asking for it raises "not found".
class PeriodRequests {
 public:
  PeriodRequests(Session& session, const QDate& begin, const QDate& end)
      : session_(session), begin_(begin), end_(end) {}

  // The fields of one request of the period by column name.
  std::function<Field(const QString&)> Columns(const QString& templateText, const QString& transactionNumber) {
    if (!loaded_) Load(templateText);
    const int row = rowOf_.value(transactionNumber, rows_.RowCount());
    return [this, row](const QString& name) { return rows_.FieldByName(row, name); };
  }

 private:
  void Load(const QString& templateText) {
    QStringList columns{QStringLiteral("t.TransactionNumber AS RequestKey")};
    FillPrintTemplate(templateText, [&columns](const QString& name) {
      const QString column = QStringLiteral("t.[%1]").arg(name);
      if (!name.isEmpty() && !name.contains(QLatin1Char(']')) && !columns.contains(column)) columns << column;
      return QString();
    });
    Query q(session_.Connection);
    q.SQL.Add(QStringLiteral("SELECT %1").arg(columns.join(QStringLiteral(", "))));
    q.SQL.Add(QStringLiteral("FROM Transactions t"));
    q.SQL.Add(QStringLiteral("WHERE t.TransactionNumber IN ("));
    q.SQL.Add(QStringLiteral(" SELECT b.TransactionNumber FROM Billing b"));
    q.SQL.Add(QStringLiteral(" WHERE b.BillingDate >= %1").arg(Day(session_, begin_)));
    q.SQL.Add(QStringLiteral(" AND b.BillingDate < %1)").arg(Day(session_, end_.addDays(1))));
    q.Open();
    rows_ = q.Data();
    for (int row = 0; row < rows_.RowCount(); ++row)
      rowOf_.insert(rows_.FieldByName(row, QStringLiteral("RequestKey")).AsString(), row);
    loaded_ = true;
  }

  Session& session_;
  QDate begin_;
  QDate end_;
  bool loaded_ = false;
  Dataset rows_;
  QHash<QString, int> rowOf_;
};

// Marks the run as going for as long as it goes, however it ends.
class RunEnd {
 public:
  explicit RunEnd(Session& session) : session_(session), generating_(session.IsGeneratingInvoices) {}
  ~RunEnd() { session_.FLog.Info(QStringLiteral("Completed Invoice Generation")); }

 private:
  Session& session_;
  FlagScope generating_;
};
}  // namespace

bool GenerationRun::GenerateInvoices(const QDate& BeginDate, const QDate& EndDate) {
  session_.FLog.Info(QStringLiteral("Starting Invoice Generation"));
  RunEnd runEnd(session_);
  const StatusScope status(session_, QStringLiteral("Generating invoices..."));

  Query selection(session_.Connection);
  BuildSelection(selection, BeginDate, EndDate);
  selection.Open();
  session_.FLog.Debug(QStringLiteral("Invoice Query: ") + selection.SQL.Text());
  selection.First();

  // The whole run is one transaction that holds the numbering lock, so a second workstation
  // waits instead of taking the same invoice numbers. The ledger's operations join it.
  std::optional<Transaction> transaction;
  transaction.emplace(session_.Connection, NumberingLock);
  RefuseCoveredPeriod(BeginDate, EndDate);
  try {
    WriteInvoices(selection, BeginDate, EndDate);
    transaction->Commit();
    session_.FLog.Debug(QStringLiteral("Invoices Committed"));
    return true;
  } catch (const AppError& error) {
    session_.FLog.Debug(QStringLiteral("Rollingback Invoice Transaction"));
    session_.FLog.Error(error.Message());
    transaction.reset();  // rolls the run back before the user is told
    // The reason lets staff mend the data (a charge without an amount, say) instead of retrying.
    CurrentUi().MessageBox(
        session_.OwnerWindow,
        QStringLiteral("There was an error generating invoices. Please try again.\r\n\r\n") + error.Message(),
        QStringLiteral("Invoice Generation Error"), MsgIcon::Error);
    return false;
  }
}

// The period was offered when the window last read the sessions. Under the numbering lock,
// with every other run and deletion held off, a session that now covers one of its days means
// another workstation has invoiced it meanwhile: running again would invoice every charge twice.
void GenerationRun::RefuseCoveredPeriod(const QDate& BeginDate, const QDate& EndDate) {
  const std::optional<QDate> lastEnd = BillingPeriod(session_).LastSessionEndDate();
  if (!lastEnd || *lastEnd < BeginDate) return;
  const QLocale locale;
  throw ChangedMeanwhileError(
      QStringLiteral(
          "The invoices from %1 to %2 were not generated: another workstation has generated invoices "
          "for this period in the meantime (up to %3).\r\n\r\nThe pages now show the current billing period.")
          .arg(locale.toString(BeginDate, QLocale::ShortFormat), locale.toString(EndDate, QLocale::ShortFormat),
               locale.toString(*lastEnd, QLocale::ShortFormat)));
}

void GenerationRun::BuildSelection(Query& q, const QDate& BeginDate, const QDate& EndDate) {
  q.Close();
  q.SQL.Clear();
  if (GenerationSql::IsLending(session_)) {
    q.SQL.Add(QStringLiteral("SELECT DISTINCT"));
    q.SQL.Add(
        QStringLiteral(" l.LibraryName, t.LendingLibrary, t.LenderAddressNumber, t.TransactionNumber, "
                       "t.ILLNumber, isnull(b.Amount,0) as Amount "));
    q.SQL.Add(QStringLiteral("FROM"));
    q.SQL.Add(QStringLiteral(" Transactions t"));
    q.SQL.Add(QStringLiteral(" INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber)"));
    q.SQL.Add(
        QStringLiteral(" INNER JOIN LenderAddresses l ON (t.LendingLibrary = l.LenderString and "
                       "t.LenderAddressNumber = l.AddressNumber) "));
    q.SQL.Add(QStringLiteral("WHERE"));
    q.SQL.Add(QStringLiteral(" t.ProcessType = N'Lending'"));
    q.SQL.Add(QStringLiteral(" AND b.BillingDate >= %1").arg(Day(session_, BeginDate)));
    q.SQL.Add(QStringLiteral(" AND b.BillingDate < %1").arg(Day(session_, EndDate.addDays(1))));
    // Charges settled through QSF are never invoiced.
    q.SQL.Add(QStringLiteral(" AND (NOT(b.Processed = N'QSF'))"));
    // Libraries that settle through EFTS go to the EFTS upload file instead.
    if (GenerationSql::KeyIsYes(session_, QStringLiteral("EFTSActive")))
      q.SQL.Add(QStringLiteral(" AND ISNULL(l.EFTS, 'No') <> N'Yes'"));
    // On a shared server a lending request carries its site's code as user name.
    if (GenerationSql::KeyIsYes(session_, QStringLiteral("SharedServerSupport")))
      q.SQL.Add(QStringLiteral(" AND t.Username = '%1'").arg(FixSingleQuotes(session_.SessionNVTGC)));
    q.SQL.Add(QStringLiteral("ORDER BY"));
    q.SQL.Add(QStringLiteral(" t.LendingLibrary, t.LenderAddressNumber, t.TransactionNumber"));
  } else {
    q.SQL.Add(QStringLiteral("SELECT DISTINCT"));
    q.SQL.Add(
        QStringLiteral(" u.LastName, u.FirstName, t.Username, t.TransactionNumber, t.ILLNumber, "
                       "t.InternalAcctNo, b.Amount "));
    q.SQL.Add(QStringLiteral("FROM"));
    q.SQL.Add(QStringLiteral(" Transactions t"));
    q.SQL.Add(
        QStringLiteral(" INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber and "
                       "t.InternalAcctNo = b.InternalNo)"));
    q.SQL.Add(QStringLiteral(" INNER JOIN Users u ON t.Username = u.Username "));
    q.SQL.Add(QStringLiteral("WHERE"));
    q.SQL.Add(QStringLiteral(" t.ProcessType = N'%1'").arg(session_.CurrentProcessType.Word()));
    q.SQL.Add(QStringLiteral(" and b.BillingDate >= %1").arg(Day(session_, BeginDate)));
    q.SQL.Add(QStringLiteral(" and b.BillingDate < %1").arg(Day(session_, EndDate.addDays(1))));
    q.SQL.Add(QStringLiteral("ORDER BY"));
    q.SQL.Add(QStringLiteral(" t.Username, t.InternalAcctNo, t.TransactionNumber"));
  }
}

void GenerationRun::WriteInvoices(Query& selection, const QDate& BeginDate, const QDate& EndDate) {
  const bool lending = GenerationSql::IsLending(session_);
  const bool live = GenerationSql::IsLiveMode(session_);
  const Dialect dialect = session_.Connection.GetDialect();
  const QString beginText = DateText(dialect, BeginDate);
  const QString endText = DateText(dialect, EndDate);
  const int rowCount = selection.RecordCount();
  PeriodRequests requests(session_, BeginDate, EndDate);
  Customer open;
  std::optional<InvoiceHeader> header;  // the invoice open at this row
  int nextInvoiceNumber = 0;            // taken once, under the numbering lock that the run holds
  int rowsDone = 0;
  auto closeOpenInvoice = [&] {
    header->CustomerName = open.Name;
    header->CustomerSymbol = open.Symbol;
    header->CustomerNumber = open.Number;
    CloseInvoice(*header);
  };

  for (; !selection.Eof(); selection.Next()) {
    const Customer customer = CustomerOfRow(selection, lending);
    if (!header || OpensNewInvoice(customer, open, lending)) {
      // The previous invoice is closed before the next one opens. The first number is the
      // next free one; while the run holds the numbering lock nobody else takes a number, so
      // the following ones are counted up.
      if (header) closeOpenInvoice();
      header = InvoiceHeader{};
      header->InvoiceNumber = nextInvoiceNumber > 0 ? nextInvoiceNumber : GetNextInvoiceNumber();
      nextInvoiceNumber = header->InvoiceNumber + 1;
      header->BeginDate = beginText;
      header->EndDate = endText;
    }
    const QString invoice = QString::number(header->InvoiceNumber);
    const QString transactionNumber = selection.FieldByName(QStringLiteral("TransactionNumber")).AsString();
    // A charge without an amount stops the run: the item would be invoiced at nothing.
    const Field amountField = selection.FieldByName(QStringLiteral("Amount"));
    if (amountField.IsNull())
      throw AppError(QStringLiteral("The charge of request %1 has no amount.").arg(transactionNumber));
    const Money amount =
        Money::ParseChecked(amountField.AsString(), QStringLiteral("amount of request %1").arg(transactionNumber));
    const QString illNumber = selection.FieldByName(QStringLiteral("ILLNumber")).AsString();
    // The template is read for every item (a missing key warns at each one, as it always
    // has); the columns it names come from the period's requests, read once.
    const QString templateText = PrintTemplate();
    const QString printDetails = DescribeItem(templateText, requests.Columns(templateText, transactionNumber));

    // The invoice's session row is written after its items, with the total and the status.
    ledger_.AddInvoiceDetailBeforeSession(invoice, InvoiceItemType::Transaction, transactionNumber, amount,
                                          printDetails, illNumber);
    if (live)
      UpdateTransactions(session_, transactionNumber, QStringLiteral("InvoiceNumber"), invoice);
    else
      AddTestTransaction(session_, transactionNumber, invoice);
    // The invoice's total is the sum of exactly the items written for it.
    header->TotalAmount = header->TotalAmount + amount;

    open = customer;
    ++rowsDone;
    session_.ShowProgress(rowsDone * 100 / rowCount, 100);
  }
  if (header) closeOpenInvoice();
}

int GenerationRun::HighestPlusOne(const QString& table) {
  Query q(session_.Connection);
  q.SQL.Add(QStringLiteral("SELECT ISNULL(MAX(InvoiceNumber), 0) + 1 as MaxInvoiceNumber FROM %1").arg(table));
  q.Open();
  return static_cast<int>(q.FieldByName(QStringLiteral("MaxInvoiceNumber")).AsInteger());
}

int GenerationRun::GetNextInvoiceNumber() {
  const QString sessionsTable = session_.Tables.InvoiceSessionsTable;
  Query q(session_.Connection);
  q.SQL.Add(QStringLiteral("SELECT * FROM INFORMATION_SCHEMA.Tables WHERE TABLE_NAME = '%1'").arg(sessionsTable));
  q.Open();
  const int sessionFigure = q.Eof() ? 0 : HighestPlusOne(sessionsTable);
  q.Close();
  // Invoices of the earlier invoice format keep their numbers too.
  const int borrowingFigure = HighestPlusOne(QStringLiteral("BorrowingInvoices"));
  const int lendingFigure = HighestPlusOne(QStringLiteral("LendingInvoices"));
  return std::max({1, sessionFigure, borrowingFigure, lendingFigure});
}

void GenerationRun::CloseInvoice(const InvoiceHeader& header) {
  const QString invoice = QString::number(header.InvoiceNumber);
  session_.FLog.Debug(QStringLiteral("Retrieving final invoice total for invoice %1").arg(invoice));
  session_.FLog.Debug(QStringLiteral("Invoice %1 Total Amount: %2").arg(invoice, header.TotalAmount.ToSqlText()));
  AddInvoiceSession(header);
  ledger_.UpdateInvoiceTracking(invoice, InvoiceStatus::Generated, QString());
}

void GenerationRun::AddInvoiceSession(const InvoiceHeader& header) {
  const QString InvNo = QString::number(header.InvoiceNumber);
  const QString total = header.TotalAmount.ToSqlText();
  session_.FLog.Info(QStringLiteral("Adding Invoice Session for Invoice %1").arg(InvNo));
  Query q(session_.Connection);
  q.SQL.Add(QStringLiteral("INSERT INTO %1 (InvoiceNumber, NVTGC, ProcessType, InvoiceType, DateGenerated, "
                           "CustomerName, CustomerSymbol, CustomerNumber, BeginDate, EndDate, TotalAmount, "
                           "BalanceDue) values (")
                .arg(session_.Tables.InvoiceSessionsTable));
  // Put together in one pass, so that no value is read as a placeholder.
  q.SQL.Add(InvNo + QStringLiteral(",N'") + FixSingleQuotes(session_.SessionNVTGC) + QStringLiteral("',N'") +
            session_.CurrentProcessType.Word() + QStringLiteral("',N'Varnel', GETDATE(), N'") +
            ReplaceSingleQuotes(header.CustomerName) + QStringLiteral("', N'") +
            ReplaceSingleQuotes(header.CustomerSymbol) + QStringLiteral("', N'") +
            ReplaceSingleQuotes(header.CustomerNumber) + QStringLiteral("', '") + header.BeginDate +
            QStringLiteral("', '") + header.EndDate + QStringLiteral("', ") + total + QStringLiteral(", ") + total +
            QStringLiteral(")"));
  q.ExecSQL();
}

QString FillPrintTemplate(const QString& templateText, const std::function<QString(const QString&)>& value) {
  static const QString open = QStringLiteral("<#");
  QString result;
  qsizetype from = 0;
  while (true) {
    const qsizetype start = templateText.indexOf(open, from);
    if (start < 0) break;
    const qsizetype close = templateText.indexOf(QLatin1Char('>'), start + open.size());
    if (close < 0)
      throw AppError(QStringLiteral("The print description template has a \"<#\" without its closing \">\": %1")
                         .arg(templateText));
    result += templateText.mid(from, start - from);
    result += value(templateText.mid(start + open.size(), close - start - open.size()));
    from = close + 1;
  }
  result += templateText.mid(from);
  return result;
}

QString GenerationRun::PrintTemplate() {
  return session_.InitKey(QStringLiteral("BillingItemPrintDetails") + session_.CurrentProcessType.KeyName());
}

QString GenerationRun::DescribeItem(const QString& templateText, const std::function<Field(const QString&)>& column) {
  // FieldByName raises the error for a placeholder that names no column of the request.
  return FillPrintTemplate(templateText, [&column](const QString& name) { return column(name).AsString(); });
}

QString GenerationRun::GetItemPrintDetails(const QString& TransactionNumber) {
  const QString templateText = PrintTemplate();
  Query q(session_.Connection);
  q.SQL.Add(QStringLiteral("SELECT * FROM Transactions WHERE TransactionNumber = %1").arg(TransactionNumber));
  q.Open();
  return DescribeItem(templateText, [&q](const QString& name) { return q.FieldByName(name); });
}

Dataset GenerationRun::LoadGeneratedInvoices(const QDate& BeginDate, const QDate& EndDate) {
  const bool lending = GenerationSql::IsLending(session_);
  const QString processType = session_.CurrentProcessType.Word();
  const TableNames& tables = session_.Tables;
  Query q(session_.Connection);
  q.SQL.Add(QStringLiteral("SELECT DISTINCT"));
  q.SQL.Add(QStringLiteral(" i.InvoiceNumber AS Invoice, "));
  q.SQL.Add(lending ? QStringLiteral(" i.CustomerName AS Institution, ")
                    : QStringLiteral(" i.CustomerName AS [Last Name], "));
  q.SQL.Add(lending ? QStringLiteral(" i.CustomerSymbol AS Symbol, ")
                    : QStringLiteral(" i.CustomerSymbol AS Username, "));
  q.SQL.Add(QStringLiteral(" i.CustomerNumber AS Number, "));
  q.SQL.Add(QStringLiteral(" i.TotalAmount AS [Total Amount]"));
  q.SQL.Add(QStringLiteral("FROM"));
  q.SQL.Add(QStringLiteral(" %1 i ").arg(tables.InvoiceSessionsTable));
  if (GenerationSql::IsLiveMode(session_)) {
    q.SQL.Add(QStringLiteral(" JOIN Transactions t ON i.InvoiceNumber = t.InvoiceNumber "));
  } else {
    q.SQL.Add(QStringLiteral(" JOIN TestModeTransactions tt ON i.InvoiceNumber = tt.InvoiceNumber "));
    q.SQL.Add(QStringLiteral(" JOIN Transactions t ON t.TransactionNumber = tt.TransactionNumber "));
  }
  q.SQL.Add(QStringLiteral(" INNER JOIN %1 id ON i.InvoiceNumber = id.InvoiceNumber ").arg(tables.InvoiceDetailsTable));
  if (lending)
    q.SQL.Add(
        QStringLiteral(" JOIN LenderAddresses l ON (l.LenderString = t.LendingLibrary AND "
                       "l.AddressNumber = t.LenderAddressNumber) "));
  else
    q.SQL.Add(QStringLiteral(" JOIN Users u ON u.Username = t.Username "));
  q.SQL.Add(QStringLiteral(" LEFT JOIN %1 p ON i.InvoiceNumber = p.InvoiceNumber ").arg(tables.InvoicePaymentsTable));
  q.SQL.Add(QStringLiteral("WHERE"));
  q.SQL.Add(QStringLiteral(" i.Status <> N'Cancelled' "));
  if (lending) {
    q.SQL.Add(QStringLiteral(" AND t.ProcessType = N'Lending'"));
    if (GenerationSql::KeyIsYes(session_, QStringLiteral("SharedServerSupport")))
      q.SQL.Add(QStringLiteral(" AND t.Username = N'%1'").arg(FixSingleQuotes(session_.SessionNVTGC)));
    q.SQL.Add(QStringLiteral(" AND i.ProcessType = N'Lending'"));
  } else {
    q.SQL.Add(QStringLiteral(" AND t.ProcessType = N'%1'").arg(processType));
    q.SQL.Add(QStringLiteral(" AND i.ProcessType = N'%1'").arg(processType));
  }
  q.SQL.Add(QStringLiteral(" AND i.BeginDate >= %1").arg(Day(session_, BeginDate)));
  q.SQL.Add(QStringLiteral(" AND i.EndDate < %1").arg(Day(session_, EndDate.addDays(1))));
  if (lending) {
    q.SQL.Add(QStringLiteral(" AND i.InvoiceType = N'Varnel' "));
    q.SQL.Add(QStringLiteral("ORDER BY i.InvoiceNumber "));
  } else {
    q.SQL.Add(QStringLiteral("ORDER BY i.invoicenumber "));
  }
  q.Open();
  return q.Data();
}
