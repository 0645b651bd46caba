#pragma once
#include <QString>
#include <QStringList>

// The site-information columns of LocalInfo that invoice printing selects, in the order it
// selects them.
namespace LocalInfo {

// The 28 columns every invoice print reads.
QStringList CommonFields();

// The 11 contact columns of a process type ("Borrowing", "Doc Del", "Lending", "EFTS");
// EFTS uses the lending contacts. Empty for any other word.
QStringList ProcessSpecificFields(const QString& processType);

}  // namespace LocalInfo
