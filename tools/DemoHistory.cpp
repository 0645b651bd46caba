#include "tools/DemoHistory.h"

#include "data/DatabaseConnection.h"
#include "data/Error.h"
#include "data/Query.h"
#include "efts/EFTSFile.h"
#include "efts/EFTSSessions.h"
#include "generation/BillingPeriod.h"
#include "generation/GenerationRun.h"
#include "invoices/Ledger.h"
#include "platform/Clock.h"
#include "session/InvoiceStatus.h"
#include "session/Session.h"
#include "tools/ConsoleUi.h"

#include <QStringList>

namespace {

QDate FirstOfMonth(const QDate& day, int monthsBack) {
  return QDate(day.year(), day.month(), 1).addMonths(-monthsBack);
}

const ProcessType kInvoicing[] = {ProcessType::Borrowing(), ProcessType::DocDel(), ProcessType::Lending()};

// The invoice numbers of a process type's session that began on a day, in number order.
QStringList SessionInvoices(Session& session, ProcessType type, const QDate& begin) {
  Query q(session.Connection);
  q.SQL.Add(QStringLiteral("SELECT InvoiceNumber FROM %1").arg(session.Tables.InvoiceSessionsTable));
  q.SQL.Add(
      QStringLiteral(" WHERE ProcessType = N'%1' AND BeginDate >= %2 AND BeginDate < %3")
          .arg(type.Word(), session.Connection.QuotedDate(begin), session.Connection.QuotedDate(begin.addDays(1))));
  q.SQL.Add(QStringLiteral(" ORDER BY InvoiceNumber"));
  q.Open();
  QStringList invoices;
  for (q.First(); !q.Eof(); q.Next()) invoices.append(q.FieldByName(QStringLiteral("InvoiceNumber")).AsString());
  return invoices;
}

Money BalanceDue(Session& session, const QString& invoice) {
  Query q(session.Connection);
  q.SQL.Add(QStringLiteral("SELECT BalanceDue FROM %1 WHERE InvoiceNumber = %2")
                .arg(session.Tables.InvoiceSessionsTable, invoice));
  q.Open();
  return q.FieldByName(QStringLiteral("BalanceDue")).AsMoney();
}

// Generates one month for every invoicing process type, on the first of the month after it.
// Returns each process type's invoices of that month.
QList<QStringList> GenerateMonth(Session& session, InvoiceLedger& ledger, Clock::FixedScope& clock,
                                 const QDate& firstOfNextMonth) {
  clock.Set(QDateTime(firstOfNextMonth, QTime(8, 30)));
  GenerationRun run(session, ledger);
  BillingPeriod period(session);
  QList<QStringList> invoices;
  for (const ProcessType type : kInvoicing) {
    session.CurrentProcessType = type;
    const PeriodDates dates = period.FirstPeriod();
    if (!dates.NothingToInvoice && !run.GenerateInvoices(dates.Begin, dates.End))
      throw AppError(QStringLiteral("The demo's %1 invoices could not be generated").arg(type.DisplayName()));
    invoices.append(SessionInvoices(session, type, dates.Begin));
  }
  return invoices;
}

QString At(const QStringList& invoices, int index) {
  if (index >= invoices.size()) throw AppError(QStringLiteral("The demo history has fewer invoices than it needs"));
  return invoices[index];
}

// The first of the invoices that has something to pay.
QString FirstWithBalance(Session& session, const QStringList& invoices) {
  for (const QString& invoice : invoices)
    if (BalanceDue(session, invoice) > Money()) return invoice;
  throw AppError(QStringLiteral("The demo history has no invoice with a balance to pay"));
}

// Records the EFTS file of the month that begins on First as written now, with the month's
// EFTS charges as the file takes them; the file itself went to the clearing service.
void RecordEFTSFile(Session& session, const QDate& first) {
  const EFTSMonth month = EFTSMonth::Of(first);
  EFTSFile efts(session);
  const EFTSCharges charges = efts.GatherEFTSCharges(month.BeginDate, month.EndDate);
  efts.AddEFTSSession(session.SessionNVTGC, charges.SiteCount, charges.Total(),
                      static_cast<int>(charges.Records.size()), month.BeginDate, month.EndDate);
}

}  // namespace

