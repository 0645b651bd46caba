#pragma once
#include "data/Dataset.h"
#include "data/Money.h"

#include <QDate>
#include <QString>
#include <functional>

class Session;
class InvoiceLedger;
class Query;

// The invoice generation run: turns the charges of one billing period of the session's
// process type into invoices, one per customer (a patron account for Borrowing and Document
// Delivery, a partner-library address for Lending), all in one transaction.
class GenerationRun {
 public:
  GenerationRun(Session& session, InvoiceLedger& ledger) : session_(session), ledger_(ledger) {}

  // The lock that keeps two workstations from numbering invoices at the same time.
  static inline const QString NumberingLock = QStringLiteral("Tallyvex.InvoiceNumbering");

  // Generates the invoices of the charges billed from BeginDate to EndDate (both included).
  // True when the run was committed; false when it failed and was rolled back, after telling
  // the user why. Errors while the charges are selected, before anything is written, are
  // thrown; so is a ChangedMeanwhileError when another workstation has generated invoices
  // for a day of the period since this one showed it.
  bool GenerateInvoices(const QDate& BeginDate, const QDate& EndDate);

  // One more than the highest invoice number of the session table and of the two tables of
  // the earlier invoice format; at least 1.
  int GetNextInvoiceNumber();

  // The header of a new invoice: the session row the run writes once its items are in.
  struct InvoiceHeader {
    int InvoiceNumber = 0;
    QString CustomerName;
    QString CustomerSymbol;
    QString CustomerNumber;
    QString BeginDate;  // date literals of the connection's dialect, without quotes
    QString EndDate;
    Money TotalAmount;  // also the balance due of a new invoice
  };
  // Writes the invoice's session row for the logged-on site and the current process type.
  void AddInvoiceSession(const InvoiceHeader& header);
  // Writes an invoice's header, whose total is the sum of the items the run wrote, and its
  // status "Invoice Generated".
  void CloseInvoice(const InvoiceHeader& header);

  // The item's print description: the site's template for the process type with every
  // "<#Column>" replaced by that column of the request. A placeholder naming no column, or a
  // "<#" without its ">", is an error.
  QString GetItemPrintDetails(const QString& TransactionNumber);

  // The invoices of a period that are not cancelled, as the grid under the "Current" frame
  // shows them after a run.
  Dataset LoadGeneratedInvoices(const QDate& BeginDate, const QDate& EndDate);

 private:
  void BuildSelection(Query& q, const QDate& BeginDate, const QDate& EndDate);
  void RefuseCoveredPeriod(const QDate& BeginDate, const QDate& EndDate);
  void WriteInvoices(Query& selection, const QDate& BeginDate, const QDate& EndDate);
  QString PrintTemplate();
  // The print description from one request row (a Query on it, or a row of the period's
  // requests read by the run).
  static QString DescribeItem(const QString& templateText, const std::function<Field(const QString&)>& column);
  int HighestPlusOne(const QString& table);

  Session& session_;
  InvoiceLedger& ledger_;
};

// Replaces every "<#Name>" of the template with value(Name). Each placeholder is read from the
// template once, left to right; inserted values are not scanned again, so no value can make
// the scan endless. Throws when a "<#" has no closing ">".
QString FillPrintTemplate(const QString& templateText, const std::function<QString(const QString&)>& value);
