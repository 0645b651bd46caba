// The README's demo: the demo site as the administrator's tool creates it, logged on to as
// demo/demo, opens the main window on Borrowing without a single message.
#include "app/StartupHarness.h"
#include "efts/EFTSReport.h"
#include "efts/EFTSSessions.h"
#include "platform/Clock.h"
#include "printing/InvoicePrinter.h"
#include "reports/InvoiceDocument.h"
#include "reports/ReportProject.h"
#include "reports/widgets/ReportPreview.h"
#include "tools/Commands.h"

#include "generation/widgets/EntryFrame.h"
#include "invoices/InvoiceSearch.h"
#include "invoices/widgets/InvoiceDetail.h"
#include "invoices/widgets/SearchInvoices.h"
#include "reports/widgets/DataGrid.h"
#include "support/ModalDialog.h"
#include "data/Query.h"
#include "platform/Paths.h"
#include "support/PdfText.h"
#include "support/XlsReader.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>

namespace {

// Keeps the reports handed to it.
class RecordedOutput : public ReportOutput {
 public:
  // Collects every report handed to it, so the test can read the rendered HTML instead of showing
  // it.
  void Present(const RenderedReport& report) override { presented.append(report); }
  QList<RenderedReport> presented;
};

using DemoSiteTest = StartupHarness;

// The number of pages a print preview shows.
int PreviewPages(QPrintPreviewDialog* dialog) {
  // Returns 0 when the dialog holds no preview widget; that fails any page-count expectation
  // rather than crashing.
  const auto* preview = dialog->findChild<QPrintPreviewWidget*>();
  return preview ? preview->pageCount() : 0;
}

// Both streams write into one string, so a failing command's whole output appears in the failure
// message. EXPECT_EQ only records the failure, so callers that must stop wrap the call in
// ASSERT_EQ.
int Admin(const QStringList& arguments) {
  QString output;
  QTextStream out(&output);
  QTextStream err(&output);
  const int code = RunAdminCommand(arguments, out, err);
  EXPECT_EQ(code, 0) << output.toStdString();
  return code;
}

void StartDemo(StartupHarness& harness) {
  // Builds the demo database and the logon file that points at it, both before Start, and answers
  // the logon with demo/demo.
  const QString folder = TestHome() + QStringLiteral("/demo");
  QDir().mkpath(folder);
  ASSERT_EQ(Admin({QStringLiteral("init-db"), folder + QStringLiteral("/demo.db"), QStringLiteral("--demo")}), 0);
  ASSERT_EQ(Admin({QStringLiteral("write-logon"), folder + QStringLiteral("/Logon.dbc"),
                   QStringLiteral("--data-source"), QStringLiteral("sqlite:demo.db"), QStringLiteral("--catalog"),
                   QStringLiteral("Demo"), QStringLiteral("--force")}),
            0);
  harness.site.logonFile = folder + QStringLiteral("/Logon.dbc");
  harness.answer.username = QStringLiteral("demo");
  harness.answer.password = QStringLiteral("demo");
  harness.Start();
}

TEST_F(DemoSiteTest, DemoLogsOnAndSeesBorrowing) {
  StartDemo(*this);
  EXPECT_TRUE(logonShown);
  EXPECT_FALSE(logonStillOpen);
  EXPECT_FALSE(form->StartupStopped());
  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QStringLiteral("Borrowing"));
  EXPECT_EQ(Find<QLabel>("ProcessTypeLabel")->text(), QStringLiteral("Borrowing"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnel Tallyvex - Borrowing (demo)"));
}

TEST_F(DemoSiteTest, PrintingADemoSessionWritesItsInvoicesIntoTheDataFile) {
  StartDemo(*this);
  // "EntryDetail1" is the newest generated session. Printing needs its list entry, which holds the
  // query for that session's invoices.
  TEntryDetail* newest = Find<TEntryDetail>("EntryDetail1");
  ASSERT_TRUE(newest->ListEntry);
  // Cleared so that the OpenDocument check below sees only the calls made by this print.
  ui.calls.clear();
  // The demo's document is the built-in invoice document: it opens in the print preview, which
  // is read and closed here.
  int previewPages = -1;
  QString previewTitle;
  // The handler must be registered before the click that opens the modal preview. It records the
  // preview, then rejects the dialog so the click returns.
  WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
    previewPages = PreviewPages(dialog);
    previewTitle = dialog->windowTitle();
    dialog->reject();
  });
  newest->PrintButton->click();
  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QStringLiteral(" | ")).toStdString();

  // The session's invoices but the cancelled ones, and their payments.
  Query invoices(CurrentSession().Connection);
  // This reads the same query the session's list entry uses. The contains check keeps each invoice
  // once, in first-seen order, even when rows repeat an invoice.
  invoices.SQL.Add(newest->ListEntry->Query);
  invoices.Open();
  QStringList printed;
  for (; !invoices.Eof(); invoices.Next()) {
    const QString invoice = invoices.FieldByName(QStringLiteral("Invoice")).AsString();
    if (invoices.FieldByName(QStringLiteral("Status")).AsString() != QStringLiteral("Cancelled") &&
        !printed.contains(invoice))
      printed << invoice;
  }
  ASSERT_FALSE(printed.isEmpty());
  Query payments(CurrentSession().Connection);
  // The numbers go into the IN list unquoted and comma-joined, for example "IN (1001,1002)".
  payments.SQL.Add(QStringLiteral("SELECT COUNT(*) AS N FROM InvoicePayments WHERE InvoiceNumber IN (%1)")
                       .arg(printed.join(QLatin1Char(','))));
  payments.Open();

  // PrintDataPath ends with a separator, so the file name is appended directly.
  const QString dataFile = form->PrintDataPath() + QStringLiteral("InvoicesBorrowing.xls");
  EXPECT_TRUE(dataFile.startsWith(Paths::InVarnelRoot(QStringLiteral("Tallyvex/PrintData"))));
  const XlsRead book = ReadXls(dataFile);
  ASSERT_EQ(book.error, QString());
  // Row 0 holds the column headings. Data rows start at 1.
  const QStringList headings = book.Texts(0);
  const auto invoice = headings.indexOf(QStringLiteral("INVOICENUM"));
  const auto detailType = headings.indexOf(QStringLiteral("DETAILTYPE"));
  const auto note = headings.indexOf(QStringLiteral("NOTE"));
  QStringList closed;
  int paymentRows = 0;
  for (int row = 1; row < book.rows.size(); ++row) {
    // A "Calculated Total" note closes one invoice's block. The cell is read as a number and
    // written back as digits, so it compares with the invoice numbers as text.
    if (book.Cell(row, note).value.toString() == QStringLiteral("Calculated Total"))
      closed << QString::number(book.Cell(row, invoice).value.toInt());
    if (book.Cell(row, detailType).value.toString() == QStringLiteral("Payment")) ++paymentRows;
  }
  // Same invoices in the same order as the query, which also checks that no cancelled invoice was
  // written.
  EXPECT_EQ(closed, printed);
  EXPECT_EQ(paymentRows, payments.FieldByName(QStringLiteral("N")).AsInteger());

  // One page per invoice in the preview, nothing handed to the desktop, and the same document
  // as a PDF shows each invoice's total on its page.
  EXPECT_EQ(previewTitle, QStringLiteral("Borrowing Invoices"));
  // One preview page per printed invoice.
  EXPECT_EQ(previewPages, printed.size());
  for (const auto& call : ui.calls) EXPECT_NE(call.kind, QStringLiteral("OpenDocument")) << call.text.toStdString();
  const QString pdf = TestHome() + QStringLiteral("/invoices.pdf");
  PdfOutput output(pdf);
  // Renders the printer's in-memory table again, this time to a PDF. The document file comes from
  // the site's print-documents path.
  InvoiceDocumentPrinter(output).Render(
      CurrentSession().InitKey(QStringLiteral("PrintDocumentsPath")) + QStringLiteral("BorrowingInvoice.rav"),
      form->Printer().PrintInvoicesMemData());
  const QStringList pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), printed.size());
  for (int i = 0; i < printed.size(); ++i) {
    Query total(CurrentSession().Connection);
    // Each PDF page i must show invoice i and that invoice's TotalAmount, formatted with
    // ToCurrency.
    total.SQL.Add(QStringLiteral("SELECT TotalAmount FROM InvoiceSessions WHERE InvoiceNumber = %1").arg(printed[i]));
    total.Open();
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Invoice number %1").arg(printed[i]))) << pages[i].toStdString();
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Invoice total %1")
                                      .arg(total.FieldByName(QStringLiteral("TotalAmount")).AsMoney().ToCurrency())))
        << pages[i].toStdString();
  }
}

