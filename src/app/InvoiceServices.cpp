#include "app/InvoiceServices.h"

#include "data/Error.h"

QString AppInvoiceServices::PrintingUnavailable() const {
  return QStringLiteral("Invoice printing is not available in this version of Tallyvex.");
}

void AppInvoiceServices::PrintSingleInvoice(const QString&) { throw AppError(PrintingUnavailable()); }

void AppInvoiceServices::PrintInvoices(const Dataset&, const std::function<void(int)>&) {
  throw AppError(PrintingUnavailable());
}