void WriteDemoHistory(DatabaseConnection& database, const QDate& today) {
  QTextStream err(stderr);
  ConsoleUi console(err);
  const CurrentUiScope ui(console);
  Clock::FixedScope clock(Clock::Now());
  Session session(database);
  session.SessionUsername = QStringLiteral("demo");
  session.SetBillingMode(QStringLiteral("LIVE"));
  InvoiceLedger ledger(session);

  const QList<QStringList> older = GenerateMonth(session, ledger, clock, FirstOfMonth(today, 1));
  // The older month's EFTS file went out with its invoices; last month's is still to write.
  RecordEFTSFile(session, FirstOfMonth(today, 2));
  const QList<QStringList> newer = GenerateMonth(session, ledger, clock, FirstOfMonth(today, 0));
  const QStringList& borrowingOlder = older[0];
  const QStringList& docDelOlder = older[1];
  const QStringList& lendingOlder = older[2];
  const QStringList& borrowingNewer = newer[0];
  const QStringList& docDelNewer = newer[1];
  const QStringList& lendingNewer = newer[2];

  // A few days after the older month was invoiced: payments came in.
  clock.Set(QDateTime(FirstOfMonth(today, 1).addDays(9), QTime(11, 15)));
  const QString paid = At(borrowingOlder, 0);
  ledger.AddInvoicePayment(paid, BalanceDue(session, paid), QStringLiteral("Cheque"), QStringLiteral("1042"),
                           QStringLiteral("Paid in full by post"));
  const QString voided = At(borrowingOlder, 1);
  ledger.AddInvoicePayment(voided, Money::FromWhole(10), QStringLiteral("Cash"), QString(), QString());
  ledger.VoidInvoicePayment(voided, QStringLiteral("1"), Money::FromWhole(10),
                            QStringLiteral("Recorded against the wrong patron's invoice"));
  const QString docDelPaid = At(docDelOlder, 0);
  ledger.AddInvoicePayment(docDelPaid, BalanceDue(session, docDelPaid), QStringLiteral("Credit Card"),
                           QStringLiteral("AUTH 88213"), QString());
  const QString lendingPaid = At(lendingOlder, 0);
  ledger.AddInvoicePayment(lendingPaid, BalanceDue(session, lendingPaid), QStringLiteral("Transfer"),
                           QStringLiteral("REF-7731"), QString());

  // Early this month, on the newest invoices: the newest sessions are no longer untouched.
  clock.Set(QDateTime(FirstOfMonth(today, 0).addDays(std::min(2, today.day() - 1)), QTime(14, 40)));
  const QString partly = At(borrowingNewer, 0);
  // Typed text is kept exactly, quotes and all.
  ledger.AddInvoicePayment(partly, Money::FromWhole(5), QStringLiteral("Cash"), QString(),
                           QStringLiteral("Marked \"part paid\" by phone; the rest at the end of the month"));
  const QString overpaid = At(borrowingNewer, 1);
  ledger.AddInvoicePayment(overpaid, BalanceDue(session, overpaid) + Money::FromWhole(5), QStringLiteral("Cheque"),
                           QStringLiteral("1107"), QStringLiteral("Rounded up by the patron"));
  const QString amended = At(borrowingNewer, 2);
  ledger.AddInvoiceDetail(amended, QStringLiteral("Postage"), Money::FromUnits(45000),
                          QStringLiteral("Sent by courier"), QString());
  ledger.AddInvoiceDetail(amended, QStringLiteral("Credit"), -Money::FromWhole(2),
                          QStringLiteral("Goodwill credit for a late delivery"), QString());
  ledger.UpdateInvoiceTracking(At(docDelNewer, 0), InvoiceStatus::Cancelled, QString());
  const QString lendingPartly = FirstWithBalance(session, lendingNewer);
  ledger.AddInvoicePayment(lendingPartly, Money::FromWhole(20), QStringLiteral("Transfer"), QStringLiteral("REF-8012"),
                           QString());
}
