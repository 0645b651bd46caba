/*
 * Builds and keeps the list of generated invoice sessions for the current process type: one entry
 * per billing period and generation day, read from the session table, with its invoice counts,
 * balance due and deletability loaded per entry only when needed. LoadGeneratedEntries reads the
 * bare entries, and LoadEntryDetails runs the statement EntryStatement builds and keeps its text
 * in the entry, which DeleteEntry later reruns to find the invoices to remove. Sorting by a date
 * needs no details, while sorting by counts or balance first loads every unloaded entry. Deletion
 * runs in one transaction under the numbering lock and checks the session and each invoice before
 * any row is deleted. The remaining helpers work out the scroll range, the captions and how the
 * three visible frames are refilled when the list scrolls.
 */
#include "generation/SessionsList.h"

#include "session/InvoiceStatus.h"
#include "session/Session.h"
#include "data/Error.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "generation/BillingPeriod.h"
#include "generation/GenerationRun.h"
#include "generation/GenerationSql.h"
#include "invoices/Ledger.h"
#include "session/StatusScope.h"
#include "platform/Clock.h"

#include <QLocale>
#include <algorithm>

using GenerationSql::Day;

// The sort box's items, in the order of EntrySortType's values: 0 to 2 sort by a date, 3 to 5 by
// values that need each entry's details loaded.
const QStringList& SessionsList::SortOrderItems() {
  static const QStringList items{QStringLiteral("Begin Date"),           QStringLiteral("End Date"),
                                 QStringLiteral("Generated Date"),       QStringLiteral("Invoices Generated"),
                                 QStringLiteral("Invoices Outstanding"), QStringLiteral("Balance Due")};
  return items;
}

// Rebuilds the list without details; setting exists_ lets SortEntries work from now on, and the
// sort below loads details only when the sort type is 3 or more.
void SessionsList::LoadGeneratedEntries() {
  const StatusScope status(session_, QStringLiteral("Gathering generated invoice data..."));
  MainEntryList.clear();
  exists_ = true;

  // A session is a period and a generation day. The sessions are told apart first, from the
  // day alone, so that the date parts are worked out once per session, not once per invoice.
  Query q(session_.Connection);
  q.SQL.Add(QStringLiteral("SELECT"));
  q.SQL.Add(QStringLiteral(" BeginDate, "));
  q.SQL.Add(QStringLiteral(" EndDate, "));
  q.SQL.Add(QStringLiteral(" DATENAME(m, GeneratedDay) AS GeneratedMName, "));
  q.SQL.Add(QStringLiteral(" DATEPART(m, GeneratedDay) AS GeneratedM, "));
  q.SQL.Add(QStringLiteral(" DATEPART(d, GeneratedDay) AS GeneratedD, "));
  q.SQL.Add(QStringLiteral(" DATEPART(yy, GeneratedDay) AS GeneratedY "));
  q.SQL.Add(QStringLiteral("FROM ("));
  // DISTINCT over the period and the date part of DateGenerated: runs for one period on the same
  // day make one entry, while the same period generated on two days makes two.
  q.SQL.Add(QStringLiteral(" SELECT DISTINCT BeginDate, EndDate, CONVERT(date, DateGenerated) AS GeneratedDay"));
  q.SQL.Add(QStringLiteral(" FROM %1").arg(session_.Tables.InvoiceSessionsTable));
  q.SQL.Add(QStringLiteral(" WHERE"));
  q.SQL.Add(QStringLiteral("  ProcessType = N'%1' ").arg(session_.CurrentProcessType.Word()));
  // The site value sits inside a quoted literal, so it goes through FixSingleQuotes.
  if (session_.SharedServer)
    q.SQL.Add(QStringLiteral("  AND NVTGC = N'%1'").arg(FixSingleQuotes(session_.SessionNVTGC)));
  q.SQL.Add(QStringLiteral(") Sessions"));
  q.SQL.Add(QStringLiteral("ORDER BY"));
  q.SQL.Add(QStringLiteral(" EndDate, GeneratedY, GeneratedM, GeneratedD"));
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto entry = std::make_shared<TListEntry>();
    entry->Generated = QDate(static_cast<int>(q.FieldByName(QStringLiteral("GeneratedY")).AsInteger()),
                             static_cast<int>(q.FieldByName(QStringLiteral("GeneratedM")).AsInteger()),
                             static_cast<int>(q.FieldByName(QStringLiteral("GeneratedD")).AsInteger()));
    entry->BeginDate = q.FieldByName(QStringLiteral("BeginDate")).AsDateTime().date();
    entry->EndDate = q.FieldByName(QStringLiteral("EndDate")).AsDateTime().date();
    MainEntryList.append(entry);
  }
  q.Close();
  SortEntries();
  // -999 is never within two of a valid position, so passed to PlanShowEntries as last it makes
  // all three frames load afresh.
  LastScrollPosition = -999;
}

