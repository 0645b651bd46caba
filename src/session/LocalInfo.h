#pragma once
#include <QString>
#include <QStringList>

class ProcessType;

// The site-information columns of LocalInfo that invoice printing selects, in the order it
// selects them.
namespace LocalInfo {

// The 28 columns every invoice print reads.
QStringList CommonFields();

// The 11 contact columns of a process type; EFTS uses the lending contacts. Empty for none.
QStringList ProcessSpecificFields(ProcessType processType);

}  // namespace LocalInfo
