/*
 * Rearranges a flat print table into the related data sets an invoice report project expects.
 * SetInvoiceData reads the rows once, in order, and starts a new invoice at each marker row or
 * change of invoice number. It copies item and payment rows into two data sets, each row tagged
 * with its invoice's place in the run. It then builds one header row per invoice and relates items
 * and payments to the headers by that place. InvoiceDocumentReport assembles the starter layout
 * from template fragments whose sections open in one fragment and close in another.
 */
#include "reports/InvoiceDocument.h"

#include "printing/PrintTable.h"

namespace {

const QString kInvoices = QStringLiteral("invoices");
const QString kItems = QStringLiteral("items");
const QString kPayments = QStringLiteral("payments");
// Ties the items and payments to their invoice: the invoice's place in the run, as one
// invoice may be printed more than once.
const QString kSequence = QStringLiteral("InvoiceSequence");
const QString kPageBreak = QStringLiteral("PageBreak");

// What a row of the print table is: the print run writes for each invoice a marker row, its
// item rows, its payment rows and a closing "Calculated Total" row.
enum class PrintRow { Start, Item, Payment, Total };

// Checks are made in this order: DetailType "Payment" gives Payment, any other non-empty
// DetailType gives Item, then an empty DetailType with Note "Calculated Total" gives Total, and
// anything else counts as a marker.
PrintRow KindOf(const PrintTable& table, int row) {
  const QString type = table.Value(row, QStringLiteral("DetailType")).toString();
  if (type == QLatin1String("Payment")) return PrintRow::Payment;
  if (!type.isEmpty()) return PrintRow::Item;
  if (table.Value(row, QStringLiteral("Note")).toString() == QLatin1String("Calculated Total")) return PrintRow::Total;
  return PrintRow::Start;
}

// An empty data set with the print table's columns and the invoice's sequence number.
Dataset WithSequence(const Dataset& structure) {
  // Only the columns and kinds are copied, no rows; the sequence column goes last, so each row
  // added needs one more value at its end.
  Dataset data;
  data.columns = structure.columns;
  data.kinds = structure.kinds;
  data.columns << kSequence;
  data.kinds << FieldKind::Integer;
  return data;
}

struct Invoice {
  // The row where the invoice began in the print table.
  int startRow = -1;
  int headerRow = -1;  // the first item row, else the first payment row, else the marker row
};

}  // namespace

void SetInvoiceData(ReportProject& project, const PrintTable& table) {
  const Dataset& rows = table.Data();
  Dataset items = WithSequence(rows);
  Dataset payments = WithSequence(rows);
  QList<Invoice> invoices;
  QString current;  // the invoice number of the rows being read
  for (int row = 0; row < rows.RowCount(); ++row) {
    const PrintRow kind = KindOf(table, row);
    const QString number = table.Value(row, QStringLiteral("InvoiceNumber")).toString();
    // Rows for invoice numbers 10, 10, 11, 10 make three invoices with sequences 1, 2 and 3, since
    // the last row no longer follows the first two.
    if (kind == PrintRow::Start || invoices.isEmpty() || number != current) {
      invoices.append({row, row});
      current = number;
    }
    Invoice& invoice = invoices.last();
    // The new invoice was just appended, so the list's size is its 1-based place in the run.
    const qlonglong sequence = invoices.size();
    if (kind == PrintRow::Item || kind == PrintRow::Payment) {
      Dataset& target = kind == PrintRow::Item ? items : payments;
      target.rows.append(rows.rows[row] + QVariantList{sequence});
      const bool headerIsItem = KindOf(table, invoice.headerRow) == PrintRow::Item;
      // The header moves off the start row to the first item or payment; afterwards only an item
      // can replace a payment header. For rows marker, payment, item, item, it goes to the payment
      // row and then to the first item row.
      if (invoice.headerRow == invoice.startRow || (kind == PrintRow::Item && !headerIsItem)) invoice.headerRow = row;
    }
  }

  Dataset headers = WithSequence(rows);
  headers.columns << kPageBreak;
  headers.kinds << FieldKind::Text;
  // The sequence i + 1 matches the value stored on this invoice's items and payments, which the
  // relations below join on.
  for (int i = 0; i < invoices.size(); ++i)
    headers.rows.append(rows.rows[invoices[i].headerRow] +
                        QVariantList{qlonglong(i + 1), i == 0 ? QStringLiteral("auto") : QStringLiteral("always")});

  // The headers set also carries PageBreak after the sequence column.
  project.SetDataset(kInvoices, headers);
  project.SetDataset(kItems, items);
  project.SetDataset(kPayments, payments);
  project.Relate(kInvoices, kItems, {kSequence});
  project.Relate(kInvoices, kPayments, {kSequence});
}

void InvoiceDocumentPrinter::Render(const QString& document, const PrintTable& table) {
  ReportProject project;
  // The project is opened before its data sets are set, and closed after execution.
  project.SetProjectFile(document);
  project.Open();
  SetInvoiceData(project, table);
  project.ExecuteReport(kInvoiceReportName, output_);
  project.Close();
}