// Lists one entry's invoices joined with their transactions, items and payments; in test mode the
// transactions are reached through TestModeTransactions. The end bound is "before the day after",
// so an EndDate carrying a time on the last day still counts: an entry ending 2026-03-31 compares
// with EndDate < 2026-04-01.
QString SessionsList::EntryStatement(const TListEntry& entry) {
  const bool live = GenerationSql::IsLiveMode(session_);
  const TableNames& tables = session_.Tables;
  SqlLines sql;
  if (GenerationSql::IsLending(session_)) {
    sql.Add(QStringLiteral("SELECT DISTINCT"));
    sql.Add(QStringLiteral(" i.InvoiceNumber AS Invoice, "));
    sql.Add(QStringLiteral(" i.CustomerName AS Institution, "));
    sql.Add(QStringLiteral(" i.CustomerSymbol AS Symbol, "));
    sql.Add(QStringLiteral(" i.CustomerNumber AS Number, "));
    sql.Add(QStringLiteral(" i.TotalAmount AS [Total Amount], "));
    sql.Add(QStringLiteral(" i.BalanceDue AS [Balance Due], "));
    sql.Add(QStringLiteral(" i.Status"));
    sql.Add(QStringLiteral("FROM"));
    sql.Add(QStringLiteral(" %1 i ").arg(tables.InvoiceSessionsTable));
    if (live) {
      sql.Add(QStringLiteral(" JOIN Transactions t ON i.InvoiceNumber = t.InvoiceNumber "));
    } else {
      sql.Add(QStringLiteral(" JOIN TestModeTransactions tt ON i.InvoiceNumber = tt.InvoiceNumber "));
      sql.Add(QStringLiteral(" JOIN Transactions t ON t.TransactionNumber = tt.TransactionNumber "));
    }
    // Invoices without any detail row drop out of the list through this inner join.
    sql.Add(QStringLiteral(" INNER JOIN %1 id ON i.InvoiceNumber = id.InvoiceNumber ").arg(tables.InvoiceDetailsTable));
    sql.Add(
        QStringLiteral(" JOIN LenderAddresses l ON (l.LenderString = t.LendingLibrary AND "
                       "l.AddressNumber = t.LenderAddressNumber) "));
    sql.Add(QStringLiteral(" LEFT JOIN %1 p ON i.InvoiceNumber = p.InvoiceNumber ").arg(tables.InvoicePaymentsTable));
    sql.Add(QStringLiteral("WHERE"));
    sql.Add(QStringLiteral(" t.ProcessType = N'Lending'"));
    // Only for Lending, and only when the site key is exactly "Yes", are the transactions narrowed
    // to those whose Username is the session's site value.
    if (GenerationSql::KeyIsYes(session_, QStringLiteral("SharedServerSupport")))
      sql.Add(QStringLiteral(" AND t.Username = N'%1'").arg(FixSingleQuotes(session_.SessionNVTGC)));
    sql.Add(QStringLiteral(" AND i.ProcessType = N'Lending'"));
    sql.Add(QStringLiteral(" AND i.BeginDate >= %1").arg(Day(session_, entry.BeginDate)));
    sql.Add(QStringLiteral(" AND i.EndDate < %1").arg(Day(session_, entry.EndDate.addDays(1))));
    sql.Add(QStringLiteral(" AND i.InvoiceType = N'Varnel' "));
    sql.Add(QStringLiteral("ORDER BY i.InvoiceNumber "));
  } else {
    const QString processType = session_.CurrentProcessType.Word();
    sql.Add(QStringLiteral("SELECT DISTINCT"));
    sql.Add(QStringLiteral(" i.InvoiceNumber AS Invoice, "));
    sql.Add(QStringLiteral(" i.CustomerName AS [Last Name], "));
    sql.Add(QStringLiteral(" i.CustomerSymbol AS Username, "));
    sql.Add(QStringLiteral(" i.CustomerNumber AS Number, "));
    sql.Add(QStringLiteral(" i.TotalAmount AS [Total Amount], "));
    sql.Add(QStringLiteral(" i.BalanceDue AS [Balance Due], "));
    sql.Add(QStringLiteral(" i.Status"));
    sql.Add(QStringLiteral("FROM"));
    sql.Add(QStringLiteral(" %1 i ").arg(tables.InvoiceSessionsTable));
    if (live) {
      sql.Add(QStringLiteral(" JOIN Transactions t ON i.InvoiceNumber = t.InvoiceNumber "));
    } else {
      sql.Add(QStringLiteral(" JOIN TestModeTransactions tt ON i.InvoiceNumber = tt.InvoiceNumber "));
      sql.Add(QStringLiteral(" JOIN Transactions t on t.TransactionNumber = tt.TransactionNumber "));
    }
    sql.Add(QStringLiteral(" INNER JOIN %1 id ON i.InvoiceNumber = id.InvoiceNumber ").arg(tables.InvoiceDetailsTable));
    sql.Add(QStringLiteral(" JOIN Users u ON u.Username = t.Username "));
    sql.Add(QStringLiteral(" LEFT JOIN %1 p ON i.InvoiceNumber = p.InvoiceNumber ").arg(tables.InvoicePaymentsTable));
    sql.Add(QStringLiteral("WHERE"));
    sql.Add(QStringLiteral(" t.ProcessType = N'%1'").arg(processType));
    sql.Add(QStringLiteral(" AND i.ProcessType = N'%1'").arg(processType));
    sql.Add(QStringLiteral(" AND i.BeginDate >= %1").arg(Day(session_, entry.BeginDate)));
    sql.Add(QStringLiteral(" AND i.EndDate < %1").arg(Day(session_, entry.EndDate.addDays(1))));
    // Every grouped column comes from the session row, so each invoice yields a single row.
    sql.Add(
        QStringLiteral("GROUP BY i.InvoiceNumber, i.CustomerSymbol, i.CustomerName, i.CustomerNumber, "
                       "i.TotalAmount, i.BalanceDue, i.BeginDate, i.EndDate, i.Status, i.StatusDate"));
    sql.Add(QStringLiteral("ORDER BY i.invoicenumber "));
  }
  return sql.Text();
}

