/*
 * Reads the mode's EFTS-session table: every row newest first, or the latest file whose days
 * overlap a period, both narrowed to the logged-on site on a shared server; two helpers give month
 * boundaries.
 */
#include "efts/EFTSSessions.h"

#include "data/Query.h"
#include "data/SqlText.h"
#include "session/Session.h"

namespace {
// The site filter of the EFTS-session rows: on a shared server only the logged-on site's.
void AddSiteFilter(Session& session, Query& q, const QString& keyword) {
  if (session.SharedServer)
    q.SQL.Add(QStringLiteral("%1 NVTGC = '%2'").arg(keyword, FixSingleQuotes(session.SessionNVTGC)));
}
}  // namespace

Dataset LoadEFTSSessions(Session& session) {
  Query q(session.Connection);
  q.SQL.Add(QStringLiteral("SELECT * FROM"));
  q.SQL.Add(session.Tables.EFTSSessionsTable);
  AddSiteFilter(session, q, QStringLiteral("WHERE"));
  q.SQL.Add(QStringLiteral("ORDER BY GeneratedDate DESC"));
  q.Open();
  return q.Data();
}

std::optional<QDateTime> LastEFTSFileFor(Session& session, const QDate& BeginDate, const QDate& EndDate) {
  Query q(session.Connection);
  q.SQL.Add(QStringLiteral("SELECT MAX(GeneratedDate) AS LastGenerated FROM"));
  q.SQL.Add(session.Tables.EFTSSessionsTable);
  // A row overlaps when it began before the day after EndDate and ended on or after BeginDate; MAX
  // over no rows gives NULL, and so nullopt.
  q.SQL.Add(QStringLiteral("WHERE BeginDate < %1").arg(session.Connection.QuotedDate(EndDate.addDays(1))));
  q.SQL.Add(QStringLiteral(" AND EndDate >= %1").arg(session.Connection.QuotedDate(BeginDate)));
  AddSiteFilter(session, q, QStringLiteral(" AND"));
  q.Open();
  const Field last = q.FieldByName(QStringLiteral("LastGenerated"));
  if (last.IsNull()) return std::nullopt;
  return last.AsDateTime();
}

QDate FirstOfPreviousMonth(const QDate& Date) { return QDate(Date.year(), Date.month(), 1).addMonths(-1); }

EFTSMonth EFTSMonth::Of(const QDate& Date) {
  const QDate first(Date.year(), Date.month(), 1);
  // Adding a month and taking a day back lands on the month's last day whatever its length, from
  // 28 to 31.
  return {first, first.addMonths(1).addDays(-1)};
}