// Last month's EFTS file of the demo site: its EFTS libraries' charges with a credit, an
// article and loans, the zero charge's library counted as a site, the QSF charge left out.
TEST_F(DemoSiteTest, DemoWritesLastMonthsEftsFile) {
  StartDemo(*this);
  form->SelectProcessType(ProcessType::EFTS());
  const QString path = TestHome() + QStringLiteral("/efts.txt");
  // Queued as the answer to the save-file question, so the EFTS file is written to this path.
  ui.fileNames.push_back(path);
  ui.calls.clear();
  Find<QPushButton>("GenerateEFTSButton")->click();
  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QStringLiteral(" | ")).toStdString();

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is decoded as Latin-1 with CRLF line ends; blank lines are dropped.
  const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // 59 lines are 56 body lines plus three trailer lines. The trailer's NOLINES=56 counts the body,
  // and lines.mid(56) takes exactly the trailer.
  ASSERT_EQ(lines.size(), 59);
  EXPECT_EQ(lines.mid(56), QStringList({"TRANS=5", "TCHRG=65.80", "NOLINES=56"}));
  // filter keeps file order, and TRANS=5 matches the five request lines listed here.
  EXPECT_EQ(lines.filter(QStringLiteral("RQNO: ")),
            QStringList({"RQNO: 73003004", "RQNO: 73003015", "RQNO: 73003001", "RQNO: 73003002", "RQNO: 73003003CR"}))
      << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("YRTI: 2014 Atlas of Tropical Dermatology Second Edition")));
  // The accented characters are in Latin-1, so the name survives the fromLatin1 read unchanged.
  EXPECT_TRUE(lines.contains(QStringLiteral("PATR: Dr. Zoë Ångström(3015)")));

  // The new file comes first, above the one the demo's past recorded for the month before.
  const QAbstractItemModel* grid = Find<QTableView>("EFTSSessionsGrid")->model();
  // Row 0 is the new file. Its column 4 holds 5, matching TRANS=5; the older row from the demo's
  // history holds 1.
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->index(0, 3).data().toString(), QStringLiteral("3"));
  EXPECT_EQ(grid->index(0, 4).data().toString(), QStringLiteral("5"));
  EXPECT_EQ(grid->index(1, 4).data().toString(), QStringLiteral("1"));

  // The demo's EFTS report project lists the same month, the zero charge's library included.
  const QString reports = TestHome() + QStringLiteral("/demo/Reports");
  QDir().mkpath(reports);
  // The report projects must exist in the folder before the report runs, so the admin command
  // writes them first.
  ASSERT_EQ(Admin({QStringLiteral("write-report-projects"), TestHome() + QStringLiteral("/demo/demo.db"), reports}), 0);
  RecordedOutput output;
  EFTSReport report(CurrentSession(), output);
  report.ReportsFolder = reports;
  // The same previous-month range the panel used for the file.
  const EFTSMonth month = EFTSMonth::Of(FirstOfPreviousMonth(Clock::Today()));
  report.GenerateEFTSReport(month.BeginDate, month.EndDate);
  ASSERT_EQ(output.presented.size(), 1) << ui.MessageTexts().join(QStringLiteral(" | ")).toStdString();
  const QString html = output.presented[0].html;
  // The report counts six charges where the file has five transactions, yet both totals are 65.80.
  for (const char* text : {"BAYMED", "HARBOR", "NWMED", "73003015", "3 libraries, 6 charges, ", "65.80 in all"})
    EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text << "\n" << html.toStdString();
}

