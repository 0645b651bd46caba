// Invoice printing: the rows of the print table and their order, the invoice header on
// payment rows, the column labels, the data file as another program reads it, the invoice
// documents, and the runs that fail.
#include "printing/PrintFixture.h"
#include "support/FullDisk.h"
#include "support/XlsReader.h"

#include "data/Error.h"

#include <QFile>

namespace {

// Each instantiation runs every test below for one process type and one billing mode.
struct Mode {
  ProcessType processType;
  const char* billingMode;
};

// The process type's key name and the mode are joined with no separator, giving every pair its own
// test name.
std::string ModeName(const testing::TestParamInfo<Mode>& info) {
  return info.param.processType.KeyName().toStdString() + info.param.billingMode;
}

// GetParam can already be used in the constructor, so PrintFixture is built for this run's process
// type and mode. The fixture supplies the printer, session, database, UI recorder and the Rows and
// Results helpers used below.
class InvoicePrinterTest : public testing::TestWithParam<Mode>, public PrintFixture {
 public:
  InvoicePrinterTest() : PrintFixture(GetParam().processType, QLatin1String(GetParam().billingMode)) {}

  // Lending rows use partner categories and the other process types use faculty ones, so the
  // expected rows follow the process type.
  bool Lending() const { return GetParam().processType.IsLending(); }
  QString ArticleCategory() const {
    return Lending() ? QStringLiteral("Partner article") : QStringLiteral("Faculty article");
  }
  QString LoanCategory() const { return Lending() ? QStringLiteral("Partner loan") : QStringLiteral("Faculty loan"); }
};

// Rows joins these columns with "|". "InvoiceNumber_1" is the second invoice number column,
// numbered the way PrintColumnNames numbers a repeated name.
const QStringList kRowColumns = {QStringLiteral("DetailType"),      QStringLiteral("InvoiceNumber"),
                                 QStringLiteral("InvoiceNumber_1"), QStringLiteral("TransactionNumber"),
                                 QStringLiteral("ItemAmount"),      QStringLiteral("PaymentNumber_1"),
                                 QStringLiteral("PaymentAmount"),   QStringLiteral("Note"),
                                 QStringLiteral("BillingCategory"), QStringLiteral("TotalAmount")};

TEST_P(InvoicePrinterTest, ASearchPrintsEachRunOfAnInvoiceOnceAndLeavesCancelledInvoicesOut) {
  // 500 twice in a row prints once; 503 is cancelled; 500 again after 502 prints again.
  QList<int> progress;
  // Six result rows go in. Adjacent duplicates of 500 collapse into one run, cancelled 503 is left
  // out, and 500 after 502 starts a new run.
  printer.PrintInvoices(Results({{500, QStringLiteral("Partial Payment")},
                                 {500, QStringLiteral("Partial Payment")},
                                 {501, QStringLiteral("Invoice Generated")},
                                 {503, QStringLiteral("Cancelled")},
                                 {502, QStringLiteral("Paid")},
                                 {500, QStringLiteral("Partial Payment")}}),
                        [&](int percent) { progress.append(percent); });

  const QString a = ArticleCategory();
  // Each invoice is a marker row with an empty DetailType, then its items, its payment, and a
  // total row with TransactionNumber 0 and the note "Calculated Total".
  const QStringList invoice500 = {
      QStringLiteral("|500|500|||||||"),
      QStringLiteral("Transaction|500|500|101|5|||Charge note 101|%1|20").arg(a),
      QStringLiteral("Transaction|500|500|102|7.5|||Charge note 102|%1|20").arg(LoanCategory()),
      // An added item has no request: no category of its own, so the patron's first one.
      QStringLiteral("Shipping|500|500||2.25||||%1|20").arg(a),
      // The payment carries the invoice's header, taken from its first request item.
      QStringLiteral("Payment|500|500|0||1|4||%1|20").arg(a),
      QStringLiteral("|500|500|0||||Calculated Total||"),
  };
  QStringList expected = invoice500;
  expected << QStringLiteral("|501|501|||||||")
           << QStringLiteral("Transaction|501|501|103|3|||Charge note 103|%1|20").arg(a)
           << QStringLiteral("|501|501|0||||Calculated Total||");
  // Without a request item the header is empty: the payment row has the payment alone.
  expected << QStringLiteral("|502|502|||||||") << QStringLiteral("Copy fee|502|502||1.5||||%1|20").arg(a)
           << QStringLiteral("Payment|502|502|0||1|1.5|||") << QStringLiteral("|502|502|0||||Calculated Total||");
  expected << invoice500;
  EXPECT_EQ(Rows(kRowColumns), expected);

  // Progress is counted over all six result rows, including the skipped ones, with truncated
  // percentages: 100*1/6 gives 16, then 33, 50, 66, 83 and 100. The two zeros that follow reset
  // the bar.
  EXPECT_EQ(progress, (QList<int>{16, 33, 50, 66, 83, 100, 0, 0}));
  EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Preparing data file..."), QStringLiteral("Saving data file..."),
                                      QStringLiteral("Opening document..."),
                                      QStringLiteral("Opening Word documents..."), QString(), QString()}));
  // The document list names one document, so exactly one document is opened, taken from the
  // documents folder.
  ASSERT_EQ(ui.calls.size(), 1);
  EXPECT_EQ(ui.calls[0].kind, QStringLiteral("OpenDocument"));
  EXPECT_EQ(ui.calls[0].text, QStringLiteral("/docs/invoice.odt"));
}

