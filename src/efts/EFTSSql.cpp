#include "efts/EFTSSql.h"

#include "data/Query.h"
#include "data/SqlText.h"
#include "session/Session.h"

namespace EFTSSql {

QString Day(const Session& session, const QDate& date) {
  return QStringLiteral("N") + session.Connection.QuotedDate(date);
}

bool BySite(Session& session) { return session.InitKey(QStringLiteral("SharedServerSupport")) == QLatin1String("Yes"); }

QString SiteLine(const Session& session) {
  return QStringLiteral(" AND t.Username = N'%1'").arg(DoubleApostrophes(session.SessionNVTGC, u"'"));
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
  sql.Add(QStringLiteral(" AND b.BillingDate < %1").arg(Day(session, EndDate.addDays(1))));
  sql.Add(QStringLiteral(" AND (NOT b.Processed = N'QSF')"));
  sql.Add(QStringLiteral(" AND l.EFTS = N'Yes'"));
}

}  // namespace EFTSSql