TEST_F(DemoSiteTest, ADemoInvoiceIsFoundPaidInFullAndPrinted) {
  StartDemo(*this);
  ui.calls.clear();
  QString invoice;
  QStringList statuses;
  QStringList printed;
  // Search Invoices, by last name; the first invoice that still owes money is paid in full
  // and printed in the details window, and the results then show it paid.
  WhenModal<TSearchInvoicesForm>([&](TSearchInvoicesForm* search) {
    search->Name->setText(QStringLiteral("Smith"));
    search->SearchButton->click();
    const Dataset& results = search->Results();
    int row = 0;
    for (; row < results.RowCount(); ++row)
      if (Field(results.kinds[5], results.rows[row][5], results.columns[5]).AsMoney() > Money()) break;
    // With no such row, the test records a failure and rejects the search so the outer modal call
    // returns.
    if (row == results.RowCount()) {
      ADD_FAILURE() << "no demo invoice of Smith owes money";
      search->reject();
      return;
    }
    // Registered before OpenSelectedInvoice below, because that call opens the details window
    // modally.
    WhenModal<TInvoiceDetailForm>([&](TInvoiceDetailForm* details) {
      invoice = details->InvNo;
      // Strips the currency sign and thousands separators so the full balance parses, for example
      // "$1,234.50" becomes "1234.50".
      details->PaymentAmount->setText(details->BalanceDue->text().remove(QLatin1Char('$')).remove(QLatin1Char(',')));
      details->AddPaymentButton->click();
      // The status right after the payment is recorded: the first of the two expected "Paid"
      // entries.
      statuses << details->CurrentStatus->text();
      // The demo's invoice document opens in the print preview: this invoice on one page.
      WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        EXPECT_EQ(PreviewPages(dialog), 1);
        dialog->reject();
      });
      details->PrintButton->click();
      // The print table can hold several lines for one invoice, hence removeDuplicates at the end.
      const PrintTable& table = form->Printer().PrintInvoicesMemData();
      for (int line = 0; line < table.RowCount(); ++line)
        printed << table.Value(line, QStringLiteral("InvoiceNumber")).toString();
      details->accept();
    });
    search->ResultsGrid->selectRow(row);
    search->OpenSelectedInvoice();
    // Read after the details window closes: the results row, refreshed after the payment, gives
    // the second "Paid".
    statuses << Field(results.kinds[6], results.rows[row][6], results.columns[6]).AsString();
    search->accept();
  });
  // The main window's Search button opens the search window, which runs the handlers above.
  Find<QPushButton>("SearchButton")->click();

  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_FALSE(invoice.isEmpty());
  EXPECT_EQ(statuses, QStringList({"Paid", "Paid"}));
  printed.removeDuplicates();
  EXPECT_EQ(printed, QStringList{invoice});
}

}  // namespace
