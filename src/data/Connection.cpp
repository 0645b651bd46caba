/*
 * Writes dates as statement text in each connection's SQL dialect.
 */
#include "data/Connection.h"

QString DateText(Dialect dialect, const QDate& date) {
  return date.toString(dialect == Dialect::SqlServer ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd"));
}
