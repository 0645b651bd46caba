#pragma once
#include "invoices/widgets/WindowServices.h"

// The invoice windows' printing and grid layouts as this build provides them. Neither
// invoice printing nor stored grid layouts are part of it yet: the print buttons say so and
// stay disabled, and grids keep the arrangement they are built with.
class AppInvoiceServices : public InvoiceWindowServices {
 public:
  QString PrintingUnavailable() const override;
  void PrintSingleInvoice(const QString& invoiceNumber) override;
  void PrintInvoices(const Dataset& results, const std::function<void(int percent)>& progress) override;
  void StoreGridLayout(const QString&, QTableView*) override {}
  void RestoreGridLayout(const QString&, QTableView*) override {}
};