// Lending payments carry the lender's columns, and the other process types carry the patron's. The
// BalanceDue of 16 is the TotalAmount of 20 less the payment of 4.
TEST_P(InvoicePrinterTest, PaymentRowsCarryTheInvoiceHeaderOfItsProcessType) {
  printer.PrintSingleInvoice(QStringLiteral("500"));
  QStringList header = {QStringLiteral("InstitutionName"), QStringLiteral("BillingAddress1"),
                        QStringLiteral("BillingCity"),     QStringLiteral("BillingPhone"),
                        QStringLiteral("BeginDate"),       QStringLiteral("BalanceDue")};
  QString values =
      QStringLiteral("Hill University|1 Library Way|Hillsborough|555-0100|") + QStringLiteral("2026-11-01T00:00:00|16");
  if (Lending()) {
    header << QStringLiteral("LenderString") << QStringLiteral("LibraryName") << QStringLiteral("BAddress1")
           << QStringLiteral("Phone");
    values += QStringLiteral("|CUST500|Library CUST500|CUST500 billing office|555-CUST500");
  } else {
    header << QStringLiteral("FirstName") << QStringLiteral("LastName") << QStringLiteral("Username_1")
           << QStringLiteral("Status_1") << QStringLiteral("Organization") << QStringLiteral("Phone");
    values += QStringLiteral("|FirstCUST500|LastCUST500|CUST500|Faculty|Chemistry|555-CUST500");
  }
  const QStringList rows =
      Rows(QStringList{QStringLiteral("DetailType"), QStringLiteral("PaymentDate"), QStringLiteral("PaymentMethod"),
                       QStringLiteral("ReferenceNumber"), QStringLiteral("PaymentNotes")} +
           header);
  // The rows are the marker, two transactions, shipping, the payment and the total, which puts the
  // payment at index 4.
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(
      rows[4].toStdString(),
      (QStringLiteral("Payment|2026-12-01T14:30:00|Check|REF-500|Check \"#12\", O'Neil|") + values).toStdString());
}

