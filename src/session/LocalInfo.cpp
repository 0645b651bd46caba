/*
 * Lists LocalInfo column names for invoice printing: a fixed common set, and the contact set of
 * one process type. The contact names are built from the type's key name plus fixed suffixes.
 * Borrowing is the exception, and its list is spelled out to keep its own order.
 */
#include "session/LocalInfo.h"

#include "session/ProcessType.h"

namespace LocalInfo {

// The order here is the select order: 7 system and institution columns, 11 General contact columns
// and 10 Billing contact columns, which makes 28; General has a Country column and Billing does
// not.
QStringList CommonFields() {
  return {QStringLiteral("NVTGC"),
          QStringLiteral("SystemName"),
          QStringLiteral("SystemURL"),
          QStringLiteral("InstitutionName"),
          QStringLiteral("LibraryName"),
          QStringLiteral("QORVSymbol"),
          QStringLiteral("DoclineSymbol"),
          QStringLiteral("GeneralContactName"),
          QStringLiteral("GeneralPhone"),
          QStringLiteral("GeneralEMailAddress"),
          QStringLiteral("GeneralAddress1"),
          QStringLiteral("GeneralAddress2"),
          QStringLiteral("GeneralCity"),
          QStringLiteral("GeneralState"),
          QStringLiteral("GeneralZip"),
          QStringLiteral("GeneralCountry"),
          QStringLiteral("GeneralFax"),
          QStringLiteral("GeneralHours"),
          QStringLiteral("BillingContactName"),
          QStringLiteral("BillingPhone"),
          QStringLiteral("BillingEMailAddress"),
          QStringLiteral("BillingAddress1"),
          QStringLiteral("BillingAddress2"),
          QStringLiteral("BillingCity"),
          QStringLiteral("BillingState"),
          QStringLiteral("BillingZip"),
          QStringLiteral("BillingFax"),
          QStringLiteral("BillingHours")};
}

namespace {
// The contact columns in the order the lending and document-delivery lists use.
QStringList ContactFields(const QString& prefix) {
  QStringList fields;
  // There are eleven suffixes, so for the prefix "DocDel" the list runs "DocDelContactName",
  // "DocDelPhone" and so on up to "DocDelArielAddress".
  for (const char* suffix : {"ContactName", "Phone", "EMailAddress", "Address1", "Address2", "City", "State", "Zip",
                             "Fax", "Hours", "ArielAddress"})
    fields.append(prefix + QLatin1String(suffix));
  return fields;
}
}  // namespace

QStringList ProcessSpecificFields(ProcessType processType) {
  if (processType == ProcessType::Borrowing()) {
    // The borrowing list has always had City before Address2; printed documents rely on the
    // column order, so it stays.
    return {QStringLiteral("BorrowingContactName"),  QStringLiteral("BorrowingPhone"),
            QStringLiteral("BorrowingEMailAddress"), QStringLiteral("BorrowingAddress1"),
            QStringLiteral("BorrowingCity"),         QStringLiteral("BorrowingAddress2"),
            QStringLiteral("BorrowingState"),        QStringLiteral("BorrowingZip"),
            QStringLiteral("BorrowingFax"),          QStringLiteral("BorrowingHours"),
            QStringLiteral("BorrowingArielAddress")};
  }
  // EFTS has no contact columns of its own and reads the Lending ones, so both start with
  // "LendingContactName".
  if (processType.IsLending() || processType.IsEFTS()) return ContactFields(ProcessType::Lending().KeyName());
  if (processType == ProcessType::DocDel()) return ContactFields(processType.KeyName());
  // Of the shown kinds, only None reaches this line, and it gets an empty list.
  return {};
}

}  // namespace LocalInfo
