#pragma once
#include "printing/InvoiceDocumentRenderer.h"
#include "reports/ReportProject.h"
#include "session/ProcessType.h"

// The built-in invoice document: a report project of ours named in the invoice document list
// is filled from the print table and printed by the program itself, one invoice per page.
//
// The project's report named "Invoice" receives, besides the usual report values:
//   - "invoices": one row per invoice of the print run, in print order, holding the invoice's
//     header (the columns of its first item row: the invoice, the customer, the site) and
//     "PageBreak" ("auto" for the first invoice, "always" for every later one, for a CSS
//     page-break-before that starts each invoice on a page of its own);
//   - under each invoice its "items" (request and added items) and its "payments", each with
//     "_count" and "_totals" ({{items_totals.ItemAmount}}, {{payments_totals.PaymentAmount}}).
// An invoice printed twice in one run (its rows apart in the search results) is laid out twice.

// The report of an invoice project that the printer fills.
inline const QString kInvoiceReportName = QStringLiteral("Invoice");

// Puts the invoices of a print table into Project as the data sets above.
void SetInvoiceData(ReportProject& project, const PrintTable& table);

// The layout of a starter invoice project for a process type: the site's billing address,
// the customer (a patron, or a partner library's billing address for Lending), the period,
// the items, the payments and the totals.
ReportDefinition InvoiceDocumentReport(ProcessType processType);

// The file name of the starter invoice project of a process type: "BorrowingInvoice.rav".
QString InvoiceProjectFileName(ProcessType processType);

// Renders the report projects of ours that the invoice document list names; every other
// document stays with the desktop.
class InvoiceDocumentPrinter : public InvoiceDocumentRenderer {
 public:
  explicit InvoiceDocumentPrinter(ReportOutput& output) : output_(output) {}
  bool Renders(const QString& document) const override { return IsReportProjectFile(document); }
  void Render(const QString& document, const PrintTable& table) override;

 private:
  ReportOutput& output_;
};