TEST_P(InvoicePrinterTest, TheDataFileHasTheHeadingsAndRowsAsAnotherProgramReadsThem) {
  printer.PrintSingleInvoice(QStringLiteral("500"));
  // The workbook is read back with a separate reader, as another program would read it.
  const XlsRead book = ReadXls(printer.DataFileName());
  ASSERT_EQ(book.error, QString());
  // The data file is named after the process type, so each process type writes its own file.
  EXPECT_TRUE(printer.DataFileName().endsWith(QStringLiteral("/Invoices") + GetParam().processType.KeyName() + ".xls"));

  // The headings are the contract with the site's documents: golden per process type, the
  // same in both modes.
  const QString name = QStringLiteral("headings-%1.txt").arg(GetParam().processType.KeyName());
  const QString golden = QStringLiteral(TALLYVEX_FIXTURES_DIR "/printing/") + name;
  const QStringList expectedHeadings = QString::fromUtf8(ReadBytes(golden)).trimmed().split(QLatin1Char('\n'));
  // The sheet holds one heading row and the six rows of invoice 500.
  ASSERT_EQ(book.rows.size(), 7);
  // When the headings differ, the actual ones are written to the build folder for comparison
  // before the test fails.
  if (book.Texts(0) != expectedHeadings) {
    const QString actual = QStringLiteral(TALLYVEX_BINARY_DIR "/") + name;
    WriteBytes(actual, book.Texts(0).join(QLatin1Char('\n')).toUtf8() + '\n');
    FAIL() << "the headings differ from " << golden.toStdString() << "; they are in " << actual.toStdString();
  }
  EXPECT_EQ(printer.ColumnLabels().join(QLatin1Char(' ')).toStdString(),
            expectedHeadings.join(QLatin1Char(' ')).toStdString());

  // Columns are found by their ten-character labels; for example, PaymentAmount becomes
  // "PAYMENTAMO".
  const int amount = static_cast<int>(expectedHeadings.indexOf(QStringLiteral("PAYMENTAMO")));
  const int date = static_cast<int>(expectedHeadings.indexOf(QStringLiteral("PAYMENTDAT")));
  const int notes = static_cast<int>(expectedHeadings.indexOf(QStringLiteral("PAYMENTNOT")));
  const int invoice = static_cast<int>(expectedHeadings.indexOf(QStringLiteral("INVOICENUM")));
  const int note = static_cast<int>(expectedHeadings.indexOf(QStringLiteral("NOTE")));
  // Row 5 is the payment row, since row 0 holds the headings. Its amount is a number formatted
  // "0.00", and its date is a date cell rather than text.
  const XlsCellRead& paid = book.Cell(5, amount);
  EXPECT_EQ(paid.kind, XlsCellRead::Kind::Number);
  EXPECT_EQ(paid.value.toDouble(), 4.0);
  EXPECT_EQ(paid.format, QStringLiteral("0.00"));
  EXPECT_EQ(book.Cell(5, date).kind, XlsCellRead::Kind::Date);
  EXPECT_EQ(book.Cell(5, date).value.toString(), QStringLiteral("2026-12-01T14:30:00"));
  EXPECT_EQ(book.Cell(5, notes).value.toString(), QStringLiteral("Check \"#12\", O'Neil"));
  EXPECT_EQ(book.Cell(6, note).value.toString(), QStringLiteral("Calculated Total"));
  // The invoice number is stored as a number on every data row, including the marker row and the
  // total row.
  for (int row = 1; row < 7; ++row) {
    EXPECT_EQ(book.Cell(row, invoice).kind, XlsCellRead::Kind::Number) << row;
    EXPECT_EQ(book.Cell(row, invoice).value.toDouble(), 500.0) << row;
  }
  // The marker row's amount cell is empty rather than zero.
  EXPECT_EQ(book.Cell(1, amount).kind, XlsCellRead::Kind::Empty);
}

TEST_P(InvoicePrinterTest, ASingleInvoicePrintsEvenWhenCancelled) {
  // Printing a single invoice skips the status filter, so cancelled 503 still prints.
  printer.PrintSingleInvoice(QStringLiteral("503"));
  EXPECT_EQ(Rows({QStringLiteral("DetailType"), QStringLiteral("InvoiceNumber"), QStringLiteral("TransactionNumber"),
                  QStringLiteral("Note")}),
            (QStringList{QStringLiteral("|503||"), QStringLiteral("Transaction|503|104|Charge note 104"),
                         QStringLiteral("|503|0|Calculated Total")}));
  EXPECT_TRUE(QFile::exists(printer.DataFileName()));
}

INSTANTIATE_TEST_SUITE_P(EveryProcessTypeAndMode, InvoicePrinterTest,
                         testing::Values(Mode{ProcessType::Borrowing(), "LIVE"}, Mode{ProcessType::Borrowing(), "TEST"},
                                         Mode{ProcessType::DocDel(), "LIVE"}, Mode{ProcessType::DocDel(), "TEST"},
                                         Mode{ProcessType::Lending(), "LIVE"}, Mode{ProcessType::Lending(), "TEST"}),
                         ModeName);

class FailedPrintTest : public testing::Test, public PrintFixture {
 public:
  FailedPrintTest() : PrintFixture(ProcessType::Borrowing(), QStringLiteral("LIVE")) {}

  // A data file from an earlier run, which a failed run must leave as it was.
  void WriteEarlierFile() { WriteBytes(printer.DataFileName(), QByteArrayLiteral("earlier run")); }
  QByteArray DataFile() const { return ReadBytes(printer.DataFileName()); }
  // An earlier data file is written before the run. The run must throw an AppError containing the
  // message, then leave that file intact, open no document and end with the status line empty or
  // cleared.
  void ExpectFailure(const std::function<void()>& run, const QString& message) {
    WriteEarlierFile();
    try {
      run();
      ADD_FAILURE() << "no error, expected " << message.toStdString();
    } catch (const AppError& error) {
      EXPECT_TRUE(error.Message().contains(message)) << error.Message().toStdString();
    }
    EXPECT_EQ(DataFile(), QByteArrayLiteral("earlier run"));
    EXPECT_TRUE(ui.calls.isEmpty()) << "a document was opened";
    EXPECT_TRUE(statusTexts.isEmpty() || statusTexts.last().isEmpty()) << "the status line was not cleared";
  }
};

