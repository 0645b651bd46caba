#pragma once
#include "printing/InvoiceDocumentRenderer.h"
#include "printing/PrintTable.h"

#include <QString>
#include <QStringList>
#include <functional>

class Session;

// Prints invoices by mail merge: every line of the invoices of a print run goes into the print
// table (a marker row, the request items, the other items, the payments with the invoice's
// header, a closing row), the table is written as the data file "Invoices{ProcessType}.xls"
// in the print data folder, and the site's invoice documents, which merge that file, are
// opened. Always for the session's current process type and operating mode. A document the
// printer's document renderer knows (an invoice layout of ours) is laid out by the program
// itself from the print table rather than opened on the desktop.
//
// The main window creates one printer and hands it by reference to every window that prints:
//   printer.PrintInvoices(searchResults, [bar](int percent) { ... });  // the search window
//   printer.PrintInvoices(statement);                 // a generated session's invoices
//   printer.PrintSingleInvoice(invoiceNumber);        // the invoice details window
// A run that fails (a refused statement, a missing column, a data file that cannot be
// written) raises the error: the previous data file stays as it was and no document opens.
class InvoicePrinter {
 public:
  // Moves a progress bar to Percent (0 to 100) and lets it repaint.
  using Progress = std::function<void(int percent)>;

  explicit InvoicePrinter(Session& session) : session_(session) {}
  InvoicePrinter(Session& session, InvoiceDocumentRenderer& documents) : session_(session), documents_(&documents) {}
  InvoicePrinter(const InvoicePrinter&) = delete;
  InvoicePrinter& operator=(const InvoicePrinter&) = delete;

  // The folder of the data files, ending with a separator; set at start-up by
  // LoadPrintDataPath.
  QString FPrintDataPath;

  // Takes the folder from the site key "TallyvexPrintDataPath"; when that folder does not
  // exist, says so and falls back to the Varnel folder's "Print".
  void LoadPrintDataPath();

  // Prints every invoice of Results, which has the columns Invoice (the number) and Status,
  // the rows of one invoice next to each other: cancelled invoices are left out, and an
  // invoice whose rows are apart prints once per run of rows. Progress follows the rows.
  void PrintInvoices(const Dataset& results, const Progress& progress);
  // The same for the invoices that Statement lists, with the main window's progress bar.
  void PrintInvoices(const QString& statement);
  // Prints one invoice, whatever its status. Raises an error when InvoiceNumber is no number.
  void PrintSingleInvoice(const QString& invoiceNumber);

  // Opens the documents that the site key {Stem}{ProcessType} lists, separated by commas,
  // each name put after the key PrintDocumentsPath as it stands; the document renderer lays
  // out those it knows from the print table of the last run.
  void OpenWordDocs(const QString& stem);
  // The stem of the site key that lists the invoice documents of a print run.
  static inline const QString InvoiceDocumentsStem = QStringLiteral("BillingMonthlyInvoice");
  // The documents that the site key {Stem}{ProcessType} lists, as OpenWordDocs opens them.
  QStringList ListedDocuments(const QString& stem) const;

  // The data file of the current process type.
  QString DataFileName() const;
  // The print table of the last run, and the column labels its data file got.
  const PrintTable& PrintInvoicesMemData() const { return table_; }
  const QStringList& ColumnLabels() const { return labels_; }

 private:
  void CreateInvoicesTable();
  // Appends the rows of one invoice (its number as digits).
  void AppendInvoiceRows(const QString& invoice);
  void SetPrintColumnLabels();
  // Writes the data file and opens the documents.
  void FinishPrint();

  Session& session_;
  InvoiceDocumentRenderer* documents_ = nullptr;
  PrintTable table_;
  QStringList labels_;
};
