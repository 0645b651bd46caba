#pragma once
#include <QDate>
#include <QString>

class Session;
class SqlLines;

// The pieces that the statements of the EFTS file and of the EFTS report share.
namespace EFTSSql {

// A day as a Unicode literal in the connection's dialect.
QString Day(const Session& session, const QDate& date);

// The statements take only the logon site's requests when "SharedServerSupport" is exactly
// "Yes"; then this is the line that says so, else nothing.
bool BySite(Session& session);
QString SiteLine(const Session& session);

// "FROM" with the three tables, and "WHERE" joining the charges to their requests.
void AddTables(SqlLines& sql);

// The charges of the days BeginDate to EndDate that are not QSF charges, of libraries that
// settle through EFTS.
void AddMonthCharges(SqlLines& sql, const Session& session, const QDate& BeginDate, const QDate& EndDate);

}  // namespace EFTSSql
