#pragma once
#include "data/Dataset.h"
#include "data/Money.h"
#include "session/ProcessType.h"

#include <QDate>
#include <QString>
#include <functional>

class InvoiceLedger;
class Session;

// What the invoice search looks for. Texts are used as they stand (Trim() gives the window's
// trimming); an empty text or an invalid date is no criterion.
struct SearchCriteria {
  QDate BeginDate;
  QDate EndDate;
  QString InvoiceNumber;
  QString TransactionNumber;
  QString ILLNumber;
  QString Citation;
  QString Name;
  QString Symbol;
  QString CheckRefNumber;
  bool OnlyUnpaid = false;
  bool IncludeCancelled = false;

  // Trims the blanks around every text but the citation, whose blanks are part of the pattern.
  void Trim();
  // True when nothing narrows the search; "Include Cancelled" is no criterion.
  bool IsEmpty() const;
};

// The statement that finds the invoices of a process type (Borrowing, Doc Del or Lending) in
// the session's operating mode. Typed texts go in as quoted patterns ("%" and "_" keep their
// pattern meaning); the invoice and transaction numbers must be whole numbers and ILL numbers
// digits, or an AppError says which criterion is wrong before anything runs. Dates go in as
// the database's literal for the day.
QString BuildSearchQuery(Session& session, const ProcessType& processType, const SearchCriteria& criteria);

// The summary line of a search: invoices counted once each (consecutive rows of one invoice
// count once), cancelled ones counted but neither totalled nor outstanding, outstanding ones
// those with a balance above zero.
struct ResultsSummary {
  int Invoices = 0;
  int Outstanding = 0;
  Money Total;
  Money AmountOutstanding;

  static ResultsSummary Of(const Dataset& results);
  // "3 invoices found totalling $12.00 (1 invoice outstanding with a remaining balance due of
  // $4.00)", money in the workstation's currency format.
  QString Text() const;
};

// The invoice numbers of the result rows ("Invoice"), in row order.
QStringList ResultInvoices(const Dataset& results);

// Adds one item to each invoice in turn, each in its own ledger transaction, and reports the
// progress after each (invoices done). The first failure stops the run: the invoices before it
// keep their item, and the error raised says how many received it.
void AddItemToInvoices(InvoiceLedger& ledger, const QStringList& invoices, const QString& detailType, Money amount,
                       const QString& note, const std::function<void(int done)>& progress);
