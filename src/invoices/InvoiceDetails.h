#pragma once
#include "data/Dataset.h"
#include "data/Money.h"
#include "session/ProcessType.h"

#include <QString>
#include <QStringList>

class Session;

// What the invoice details window shows of one invoice: the header (customer, dates, totals,
// status) and the three lists, read for the session's operating mode and a process type.
// The invoice number goes into the statements bare, so it is checked to be a whole number.

// The header fields, filled from the first row of the header query. An invoice that no
// request of the process type links to has no header row: the texts stay empty and the
// amounts zero.
struct InvoiceHeader {
  bool Found = false;
  QString Generated;
  QString BeginDate;
  QString EndDate;
  Money TotalAmount;
  Money TotalPayments;
  Money BalanceDue;
  QString Status;
  QString Symbol;  // the library's symbol, or the patron's user name
  QString Number;  // the library's address number, or the patron's account
  QString Name;
  QString Phone;
  QString Fax;
  QStringList ShippingAddress;
  QStringList BillingAddress;
  QString ArticleBillingCategory;
  QString LoanBillingCategory;
  QString Department;        // Borrowing and Doc Del only
  bool DoclineEfts = false;  // Lending only: the library's stored values
  bool OverrideQsf = false;
};

// The whole invoice as the details window shows it.
struct InvoiceView {
  InvoiceHeader Header;
  Dataset Tracking;
  Dataset Payments;
  Dataset Items;
  QStringList PaymentMethods;  // earlier payment methods over all invoices, sorted
  QStringList DetailTypes;     // item types already used over all invoices, sorted
};

// Reads everything; for a process type other than Borrowing, Doc Del and Lending no header is
// read (Header.Found false).
InvoiceView ReadInvoiceView(Session& session, const ProcessType& processType, const QString& InvNo);

// The lines of the header query of a process type; empty for a type that has none.
QStringList InvoiceHeaderQuery(const Session& session, const ProcessType& processType, const QString& InvNo);

// Adds the text, trimmed, as an address line unless it is empty or a lone ",".
void AddAddressLine(QStringList& lines, const QString& text);

// The item types offered by the item-detail dialog: those of the live items table (also in
// TEST mode), sorted.
QStringList ItemDetailTypeChoices(Session& session);

// An amount rounded to the nearest hundredth, halves away from zero (2.345 -> 2.35,
// -2.345 -> -2.35).
Money RoundToCents(Money amount);

// An item amount as a person typed it (the workstation's separators and currency symbol are
// allowed), rounded to cents; raises an AppError naming the text when it is no amount.
Money TypedItemAmount(const QString& text);

// True when the status word reads "Cancelled" in any letter case.
bool IsCancelledStatus(const QString& status);
