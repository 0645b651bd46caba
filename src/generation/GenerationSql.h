#pragma once
#include "session/Session.h"

#include <QDate>
#include <QString>

// Small pieces that the statements of the billing period, the generation run and the sessions
// list share.
namespace GenerationSql {

// A day as a Unicode literal in the connection's dialect: N'2026-03-01' on SQLite,
// N'20260301' on SQL Server (read the same whatever the server's language).
inline QString Day(const Session& session, const QDate& date) {
  return QStringLiteral("N") + session.Connection.QuotedDate(date);
}

// The site keys that switch filters on compare exactly: only "Yes" switches them on.
inline bool KeyIsYes(Session& session, const QString& key) { return session.InitKey(key) == QLatin1String("Yes"); }

inline bool IsLending(const Session& session) { return session.CurrentProcessType.IsLending(); }

inline bool IsLiveMode(const Session& session) { return session.BillingMode == QLatin1String("LIVE"); }

}  // namespace GenerationSql