// Counts invoices by their first row and sums balances of those not cancelled; any status other
// than "Invoice Generated", a cancelled one included, marks the entry active. Example: 101
// generated owing 5.00, 102 cancelled owing 3.00, 103 generated owing 0 give 3 generated, 1
// outstanding, 5.00 due, active.
void SessionsList::LoadEntryDetails(TListEntry& entry) {
  entry.InvoicesGenerated = 0;
  entry.InvoicesOutstanding = 0;
  entry.InvoicesBalanceDue = Money();
  entry.HasActiveInvoices = false;

  Query q(session_.Connection);
  q.SQL.Add(EntryStatement(entry));
  q.Open();
  // The invoice numbers of the first and the last row (0 without rows).
  entry.BeginInvoiceNumber = 0;
  entry.EndInvoiceNumber = 0;
  qint64 previousInvoice = -1;
  for (q.First(); !q.Eof(); q.Next()) {
    const qint64 invoice = q.FieldByName(QStringLiteral("Invoice")).AsInteger();
    if (q.RecNo() == 0) entry.BeginInvoiceNumber = static_cast<int>(invoice);
    entry.EndInvoiceNumber = static_cast<int>(invoice);
    const QString status = q.FieldByName(QStringLiteral("Status")).AsString();
    const Money balance = q.FieldByName(QStringLiteral("Balance Due")).AsMoney();
    const bool cancelled = status == InvoiceStatus::Cancelled;
    // Rows of one invoice are adjacent because the statement orders by invoice number, so only the
    // first of them is counted.
    if (invoice != previousInvoice) {
      ++entry.InvoicesGenerated;
      if (!cancelled && balance > Money()) ++entry.InvoicesOutstanding;
    }
    if (!cancelled) entry.InvoicesBalanceDue += balance;
    if (status != InvoiceStatus::Generated) entry.HasActiveInvoices = true;
    previousInvoice = invoice;
  }
  // Deletable only with rows, no active invoice and no session of the process type ending later.
  entry.CanBeDeleted = !entry.HasActiveInvoices && q.RecordCount() > 0 && !FutureInvoiceSessionsExist(entry.EndDate);
  entry.Loaded = true;
  // The statement text is kept so that DeleteEntry reads the same invoices again.
  entry.Query = q.SQL.Text();
  q.Close();
}

