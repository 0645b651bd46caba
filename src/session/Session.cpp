/*
 * Reads customization values by key, serving them from a per-session cache of "Key=value" lines
 * before querying the Customization table. On a shared server the query is also filtered by the
 * session's site.
 */
#include "session/Session.h"

#include "data/Query.h"
#include "data/SqlText.h"
#include "platform/Ui.h"

QString Session::InitKey(const QString& Key, bool DisplayError) {
  const QString prefix = Key + QLatin1Char('=');
  for (const QString& line : FCustomizationCache) {
    // The match ignores case, so "fee=" and "FEE=" hit the same cached line, and the first
    // matching line wins.
    if (line.startsWith(prefix, Qt::CaseInsensitive)) {
      const QString value = line.mid(prefix.size());
      FLog.Debug(QStringLiteral("Retreived CustKey from cache (%1): %2").arg(Key, value));
      return value;
    }
  }
  Query query(Connection);
  query.SQL.Add(QStringLiteral("SELECT * FROM Customization WHERE CustKey = N'%1'").arg(Key));
  if (SharedServer) query.SQL.Add(QStringLiteral(" AND NVTGC = N'%1'").arg(FixSingleQuotes(SessionNVTGC)));
  query.Open();
  // A missing key is not cached, so the next call for it queries the database again.
  if (query.Eof()) {
    FLog.Debug(QStringLiteral("CustKey not found: %1").arg(Key));
    if (!DisplayError) return KeyValueNotFound;
    CurrentUi().MessageBox(OwnerWindow, QStringLiteral("Key value not found for %1").arg(Key),
                           QStringLiteral("Key Not Found"), MsgIcon::Warning);
    // When the message is shown, the caller gets an empty string instead of KeyValueNotFound.
    return {};
  }
  const QString value = query.FieldByName(QStringLiteral("Value")).AsString();
  // e.g. the key "Fee" with the value "5" is cached as the line "Fee=5".
  FCustomizationCache.append(prefix + value);
  FLog.Debug(QStringLiteral("Retrieved CustKey from database (%1): %2").arg(Key, value));
  return value;
}
