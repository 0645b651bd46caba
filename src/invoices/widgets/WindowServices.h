#pragma once
#include "data/Dataset.h"

#include <QString>
#include <functional>

class QTableView;

// What the invoice windows call outside their own subsystem: invoice printing and the stored
// arrangement of their grids. The main window provides it and hands it to the windows by
// reference.
class InvoiceWindowServices {
 public:
  virtual ~InvoiceWindowServices() = default;

  virtual void PrintSingleInvoice(const QString& invoiceNumber) = 0;
  // Prints the invoices of search results (columns "Invoice" and "Status"); Progress takes
  // the percentage done.
  virtual void PrintInvoices(const Dataset& results, const std::function<void(int percent)>& progress) = 0;

  // The user's arrangement of a grid, kept under a view name.
  virtual void StoreGridLayout(const QString& viewName, QTableView* grid) = 0;
  virtual void RestoreGridLayout(const QString& viewName, QTableView* grid) = 0;
};
