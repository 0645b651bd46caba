/*
 * This code works out the billing period of the session's process type and counts the charges
 * waiting in it. GetLastEndDate falls back from the newest session's end, to the older invoice
 * tables, to the day before the first charge, and finally to today. FirstPeriodAfter turns that
 * last covered day into a period that runs from the next day up to yesterday. FirstEntry and
 * CurrentEntryFor fill a TCurrentEntry from GetPendingInvoices, whose count is one per customer
 * group. Each statement is built line by line on a Query, opened, and read from its first row.
 */
#include "generation/BillingPeriod.h"

#include "session/Session.h"
#include "session/StatusScope.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "generation/GenerationSql.h"
#include "platform/Clock.h"

#include <optional>

using GenerationSql::Day;

namespace {
// The date of the first row's only column, when a row came back.
std::optional<QDate> FirstDate(Query& q, const QString& column) {
  // No row at all means the HAVING clause dropped the lone aggregate row. A null value is treated
  // the same way, as no date.
  if (q.Eof()) return std::nullopt;
  const Field field = q.FieldByName(column);
  if (field.IsNull()) return std::nullopt;
  return field.AsDateTime().date();
}
}  // namespace

std::optional<QDate> BillingPeriod::LastSessionEndDate() {
  Query q(session_.Connection);
  q.SQL.Add(QStringLiteral("SELECT"));
  q.SQL.Add(QStringLiteral(" MAX(EndDate) AS LastEndDate "));
  q.SQL.Add(QStringLiteral("FROM"));
  q.SQL.Add(session_.Tables.InvoiceSessionsTable);
  q.SQL.Add(QStringLiteral("WHERE"));
  q.SQL.Add(QStringLiteral(" ProcessType = N'%1'").arg(session_.CurrentProcessType.Word()));
  // The site filter here follows session_.SharedServer, while GetPendingInvoices reads the
  // SharedServerSupport key instead.
  if (session_.SharedServer)
    q.SQL.Add(QStringLiteral(" AND NVTGC = N'%1' ").arg(FixSingleQuotes(session_.SessionNVTGC)));
  // HAVING turns the single aggregate row over an empty set into no row, so FirstDate sees Eof and
  // returns nothing.
  q.SQL.Add(QStringLiteral("HAVING"));
  q.SQL.Add(QStringLiteral(" NOT MAX(EndDate) IS NULL"));
  q.Open();
  return FirstDate(q, QStringLiteral("LastEndDate"));
}

QDate BillingPeriod::GetLastEndDate() {
  const QString processType = session_.CurrentProcessType.Word();
  std::optional<QDate> result = LastSessionEndDate();
  Query q(session_.Connection);

  if (!result) {
    // An invoice of the earlier format counts as covering the days before its end date.
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(QStringLiteral("SELECT"));
    q.SQL.Add(QStringLiteral(" MAX(EndDate) AS MaxEndDate "));
    q.SQL.Add(QStringLiteral("FROM"));
    q.SQL.Add(GenerationSql::IsLending(session_) ? QStringLiteral(" LendingInvoices i, ")
                                                 : QStringLiteral(" BorrowingInvoices i, "));
    q.SQL.Add(QStringLiteral(" Transactions t, "));
    q.SQL.Add(QStringLiteral(" Users u "));
    q.SQL.Add(QStringLiteral("WHERE"));
    q.SQL.Add(QStringLiteral(" i.InvoiceNumber = t.InvoiceNumber "));
    q.SQL.Add(QStringLiteral(" AND t.Username = u.Username "));
    q.SQL.Add(QStringLiteral(" AND t.ProcessType = N'%1' ").arg(processType));
    q.SQL.Add(QStringLiteral("HAVING"));
    q.SQL.Add(QStringLiteral(" NOT MAX(EndDate) IS NULL"));
    q.Open();
    // An older invoice ending on 10 May gives 9 May as the last covered day, so the next period
    // begins on 10 May.
    if (auto older = FirstDate(q, QStringLiteral("MaxEndDate"))) result = older->addDays(-1);
  }

  if (!result) {
    // Nothing invoiced yet: the first period begins on the day of the first charge.
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(QStringLiteral("SELECT MIN(BillingDate) AS MinDate FROM Billing b, Transactions t, Users u WHERE "
                             "b.TransactionNumber = t.TransactionNumber AND t.Username = u.Username AND "
                             "t.ProcessType = N'%1' HAVING NOT MIN(BillingDate) IS NULL")
                  .arg(processType));
    q.Open();
    // A first charge billed on 3 June gives 2 June, so the first period begins on 3 June.
    if (auto first = FirstDate(q, QStringLiteral("MinDate"))) result = first->addDays(-1);
  }
  q.Close();

  const QDate today = Clock::Today();
  QDate last = result.value_or(today);
  // A last day on or after today moves back one day: with today at 20 June, no history gives 19
  // June, and a last end of 25 June gives 24 June.
  if (!(last < today)) last = last.addDays(-1);
  return last;
}