// Counts sessions of the process type ending after EndDate; a count that returns no row is taken
// as "exist", so deletion stays forbidden.
bool SessionsList::FutureInvoiceSessionsExist(const QDate& EndDate) {
  Query q(session_.Connection);
  q.SQL.Add(
      QStringLiteral("SELECT COUNT(*) AS InvoiceSessionsCount FROM %1").arg(session_.Tables.InvoiceSessionsTable));
  q.SQL.Add(QStringLiteral("WHERE"));
  q.SQL.Add(QStringLiteral(" EndDate > %1").arg(Day(session_, EndDate)));
  q.SQL.Add(QStringLiteral(" AND ProcessType = N'%1'").arg(session_.CurrentProcessType.Word()));
  q.Open();
  const bool exist = q.Eof() || q.FieldByName(QStringLiteral("InvoiceSessionsCount")).AsInteger() != 0;
  q.Close();
  return exist;
}

// Before LoadGeneratedEntries this does nothing; stable_sort keeps the read order (end date, then
// generation day) among entries that compare equal.
void SessionsList::SortEntries() {
  if (!exists_) return;
  if (EntrySortType > 2)
    for (const ListEntryPtr& entry : MainEntryList)
      if (!entry->Loaded) LoadEntryDetails(*entry);
  std::stable_sort(MainEntryList.begin(), MainEntryList.end(), [this](const ListEntryPtr& a, const ListEntryPtr& b) {
    return MainEntryListSortCompare(*a, *b) < 0;
  });
}

