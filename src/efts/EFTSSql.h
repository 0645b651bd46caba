#pragma once
#include <QDate>
#include <QString>
#include <optional>

class Session;
class SqlLines;

// The statements of the EFTS charges, shared by the EFTS file and the EFTS report. Both take
// the lending charges of the days BeginDate to EndDate that are not QSF charges, of libraries
// that settle through EFTS; when "SharedServerSupport" is exactly "Yes", only the logon
// site's requests.
namespace EFTSSql {

// A day as a Unicode literal in the connection's dialect.
QString Day(const Session& session, const QDate& date);

// One library address, its symbol and address number as the library statement read them.
struct Library {
  QString Symbol;
  QString AddressNumber;
};

// The libraries with such charges ("LendingLibrary", "LenderAddressNumber"), in symbol and
// address order.
void AddLibraries(SqlLines& sql, Session& session, const QDate& BeginDate, const QDate& EndDate);

// The charges with their requests and libraries (every column), in transaction-number order;
// only those of one library when given.
void AddCharges(SqlLines& sql, Session& session, const QDate& BeginDate, const QDate& EndDate,
                const std::optional<Library>& library = std::nullopt);

}  // namespace EFTSSql