TCurrentEntry BillingPeriod::GetPendingInvoices(const QDate& begin, const QDate& end) {
  const StatusScope status(session_, QStringLiteral("Gathering non-invoiced data..."));
  Query q(session_.Connection);
  if (GenerationSql::IsLending(session_)) {
    q.SQL.Add(QStringLiteral("SELECT"));
    // The query groups by library address, so each row is one address; the loop below counts the
    // rows, not the value of Pending.
    q.SQL.Add(QStringLiteral(" COUNT(DISTINCT t.LendingLibrary) AS Pending, SUM(b.Amount) AS BalanceDue "));
    q.SQL.Add(QStringLiteral("FROM"));
    q.SQL.Add(QStringLiteral(" Transactions t "));
    q.SQL.Add(QStringLiteral(" INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber) "));
    q.SQL.Add(
        QStringLiteral(" INNER JOIN LenderAddresses l ON (t.LendingLibrary = l.LenderString and "
                       "t.LenderAddressNumber = l.AddressNumber) "));
    q.SQL.Add(QStringLiteral("WHERE"));
    q.SQL.Add(QStringLiteral(" t.ProcessType = N'Lending'"));
    q.SQL.Add(QStringLiteral(" AND b.BillingDate >= %1").arg(Day(session_, begin)));
    q.SQL.Add(QStringLiteral(" AND b.BillingDate < %1").arg(Day(session_, end.addDays(1))));
    q.SQL.Add(QStringLiteral(" AND (NOT b.Processed = N'QSF')"));
    // EFTS libraries are left out only when EFTSActive is Yes, the same rule the generation run's
    // selection applies.
    if (GenerationSql::KeyIsYes(session_, QStringLiteral("EFTSActive")))
      q.SQL.Add(QStringLiteral(" AND ISNULL(l.EFTS, N'No') <> N'Yes'"));
    if (GenerationSql::KeyIsYes(session_, QStringLiteral("SharedServerSupport")))
      q.SQL.Add(QStringLiteral(" AND t.Username = N'%1'").arg(FixSingleQuotes(session_.SessionNVTGC)));
    q.SQL.Add(QStringLiteral("GROUP BY"));
    q.SQL.Add(QStringLiteral(" t.LendingLibrary, t.LenderAddressNumber"));
  } else {
    q.SQL.Add(QStringLiteral("SELECT"));
    q.SQL.Add(QStringLiteral(" SUM(b.Amount) AS BalanceDue "));
    q.SQL.Add(QStringLiteral("FROM"));
    q.SQL.Add(QStringLiteral(" Transactions t "));
    q.SQL.Add(QStringLiteral(" INNER JOIN Users u ON t.Username = u.Username "));
    q.SQL.Add(
        QStringLiteral(" INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber AND "
                       "t.InternalAcctNo = b.InternalNo) "));
    q.SQL.Add(QStringLiteral("WHERE"));
    q.SQL.Add(QStringLiteral(" t.ProcessType = N'%1'").arg(session_.CurrentProcessType.Word()));
    q.SQL.Add(QStringLiteral(" AND b.BillingDate >= %1").arg(Day(session_, begin)));
    q.SQL.Add(QStringLiteral(" AND b.BillingDate < %1").arg(Day(session_, end.addDays(1))));
    q.SQL.Add(QStringLiteral("GROUP BY"));
    // There is one group per user and account, so one invoice each.
    q.SQL.Add(QStringLiteral(" t.Username, b.InternalNo"));
  }
  q.Open();

  // One row per customer group, that is per invoice a run would write.
  TCurrentEntry entry;
  entry.BeginDate = begin;
  entry.EndDate = end;
  // Three groups billed 10.00, 5.50 and 2.00 give 3 pending invoices and a balance of 17.50.
  for (q.First(); !q.Eof(); q.Next()) {
    ++entry.InvoicesPending;
    entry.InvoicesPendingBalanceDue += q.FieldByName(QStringLiteral("BalanceDue")).AsMoney();
  }
  q.Close();
  return entry;
}

std::shared_ptr<TCurrentEntry> BillingPeriod::CurrentEntryFor(const QDate& begin, const QDate& end) {
  const QDate today = Clock::Today();
  // A period that begins today or later has no finished day yet. For a begin of 20 June and today
  // at 20 June, the entry runs from today to today with zero figures.
  if (today > begin) return std::make_shared<TCurrentEntry>(GetPendingInvoices(begin, end));
  auto nothingYet = std::make_shared<TCurrentEntry>();
  nothingYet->BeginDate = today;
  nothingYet->EndDate = today;
  return nothingYet;
}

PeriodDates BillingPeriod::FirstPeriod() { return FirstPeriodAfter(GetLastEndDate(), Clock::Today()); }

PeriodDates BillingPeriod::FirstPeriodAfter(const QDate& lastEndDate, const QDate& today) {
  QDate last = lastEndDate;
  // Everything up to yesterday is covered already; the period still shows a day, yesterday.
  const bool covered = last.addDays(1) == today;
  if (covered) last = last.addDays(-1);
  return {last.addDays(1), today.addDays(-1), covered};
}

std::shared_ptr<TCurrentEntry> BillingPeriod::FirstEntry() {
  const PeriodDates first = FirstPeriod();
  if (!first.NothingToInvoice) return CurrentEntryFor(first.Begin, first.End);
  // Yesterday's charges, if any, are on the last session's invoices: counting them as
  // pending would offer to invoice them a second time.
  auto entry = std::make_shared<TCurrentEntry>();
  entry->BeginDate = first.Begin;
  entry->EndDate = first.End;
  return entry;
}

QString BillingPeriod::EndDateRefusal(const QDate& begin, const QDate& newEnd, const QDate& today) {
  // The today check comes first: with today at 20 June, an end of 20 June is refused even when it
  // also lies before begin.
  if (newEnd >= today) return QStringLiteral("The end date must be before today's date.");
  if (begin > newEnd) return QStringLiteral("The end date must be the same as or after the begin date.");
  return {};
}
