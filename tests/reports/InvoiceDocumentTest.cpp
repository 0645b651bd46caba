// The built-in invoice document: a print run whose document list names a report project of
// ours comes out as a PDF with one invoice per page; a foreign file of the same ending still
// goes to the desktop.
#include "printing/PrintFixture.h"
#include "reports/InvoiceDocument.h"
#include "reports/widgets/ReportPreview.h"
#include "support/PdfText.h"

#include <QFileInfo>

namespace {

// What one PDF page must show for an invoice; the amounts are Money so their currency text is
// formatted the same way as the document's.
struct InvoicePage {
  int invoice;
  QString customer;
  Money total;
  Money paid;
};

// Runs once per process type, each paired with the second string given to PrintFixture.
class InvoiceDocumentTest : public testing::TestWithParam<std::pair<ProcessType, QString>>, public PrintFixture {
 public:
  InvoiceDocumentTest() : PrintFixture(GetParam().first, GetParam().second) {
    // The invoices' totals as the ledger keeps them: the sum of their items.
    db.Exec(QStringLiteral("UPDATE %1 SET TotalAmount = (SELECT SUM(ItemAmount) FROM %2 d WHERE d.InvoiceNumber = "
                           "%1.InvoiceNumber), BalanceDue = (SELECT SUM(ItemAmount) FROM %2 d WHERE d.InvoiceNumber = "
                           "%1.InvoiceNumber) - COALESCE((SELECT SUM(PaymentAmount) FROM %3 p WHERE p.InvoiceNumber = "
                           "%1.InvoiceNumber), 0)")
                .arg(session.Tables.InvoiceSessionsTable, session.Tables.InvoiceDetailsTable,
                     session.Tables.InvoicePaymentsTable));
    // Sets the documents folder to docs/ in the test home, where each test writes the project
    // file.
    db.Exec(QStringLiteral("UPDATE Customization SET Value = N'%1' WHERE CustKey = N'PrintDocumentsPath'")
                .arg(InHome(QStringLiteral("docs/"))));
    // Every customization key starting with BillingMonthlyInvoice names Invoice.rav, so the
    // document list sends the invoices to that project.
    db.Exec(
        QStringLiteral("UPDATE Customization SET Value = N'Invoice.rav' WHERE CustKey LIKE N'BillingMonthlyInvoice%'"));
    // The output folder must exist before the PDF can be written there.
    QDir().mkpath(InHome(QStringLiteral("out")));
    // The document printer uses the same print data path as the fixture's printer.
    documentPrinter.FPrintDataPath = printer.FPrintDataPath;
  }

  void PrintAll() {
    // Four invoices with their statuses; 503 is Cancelled and must not be printed.
    documentPrinter.PrintInvoices(Results({{500, QStringLiteral("Partial Payment")},
                                           {501, QStringLiteral("Invoice Generated")},
                                           {502, QStringLiteral("Paid")},
                                           {503, QStringLiteral("Cancelled")}}),
                                  {});
  }

  // Collects the paths the Ui was asked to open on the desktop; an empty list means the program
  // handled the document itself.
  QStringList Opened() const {
    QStringList paths;
    for (const auto& call : ui.calls)
      if (call.kind == QLatin1String("OpenDocument")) paths << call.text;
    return paths;
  }

  const QString project = InHome(QStringLiteral("docs/Invoice.rav"));
  const QString pdf = InHome(QStringLiteral("out/invoices.pdf"));
  // Members are built in declaration order, after the PrintFixture base, so each of these is built
  // from those above it: pdf, then output, then documents, then documentPrinter.
  PdfOutput output{pdf};
  InvoiceDocumentPrinter documents{output};
  InvoicePrinter documentPrinter{session, documents};
};

TEST_P(InvoiceDocumentTest, EveryPrintedInvoiceFillsAPageOfItsOwnWithItsTotals) {
  // Writes a valid project holding the built-in invoice report for this run's process type.
  WriteBytes(project, ReportProjectText({InvoiceDocumentReport(session.CurrentProcessType)}));
  PrintAll();

  const bool lending = session.CurrentProcessType.IsLending();
  const auto customer = [&](int invoice) {
    // The customer name differs by mode: a library name when lending, a first and last name
    // otherwise.
    return lending ? QStringLiteral("Library CUST%1").arg(invoice)
                   : QStringLiteral("FirstCUST%1 LastCUST%1").arg(invoice);
  };
  // Invoice 500 is partly paid, 501 has no payment, and 502 is paid in full.
  const InvoicePage expected[] = {
      {500, customer(500), Money::FromUnits(147500), Money::FromWhole(4)},
      {501, customer(501), Money::FromWhole(3), Money()},
      {502, customer(502), Money::FromUnits(15000), Money::FromUnits(15000)},
  };
  const QStringList pages = PdfPages(pdf);
  // If the page count is wrong, the message shows the text of every page.
  ASSERT_EQ(pages.size(), 3) << pages.join(QStringLiteral("\n----\n")).toStdString();
  for (int i = 0; i < 3; ++i) {
    const InvoicePage& page = expected[i];
    const QString& text = pages[i];
    // Attaches the page's text to any failure inside the loop.
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("Invoice number %1").arg(page.invoice)));
    EXPECT_TRUE(text.contains(page.customer));
    EXPECT_TRUE(text.contains(QStringLiteral("Hill University")));
    EXPECT_TRUE(text.contains(QStringLiteral("Invoice total %1").arg(page.total.ToCurrency())));
    EXPECT_TRUE(text.contains(QStringLiteral("Payments %1").arg(page.paid.ToCurrency())));
    // The balance is worked out here as total minus paid, which must agree with the BalanceDue set
    // in the constructor.
    EXPECT_TRUE(text.contains(QStringLiteral("Balance due %1").arg((page.total - page.paid).ToCurrency())));
  }
  // Items of their own invoice only, the cancelled invoice nowhere, no decoy from the other mode.
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Shipping")));
  // Invoice 501 has no Shipping item, so finding one on its page would mean items from another
  // invoice were printed there.
  EXPECT_FALSE(pages[1].contains(QStringLiteral("Shipping")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("No payments received.")));
  EXPECT_FALSE(pages.join(QString()).contains(QStringLiteral("503")));
  EXPECT_FALSE(pages.join(QString()).contains(Money::FromWhole(999).ToCurrency()));
  // A project this program understands is rendered in the program, so nothing is handed to the
  // desktop.
  EXPECT_TRUE(Opened().isEmpty());
}

TEST_P(InvoiceDocumentTest, AForeignProjectOfTheSameEndingGoesToTheDesktop) {
  // The file has the right name and ending, but it is XML with a root element of another kind.
  WriteBytes(project, QByteArray("<?xml version=\"1.0\"?><OtherReportEngine/>"));
  PrintAll();
  // No PDF is written; instead the project path is opened on the desktop exactly once.
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_EQ(Opened(), QStringList{project});
}

INSTANTIATE_TEST_SUITE_P(ProcessTypes, InvoiceDocumentTest,
                         testing::Values(std::pair{ProcessType::Borrowing(), QStringLiteral("LIVE")},
                                         std::pair{ProcessType::Lending(), QStringLiteral("TEST")}),
                         [](const auto& info) {
                           // Joins the process type's key name with LIVE or TEST, so each instance
                           // gets its own test name.
                           return (info.param.first.KeyName() + info.param.second).toStdString();
                         });

}  // namespace