namespace {

// Opens html and body; kBody closes them, so the fragments must be joined as style, header,
// customer, then body.
const char kStyle[] =
    "<html>\n<head>\n<style>\n"
    "  body { font-family: sans-serif; font-size: 10pt; }\n"
    "  th { background-color: #dde4ee; text-align: left; }\n"
    "  td.number, th.number { text-align: right; }\n"
    "</style>\n</head>\n<body>\n";

// The site, the invoice's number and dates, and the customer.
const char kHeader[] =
    "{{#invoices}}\n"
    "<table width=\"100%\" style=\"page-break-before: {{PageBreak}}\">\n<tr>\n"
    "  <td valign=\"top\"><b style=\"font-size: 14pt\">{{InstitutionName}}</b><br/>\n"
    "      {{BillingAddress1}}<br/>{{#BillingAddress2}}{{BillingAddress2}}<br/>{{/BillingAddress2}}\n"
    "      {{BillingCity}} {{BillingState}} {{BillingZip}}<br/>\n"
    "      {{#BillingPhone}}Phone {{BillingPhone}}<br/>{{/BillingPhone}}"
    "{{#BillingEMailAddress}}{{BillingEMailAddress}}{{/BillingEMailAddress}}</td>\n"
    "  <td align=\"right\" valign=\"top\"><b style=\"font-size: 18pt\">INVOICE</b><br/>\n"
    "      Invoice number <b>{{InvoiceNumber}}</b><br/>Date {{DateGenerated}}<br/>\n"
    "      Period {{BeginDate}} to {{EndDate}}</td>\n"
    "</tr>\n</table>\n<br/>\n"
    "<p><b>Bill to</b><br/>\n";

// Ends the paragraph that kHeader opens with "Bill to".
const char kPatron[] =
    "{{FirstName}} {{LastName}}<br/>{{#Organization}}{{Organization}}<br/>{{/Organization}}"
    "{{#Department}}{{Department}}<br/>{{/Department}}\n"
    "{{#Address}}{{Address}}<br/>{{/Address}}{{#Address2}}{{Address2}}<br/>{{/Address2}}"
    "{{City}} {{State}} {{Zip}}</p>\n";

// For Lending the billed customer is the partner library, shown with its lender string.
const char kLibrary[] =
    "{{LibraryName}} ({{LenderString}})<br/>{{#BAddress1}}{{BAddress1}}<br/>{{/BAddress1}}"
    "{{#BAddress2}}{{BAddress2}}<br/>{{/BAddress2}}\n"
    "{{#BAddress3}}{{BAddress3}}<br/>{{/BAddress3}}{{#BAddress4}}{{BAddress4}}{{/BAddress4}}</p>\n";

// The items, the payments and the totals.
const char kBody[] =
    "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
    "<tr><th>Item</th><th>Request</th><th>Description</th><th class=\"number\">Amount</th></tr>\n"
    "{{#items}}\n"
    "<tr><td>{{DetailType}}</td><td>{{TransactionNumber}}</td><td>{{Citation}}</td>"
    "<td class=\"number\">{{ItemAmount}}</td></tr>\n"
    "{{/items}}\n"
    "</table>\n<br/>\n"
    "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
    "<tr><th>Payment date</th><th>Method</th><th>Reference</th><th>Notes</th>"
    "<th class=\"number\">Payment</th></tr>\n"
    "{{#payments}}\n"
    "<tr><td>{{PaymentDate}}</td><td>{{PaymentMethod}}</td><td>{{ReferenceNumber}}</td><td>{{PaymentNotes}}</td>"
    "<td class=\"number\">{{PaymentAmount}}</td></tr>\n"
    "{{/payments}}\n"
    "{{^payments}}<tr><td colspan=\"5\">No payments received.</td></tr>{{/payments}}\n"
    "</table>\n<br/>\n"
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\n"
    "<tr><td width=\"75%\"></td><td>Invoice total</td><td class=\"number\"><b>{{TotalAmount}}</b></td></tr>\n"
    "<tr><td></td><td>Payments</td><td class=\"number\">{{payments_totals.PaymentAmount}}</td></tr>\n"
    "<tr><td></td><td>Balance due</td><td class=\"number\"><b>{{BalanceDue}}</b></td></tr>\n"
    "</table>\n"
    "{{/invoices}}\n"
    "</body>\n</html>\n";

}  // namespace

ReportDefinition InvoiceDocumentReport(ProcessType processType) {
  // The "invoices" section opens in kHeader and closes at the end of kBody, so every fragment in
  // between repeats once per invoice.
  const QString html = QString::fromLatin1(kStyle) + QString::fromLatin1(kHeader) +
                       QString::fromLatin1(processType.IsLending() ? kLibrary : kPatron) + QString::fromLatin1(kBody);
  // The title is the process type's display name followed by " Invoices".
  return {kInvoiceReportName, processType.DisplayName() + QStringLiteral(" Invoices"), html, false};
}

QString InvoiceProjectFileName(ProcessType processType) {
  // The process type's key name followed by "Invoice.rav".
  return processType.KeyName() + QStringLiteral("Invoice.rav");
}