TEST_F(FailedPrintTest, AHeaderColumnTheItemsLackStopsTheRun) {
  // The invoice header still asks for InstitutionName after it is removed from the common fields,
  // and the run stops with an error naming it.
  session.FLocalInfoCommonFields.removeAll(QStringLiteral("InstitutionName"));
  ExpectFailure([&] { printer.PrintSingleInvoice(QStringLiteral("500")); },
                QStringLiteral("Field 'InstitutionName' not found"));
}

TEST_F(FailedPrintTest, AStatementTheDatabaseRefusesStopsTheRun) {
  // An unknown column makes the database refuse the statement, and the error passed on names that
  // column.
  session.FLocalInfoProcessSpecificFields.append(QStringLiteral("NoSuchColumn"));
  ExpectFailure(
      [&] {
        printer.PrintInvoices(Results({{500, QStringLiteral("Paid")}}), {});
      },
      QStringLiteral("NoSuchColumn"));
}

TEST_F(FailedPrintTest, ADataFileThatCannotBeWrittenStopsTheRunBeforeAnyDocument) {
  FullDisk disk;
  if (!disk.Available()) GTEST_SKIP() << "no way to make a disk full here";
  // The data path is pointed at the full-disk folder. The disk is filled inside the run, after
  // ExpectFailure has written the earlier file there.
  printer.FPrintDataPath = disk.Folder() + QLatin1Char('/');
  ExpectFailure(
      [&] {
        disk.Fill();
        printer.PrintSingleInvoice(QStringLiteral("500"));
      },
      QStringLiteral("Unable to write"));
}

TEST_F(FailedPrintTest, AnInvoiceNumberThatIsNoNumberIsRefusedBeforeAnyStatement) {
  // The invoice number is checked to be a number before any statement is built, so this text is
  // refused with its own message.
  ExpectFailure([&] { printer.PrintSingleInvoice(QStringLiteral("500 OR 1=1")); },
                QStringLiteral("'500 OR 1=1' is not a valid invoice number"));
}

class OpenWordDocsTest : public testing::Test, public PrintFixture {
 public:
  OpenWordDocsTest() : PrintFixture(ProcessType::DocDel(), QStringLiteral("LIVE")) {}
  // Only the OpenDocument calls are kept, in the order they were made.
  QStringList Opened() const {
    QStringList paths;
    for (const auto& call : ui.calls)
      if (call.kind == QLatin1String("OpenDocument")) paths << call.text;
    return paths;
  }
};

