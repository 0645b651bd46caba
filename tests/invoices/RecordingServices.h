/*
 * Records each call on the invoice windows' printing and layout services in public lists instead
 * of acting on it, so tests can check which invoices were printed and which grid layouts were
 * stored or restored.
 */
#pragma once
#include "invoices/widgets/WindowServices.h"

// The invoice windows' printing and layouts, recorded.
class RecordingServices : public InvoiceWindowServices {
 public:
  QStringList printedInvoices;
  QList<QStringList> printedResults;
  QStringList stored;
  QStringList restored;

  void PrintSingleInvoice(const QString& invoiceNumber) override { printedInvoices << invoiceNumber; }
  // Each call appends one list of every row's Invoice value, in row order, then reports 100
  // through progress once.
  void PrintInvoices(const Dataset& results, const std::function<void(int)>& progress) override {
    QStringList invoices;
    const int column = results.ColumnIndex(QStringLiteral("Invoice"));
    for (const QVariantList& row : results.rows) invoices << row[column].toString();
    printedResults << invoices;
    progress(100);
  }
  void StoreGridLayout(const QString& viewName, QTableView*) override { stored << viewName; }
  void RestoreGridLayout(const QString& viewName, QTableView*) override { restored << viewName; }
};
