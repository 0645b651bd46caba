#pragma once
#include "data/Money.h"

#include <QString>

// The words an invoice's status takes. Only the ledger writes them; the sessions list and the
// windows read them. Compare and write statuses through these names only.
namespace InvoiceStatus {
inline const QString Generated = QStringLiteral("Invoice Generated");
inline const QString Modified = QStringLiteral("Invoice Modified");
inline const QString Paid = QStringLiteral("Paid");
inline const QString PartialPayment = QStringLiteral("Partial Payment");
inline const QString Overpaid = QStringLiteral("Overpaid");
inline const QString Cancelled = QStringLiteral("Cancelled");

// After a payment or a void: "Paid" at a zero balance, "Partial Payment" while something is
// still due, "Overpaid" below zero.
inline QString AfterPayment(Money balanceDue) {
  if (balanceDue.IsZero()) return Paid;
  return balanceDue > Money() ? PartialPayment : Overpaid;
}
}  // namespace InvoiceStatus

// The item types of an invoice: request items carry this type and their transaction number;
// every other type is an added item.
namespace InvoiceItemType {
inline const QString Transaction = QStringLiteral("Transaction");
}
