#pragma once
#include "invoices/widgets/WindowServices.h"

class InvoicePrinter;

// The invoice windows' printing and grid layouts: printing through the main window's printer.
// Stored grid layouts are not part of this build yet, so grids keep the arrangement they are
// built with.
class AppInvoiceServices : public InvoiceWindowServices {
 public:
  explicit AppInvoiceServices(InvoicePrinter& printer) : printer_(printer) {}

  void PrintSingleInvoice(const QString& invoiceNumber) override;
  void PrintInvoices(const Dataset& results, const std::function<void(int percent)>& progress) override;
  void StoreGridLayout(const QString&, QTableView*) override {}
  void RestoreGridLayout(const QString&, QTableView*) override {}

 private:
  InvoicePrinter& printer_;
};
