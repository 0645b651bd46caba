/*
 * Builds the text of the two EFTS statements into a SqlLines. AddLibraries and AddCharges each
 * write a whole SELECT from the same three tables, with the same day range, the same QSF and EFTS
 * filters and the same site filter. AddTables ends by opening the WHERE with the
 * transaction-to-billing join, so every condition added after it must begin with AND.
 */
#include "efts/EFTSSql.h"

#include "data/Query.h"
#include "data/SqlText.h"
#include "session/Session.h"

namespace EFTSSql {

namespace {

// The site filter applies only when the key is exactly "Yes"; the comparison is case-sensitive, so
// "yes" or an empty key leaves the requests of every site in.
bool BySite(Session& session) { return session.InitKey(QStringLiteral("SharedServerSupport")) == QLatin1String("Yes"); }

void AddSite(SqlLines& sql, Session& session) {
  if (BySite(session)) sql.Add(QStringLiteral(" AND t.Username = N'%1'").arg(FixSingleQuotes(session.SessionNVTGC)));
}

void AddTables(SqlLines& sql) {
  sql.Add(QStringLiteral("FROM"));
  sql.Add(QStringLiteral(" Transactions t, "));
  sql.Add(QStringLiteral(" Billing b, "));
  sql.Add(QStringLiteral(" LenderAddresses l "));
  sql.Add(QStringLiteral("WHERE"));
  sql.Add(QStringLiteral(" t.TransactionNumber = b.TransactionNumber "));
}

void AddMonthCharges(SqlLines& sql, const Session& session, const QDate& BeginDate, const QDate& EndDate) {
  sql.Add(QStringLiteral(" AND b.BillingDate >= %1").arg(Day(session, BeginDate)));
  // The upper bound is the day after EndDate and is exclusive, so charges billed at any time on
  // EndDate still count: for 31 January the bound is 1 February.
  sql.Add(QStringLiteral(" AND b.BillingDate < %1").arg(Day(session, EndDate.addDays(1))));
  sql.Add(QStringLiteral(" AND (NOT b.Processed = N'QSF')"));
  sql.Add(QStringLiteral(" AND l.EFTS = N'Yes'"));
}

}  // namespace

// The N prefix makes the connection's quoted date a Unicode literal, matching the other N'...'
// literals of these statements.
QString Day(const Session& session, const QDate& date) {
  return QStringLiteral("N") + session.Connection.QuotedDate(date);
}

void AddLibraries(SqlLines& sql, Session& session, const QDate& BeginDate, const QDate& EndDate) {
  sql.Add(QStringLiteral("SELECT DISTINCT"));
  sql.Add(QStringLiteral(" t.LendingLibrary, t.LenderAddressNumber "));
  AddTables(sql);
  sql.Add(QStringLiteral(" AND t.LendingLibrary = l.LenderString "));
  sql.Add(QStringLiteral(" AND t.LenderAddressNumber = l.AddressNumber "));
  sql.Add(QStringLiteral(" AND t.ProcessType = N'Lending'"));
  AddMonthCharges(sql, session, BeginDate, EndDate);
  AddSite(sql, session);
  sql.Add(QStringLiteral("ORDER BY t.LendingLibrary, t.LenderAddressNumber "));
}

void AddCharges(SqlLines& sql, Session& session, const QDate& BeginDate, const QDate& EndDate,
                const std::optional<Library>& library) {
  sql.Add(QStringLiteral("SELECT * "));
  AddTables(sql);
  sql.Add(QStringLiteral(" AND t.ProcessType = N'Lending'"));
  AddSite(sql, session);
  sql.Add(QStringLiteral(" AND LendingLibrary = l.LenderString "));
  sql.Add(QStringLiteral(" AND t.LenderAddressNumber = l.AddressNumber "));
  // Without a library, the charges of every EFTS library in the range come back together, still in
  // transaction-number order.
  if (library) {
    sql.Add(QStringLiteral(" AND LendingLibrary = N'%1'").arg(FixSingleQuotes(library->Symbol)));
    sql.Add(QStringLiteral(" AND LenderAddressNumber = N'%1'").arg(FixSingleQuotes(library->AddressNumber)));
  }
  AddMonthCharges(sql, session, BeginDate, EndDate);
  sql.Add(QStringLiteral("ORDER BY t.TransactionNumber "));
}

}  // namespace EFTSSql