namespace {
template <typename T>
int CompareKeys(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace

// The first nonzero key decides, times EntrySortDirection, so a negative direction reverses the
// order; an unknown sort type leaves entries equal. Example: type 3, both with 4 invoices, ending
// 2026-03-31 and 2026-04-30: the invoice key is 0, the end key gives -1.
int SessionsList::MainEntryListSortCompare(const TListEntry& item1, const TListEntry& item2) const {
  // The keys of each sort type, the box's item first, then the ties' order.
  const int byBegin = CompareKeys(item1.BeginDate, item2.BeginDate);
  const int byEnd = CompareKeys(item1.EndDate, item2.EndDate);
  const int byGenerated = CompareKeys(item1.Generated, item2.Generated);
  QList<int> keys;
  switch (EntrySortType) {
    case 0:
      keys = {byBegin, byEnd, byGenerated};
      break;
    case 1:
      keys = {byEnd, byBegin, byGenerated};
      break;
    case 2:
      keys = {byGenerated, byEnd, byBegin};
      break;
    case 3:
      keys = {CompareKeys(item1.InvoicesGenerated, item2.InvoicesGenerated), byEnd, byBegin, byGenerated};
      break;
    case 4:
      keys = {CompareKeys(item1.InvoicesOutstanding, item2.InvoicesOutstanding), byEnd, byBegin, byGenerated};
      break;
    case 5:
      keys = {CompareKeys(item1.InvoicesBalanceDue, item2.InvoicesBalanceDue), byEnd, byBegin, byGenerated};
      break;
    default:
      return 0;
  }
  for (int key : keys)
    if (key != 0) return key * EntrySortDirection;
  return 0;
}

// Three frames are visible; scrolling is enabled only beyond three entries. Example: 5 entries
// give a maximum of 2, so the last position shows entries 2 to 4.
EntryScrollRange SessionsList::ScrollRange() const {
  const int count = static_cast<int>(MainEntryList.size());
  EntryScrollRange range;
  range.Enabled = count > 3;
  range.Maximum = range.Enabled ? count - 3 : 0;
  range.VisibleFrames = std::min(count, 3);
  return range;
}

ListEntryPtr SessionsList::AddGeneratedSession(const QDate& BeginDate, const QDate& EndDate) {
  // Only the newest session can be deleted.
  for (const ListEntryPtr& entry : MainEntryList) entry->CanBeDeleted = false;
  // Appended at the end without SortEntries; its own CanBeDeleted comes from LoadEntryDetails
  // below.
  auto entry = std::make_shared<TListEntry>();
  entry->Generated = Clock::Today();
  entry->BeginDate = BeginDate;
  entry->EndDate = EndDate;
  LoadEntryDetails(*entry);
  MainEntryList.append(entry);
  return entry;
}

void SessionsList::DeleteEntry(TListEntry& entry) {
  // Details must be loaded first, since entry.Query is the statement rerun below.
  if (!entry.Loaded) LoadEntryDetails(entry);
  const FlagScope deleting(session_.IsDeletingInvoices);
  const StatusScope status(session_, QStringLiteral("Deleting invoices..."));

  // All of the session or nothing: one transaction, which also keeps a generation run on
  // another workstation from numbering while the numbers go away.
  Transaction transaction(session_.Connection, GenerationRun::NumberingLock);
  // Each refusal throws before the transaction commits and before any row is deleted.
  RefuseNewerSession(entry);
  Query invoices(session_.Connection);
  invoices.SQL.Add(entry.Query);
  invoices.Open();
  for (invoices.First(); !invoices.Eof(); invoices.Next()) {
    const QString invoice = invoices.FieldByName(QStringLiteral("Invoice")).AsString();
    // Each invoice's lock, held to the end of the deletion: a payment or item another
    // workstation is adding now is either in before the check or finds the invoice gone.
    Transaction invoiceLock(session_.Connection, InvoiceLedger::InvoiceLock(invoice));
    RefuseTouchedInvoice(invoice, invoices.FieldByName(QStringLiteral("Status")).AsString());
    invoiceLock.Commit();
  }
  const TableNames& tables = session_.Tables;
  const bool live = GenerationSql::IsLiveMode(session_);
  const int rows = invoices.RecordCount();
  Query q(session_.Connection);
  int done = 0;
  // The second pass starts only after every invoice passed its checks.
  for (invoices.First(); !invoices.Eof(); invoices.Next()) {
    const QString invoice = invoices.FieldByName(QStringLiteral("Invoice")).AsString();
    const QStringList statements{
        QStringLiteral("DELETE FROM %1 WHERE InvoiceNumber = %2").arg(tables.InvoiceSessionsTable, invoice),
        QStringLiteral("DELETE FROM %1 WHERE InvoiceNumber = %2").arg(tables.InvoiceDetailsTable, invoice),
        QStringLiteral("DELETE FROM %1 WHERE InvoiceNumber = %2").arg(tables.InvoiceTrackingTable, invoice),
        QStringLiteral("DELETE FROM %1 WHERE InvoiceNumber = %2").arg(tables.InvoicePaymentsTable, invoice),
        live ? QStringLiteral("UPDATE Transactions SET InvoiceNumber = N'' WHERE InvoiceNumber = %1").arg(invoice)
             : QStringLiteral("DELETE FROM TestModeTransactions WHERE InvoiceNumber = %1").arg(invoice)};
    for (const QString& statement : statements) {
      // q is reused for every statement, so it is closed and cleared first.
      q.Close();
      q.SQL.Clear();
      q.SQL.Add(statement);
      q.ExecSQL();
    }
    ++done;
    // Whole-number percent: after 3 of 8 invoices, 300 / 8 shows 37.
    session_.ShowProgress(done * 100 / rows, 100);
  }
  invoices.Close();
  transaction.Commit();
}

namespace {
// The reason is set into a sentence that also tells the user the list has been reloaded.
ChangedMeanwhileError NotDeleted(const QString& reason) {
  return ChangedMeanwhileError(QStringLiteral("The generated invoices were not deleted: %1.\r\n\r\n"
                                              "The list now shows the generated sessions as they are.")
                                   .arg(reason));
}
}  // namespace

// The list may be older than the last run of another workstation: deleting a session that is
// no longer the newest would leave its charges before the next session's period, in no
// period at all.
void SessionsList::RefuseNewerSession(const TListEntry& entry) {
  // With no session at all nothing is refused; an entry whose end equals the last end is still the
  // newest.
  const std::optional<QDate> lastEnd = BillingPeriod(session_).LastSessionEndDate();
  if (lastEnd && entry.EndDate < *lastEnd)
    throw NotDeleted(QStringLiteral("another workstation has generated newer invoices since this list was read"));
}

// An invoice that has been paid, given an added item or otherwise changed since the list was
// read holds work that deleting it would lose.
void SessionsList::RefuseTouchedInvoice(const QString& invoice, const QString& status) {
  const TableNames& tables = session_.Tables;
  Query q(session_.Connection);
  // Both counts in one statement: payments, and detail rows whose type is not the transaction item
  // type, i.e. items added by hand.
  q.SQL.Add(QStringLiteral("SELECT"));
  q.SQL.Add(QStringLiteral(" (SELECT COUNT(*) FROM %1 WHERE InvoiceNumber = %2) AS Payments, ")
                .arg(tables.InvoicePaymentsTable, invoice));
  q.SQL.Add(QStringLiteral(" (SELECT COUNT(*) FROM %1 WHERE InvoiceNumber = %2 AND DetailType <> N'%3') AS AddedItems")
                .arg(tables.InvoiceDetailsTable, invoice, InvoiceItemType::Transaction));
  q.Open();
  const bool paid = q.FieldByName(QStringLiteral("Payments")).AsInteger() > 0;
  const bool itemAdded = q.FieldByName(QStringLiteral("AddedItems")).AsInteger() > 0;
  q.Close();
  // Checked in this order, so a paid invoice reports its payment even when it also has an added
  // item or a new status.
  if (paid) throw NotDeleted(QStringLiteral("invoice %1 has a payment").arg(invoice));
  if (itemAdded) throw NotDeleted(QStringLiteral("invoice %1 has an added item").arg(invoice));
  if (status != InvoiceStatus::Generated)
    throw NotDeleted(QStringLiteral("invoice %1 is now \"%2\"").arg(invoice, status));
}

// Returns whether the entry was in the list; the rest get CanBeDeleted again from their active
// flag and later sessions, without the row-count test of LoadEntryDetails.
bool SessionsList::RemoveDeletedEntry(const ListEntryPtr& entry) {
  const bool found = MainEntryList.removeOne(entry);
  for (const ListEntryPtr& remaining : MainEntryList)
    remaining->CanBeDeleted = !remaining->HasActiveInvoices && !FutureInvoiceSessionsExist(remaining->EndDate);
  return found;
}

// Plans how frames 0 to 2 show positions p to p+2: take(frame, source) copies another frame's
// entry, load(frame, position) reads one. A scroll of one or two reuses frames, in an order that
// copies a frame before it is overwritten. Example: p=4, last=5: frame 2 takes frame 1, frame 1
// takes frame 0, frame 0 loads entry 4. Other jumps, or a call not from scrolling, load all three.
QList<FrameStep> SessionsList::PlanShowEntries(int p, int last, bool scrolled) {
  auto take = [](int frame, int source) { return FrameStep{frame, true, source, 0}; };
  auto load = [](int frame, int position) { return FrameStep{frame, false, 0, position}; };
  if (scrolled) {
    if (last == p + 1) return {take(2, 1), take(1, 0), load(0, p)};
    if (last == p + 2) return {take(2, 0), load(0, p), load(1, p + 1)};
    if (p == last + 1) return {take(0, 1), take(1, 2), load(2, p + 2)};
    if (p == last + 2) return {take(0, 2), load(1, p + 1), load(2, p + 2)};
  }
  return {load(0, p), load(1, p + 1), load(2, p + 2)};
}

// Dates use the default locale's short format, and the invoice range is the first and last number
// LoadEntryDetails read (0 - 0 when it found none).
QString SessionsList::ViewCaption(const TListEntry& entry, ProcessType processType) {
  const QString processName = processType.DisplayName();
  const QLocale locale;
  return QStringLiteral("Generated %1 Invoices %2 - %3 (%4 - %5)")
      .arg(processName, locale.toString(entry.BeginDate, QLocale::ShortFormat),
           locale.toString(entry.EndDate, QLocale::ShortFormat), QString::number(entry.BeginInvoiceNumber),
           QString::number(entry.EndInvoiceNumber));
}

// The position that shows index while moving as little as possible: an index above the frames
// becomes the top, one below them the bottom. Example: position 3, index 7 gives 5, showing 5 to
// 7.
int SessionsList::PositionShowing(int index, int position) {
  if (index < position) return index;
  if (position + 2 < index) return index - 2;
  return position;
}
