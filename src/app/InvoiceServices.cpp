/*
 * Forwards both invoice-printing calls unchanged to the InvoicePrinter that the services were
 * constructed with.
 */
#include "app/InvoiceServices.h"

#include "printing/InvoicePrinter.h"

void AppInvoiceServices::PrintSingleInvoice(const QString& invoiceNumber) {
  printer_.PrintSingleInvoice(invoiceNumber);
}

void AppInvoiceServices::PrintInvoices(const Dataset& results, const std::function<void(int)>& progress) {
  printer_.PrintInvoices(results, progress);
}