// The list is cut at every comma without trimming. A trailing comma opens the bare folder, a
// leading space stays in the name, and an empty list opens nothing.
TEST_F(OpenWordDocsTest, TheDocumentListIsCutAtCommasAndEachPieceOpenedAfterTheFolder) {
  const struct {
    QString list;
    QStringList opened;
  } cases[] = {
      {QStringLiteral("a.doc,b.doc"), {QStringLiteral("/docs/a.doc"), QStringLiteral("/docs/b.doc")}},
      {QStringLiteral("a.doc"), {QStringLiteral("/docs/a.doc")}},
      {QStringLiteral("a.doc,"), {QStringLiteral("/docs/a.doc"), QStringLiteral("/docs/")}},
      {QStringLiteral("a.doc, b.doc"), {QStringLiteral("/docs/a.doc"), QStringLiteral("/docs/ b.doc")}},
      {QString(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.toStdString());
    // A fresh session for each list: keys are cached for the run.
    Session fresh(db.Connection());
    fresh.CurrentProcessType = ProcessType::DocDel();
    InvoicePrinter docs(fresh);
    // The key is the name passed to OpenWordDocs followed by the process type's key name, as the
    // message in the next test shows.
    db.Exec(QStringLiteral("UPDATE Customization SET Value = N'%1' WHERE CustKey = N'BillingMonthlyInvoiceDocDel'")
                .arg(c.list));
    ui.calls.clear();
    docs.OpenWordDocs(QStringLiteral("BillingMonthlyInvoice"));
    EXPECT_EQ(Opened(), c.opened);
  }
}

TEST_F(OpenWordDocsTest, AMissingDocumentListIsReportedAndOpensNothing) {
  db.Exec(QStringLiteral("DELETE FROM Customization WHERE CustKey = N'BillingMonthlyInvoiceDocDel'"));
  // A missing key is reported through a UI message rather than an exception, and nothing is
  // opened.
  printer.OpenWordDocs(QStringLiteral("BillingMonthlyInvoice"));
  EXPECT_TRUE(Opened().isEmpty());
  EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Key value not found for BillingMonthlyInvoiceDocDel")});
}

// A renderer that lays out the documents ending in ".inv" and records what it was handed.
struct RecordingRenderer : InvoiceDocumentRenderer {
  // Only names ending in ".inv" are claimed. Every other document goes on to the desktop.
  bool Renders(const QString& document) const override { return document.endsWith(QLatin1String(".inv")); }
  void Render(const QString& document, const PrintTable& table) override {
    documents << document;
    // The numbers are cleared on each Render, so only the last table handed over is kept.
    invoiceNumbers.clear();
    for (int row = 0; row < table.RowCount(); ++row)
      invoiceNumbers << table.Value(row, QStringLiteral("InvoiceNumber")).toString();
  }
  QStringList documents;
  QStringList invoiceNumbers;
};

TEST_F(OpenWordDocsTest, ADocumentTheRendererKnowsGetsThePrintTableAndTheOthersGoToTheDesktop) {
  db.Exec(QStringLiteral(
      "UPDATE Customization SET Value = N'letter.odt,invoice.inv' WHERE CustKey = N'BillingMonthlyInvoiceDocDel'"));
  RecordingRenderer renderer;
  InvoicePrinter rendering(session, renderer);
  rendering.FPrintDataPath = printer.FPrintDataPath;
  // The single table built for both invoices is given to the renderer for "invoice.inv", while
  // "letter.odt" is opened on the desktop.
  rendering.PrintInvoices(Results({{501, QStringLiteral("Invoice Generated")}, {502, QStringLiteral("Paid")}}), {});

  EXPECT_EQ(renderer.documents, QStringList{QStringLiteral("/docs/invoice.inv")});
  // Marker, item and total row of 501; marker, added item, payment and total row of 502.
  EXPECT_EQ(renderer.invoiceNumbers, QString("501 501 501 502 502 502 502").split(QLatin1Char(' ')));
  EXPECT_EQ(Opened(), QStringList{QStringLiteral("/docs/letter.odt")});
}

TEST(PrintColumnLabelsTest, LabelsAreTenCharacterStemsNumberedOnEightWhenTaken) {
  // Worked example: "InvoiceNumber" is upper-cased and cut to ten characters, giving "INVOICENUM".
  // "InvoiceNumber_1" would also cut to "INVOICENUM", which is taken, so it becomes its
  // eight-character stem plus "_1". "InvoiceNumber_2" then finds "_1" taken and gets "_2", and
  // "_10" makes an eleven-character label. Short names like "NOTE_1" are only upper-cased.
  QStringList names = {
      QStringLiteral("InvoiceNumber"), QStringLiteral("InvoiceNumber_1"), QStringLiteral("InvoiceNumber_2"),
      QStringLiteral("PaymentNumber"), QStringLiteral("PaymentNumber_1"), QStringLiteral("Note"),
      QStringLiteral("Note_1"),        QStringLiteral("straße"),          QStringLiteral("NVTGC")};
  for (int n = 3; n <= 10; ++n) names << QStringLiteral("InvoiceNumber_%1").arg(n);
  QStringList expected = {QStringLiteral("INVOICENUM"), QStringLiteral("INVOICEN_1"), QStringLiteral("INVOICEN_2"),
                          QStringLiteral("PAYMENTNUM"), QStringLiteral("PAYMENTN_1"), QStringLiteral("NOTE"),
                          QStringLiteral("NOTE_1"),     QStringLiteral("STRAßE"),     QStringLiteral("NVTGC")};
  for (int n = 3; n <= 10; ++n) expected << QStringLiteral("INVOICEN_%1").arg(n);
  EXPECT_EQ(PrintColumnLabels(names), expected);
}

TEST(PrintColumnNamesTest, ANameMetAgainTakesTheFirstFreeNumber) {
  // Names are compared without regard to case. "invoicenumber" keeps its own case and takes "_1".
  // "InvoiceNumber_2" stays as given. The next "InvoiceNumber" skips the taken "_1" and "_2" and
  // gets "_3", and the second "Status" gets "_1".
  EXPECT_EQ(
      PrintColumnNames({QStringLiteral("InvoiceNumber"), QStringLiteral("Status"), QStringLiteral("invoicenumber"),
                        QStringLiteral("InvoiceNumber_2"), QStringLiteral("InvoiceNumber"), QStringLiteral("Status")}),
      (QStringList{QStringLiteral("InvoiceNumber"), QStringLiteral("Status"), QStringLiteral("invoicenumber_1"),
                   QStringLiteral("InvoiceNumber_2"), QStringLiteral("InvoiceNumber_3"), QStringLiteral("Status_1")}));
}

}  // namespace
