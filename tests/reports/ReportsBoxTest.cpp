// The report box as the Reports page shows it: the list, the Generate and Export buttons, the
// grid, and a report that reaches a PDF.
#include "ReportFixture.h"
#include "reports/widgets/DataGrid.h"
#include "reports/widgets/ReportPreview.h"
#include "reports/widgets/ReportsBox.h"
#include "support/PdfText.h"
#include "support/XlsReader.h"

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Fixture for the Reports page. It inserts one LocalInfo row, two Billing rows and three reports.
// The third report is tied to the Lending process type through its fourth argument, so the first
// test lists only two reports until the session switches to Lending.
class ReportsPage : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    db.Exec(QStringLiteral("INSERT INTO LocalInfo (NVTGC, LibraryName) VALUES (N'ILL', N'Hill Library')"));
    db.Exec(QStringLiteral("INSERT INTO Billing (TransactionNumber, Amount) VALUES (1, 12.5), (2, 7.25)"));
    AddReport(1, QStringLiteral("Charges"), QStringLiteral("SELECT TransactionNumber, Amount FROM Billing ORDER BY 1"));
    AddReport(2, QStringLiteral("Asks"),
              QStringLiteral("SELECT Amount FROM Billing WHERE TransactionNumber = <#Number>"));
    AddReport(3, QStringLiteral("Lending"), QStringLiteral("SELECT 1"), QStringLiteral("Lending"));
    // The box looks for report project files in the same folder as the fixture's runner, which is
    // the folder the PDF test writes its project into. LoadReportList then fills ListView.
    box.Runner().ReportsFolder = runner.ReportsFolder;
    box.LoadReportList();
  }
  // Row order is the list's own, not the order the reports were added: row 0 is "Asks" (report 2)
  // and row 1 is "Charges".
  void Select(int row) { box.ListView->setCurrentItem(box.ListView->topLevelItem(row)); }

  // The box shares the fixture's session and page. page.presented collects what Generate hands
  // over for display, and the PDF test reads it.
  ReportsBox box{session, page, ReportsBoxNames::ReportsPage()};
};

TEST_F(ReportsPage, GenerateRunsTheSelectedReportAndExportFollowsTheRows) {
  // With no report selected, neither Generate nor Export is enabled.
  ASSERT_EQ(box.ListView->topLevelItemCount(), 2);
  EXPECT_EQ(box.ListView->topLevelItem(0)->text(0), QStringLiteral("Asks"));
  EXPECT_EQ(box.ListView->topLevelItem(0)->text(1), QStringLiteral("2"));
  EXPECT_FALSE(box.GenerateButton->isEnabled());
  EXPECT_FALSE(box.ExportButton->isEnabled());

  Select(1);
  ASSERT_TRUE(box.GenerateButton->isEnabled());
  box.GenerateButton->click();
  EXPECT_EQ(box.Grid->Model()->rowCount(), 2);
  // The Amount of 12.5 displays the same as Money::FromUnits(125000), so one currency unit is
  // 10000 units of Money.
  EXPECT_EQ(box.Grid->Model()->DisplayText(0, 1), Money::FromUnits(125000).ToCurrency());
  EXPECT_TRUE(box.ExportButton->isEnabled());
  EXPECT_EQ(ui.MessageTexts().size(), 1);  // the missing project file

  // A report of no rows leaves Export disabled; switching the process type empties the grid.
  Select(0);
  // The scripted input answers the <#Number> prompt of "Asks". No Billing row has
  // TransactionNumber 9, so the grid gets no rows.
  ui.inputs = {QStringLiteral("9")};
  box.GenerateButton->click();
  EXPECT_EQ(box.Grid->Model()->rowCount(), 0);
  EXPECT_FALSE(box.ExportButton->isEnabled());
  Select(1);
  box.GenerateButton->click();
  // After the process type changes, reloading the list drops the selection and the grid's columns,
  // so both buttons go disabled again.
  session.CurrentProcessType = ProcessType::Lending();
  box.LoadReportList();
  EXPECT_EQ(box.Grid->Model()->columnCount(), 0);
  EXPECT_FALSE(box.ExportButton->isEnabled());
  EXPECT_FALSE(box.GenerateButton->isEnabled());
  ASSERT_EQ(box.ListView->topLevelItemCount(), 1);
}

TEST_F(ReportsPage, ExportWritesTheChosenFormatWithTheGridsArrangement) {
  Select(1);
  box.GenerateButton->click();
  // Only the visual order changes. Export must follow it, as the header row of the sheet checks.
  box.Grid->horizontalHeader()->moveSection(1, 0);  // Amount first

  struct Case {
    int filterIndex;
    const char* file;
  };
  // Each click takes the next scripted file name and filter index. Index 1 writes an Excel sheet,
  // 3 writes text, and 5 ("All Files") also writes text.
  for (const Case& c : {Case{1, "rows.xls"}, Case{5, "rows.any"}, Case{3, "rows.txt"}}) {
    ui.fileNames = {InHome(QString::fromLatin1(c.file))};
    ui.filterIndexes = {c.filterIndex};
    box.ExportButton->click();
  }
  const XlsRead sheet = ReadXls(InHome(QStringLiteral("rows.xls")));
  ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
  EXPECT_EQ(sheet.Texts(0), (QStringList{QStringLiteral("Amount"), QStringLiteral("TransactionNumber")}));
  // Row 1, column 0 is the first data row under the moved Amount column. It is stored as a number,
  // not as currency text.
  EXPECT_DOUBLE_EQ(sheet.Cell(1, 0).value.toDouble(), 12.5);
  // "All Files" writes text.
  QFile any(InHome(QStringLiteral("rows.any")));
  ASSERT_TRUE(any.open(QIODevice::ReadOnly));
  // Text export is tab-separated with CRLF line ends: a header, then one line per row in grid
  // order, with amounts written as plain numbers.
  EXPECT_EQ(any.readAll(), QByteArray("Amount\tTransactionNumber\r\n12.5\t1\r\n7.25\t2\r\n"));
  // Cancelling writes nothing.
  ui.fileNames = {};
  box.ExportButton->click();
}

TEST_F(ReportsPage, TheChosenReportOfAProjectReachesAPdf) {
  // The project file is named after the report and holds two entries. Only the entry whose second
  // field is "Charges" may be used. Its template fills LibraryName from LocalInfo, repeats a table
  // row per result row, and prints the Amount total.
  WriteBytes(box.Runner().ReportFile(QStringLiteral("Charges")),
             ReportProjectText(
                 {{QStringLiteral("Other"), QString(), QStringLiteral("<p>Wrong report</p>")},
                  {QStringLiteral("Charges"), QStringLiteral("Charges"),
                   QStringLiteral("<h1>{{LibraryName}}</h1><table>{{#rows}}<tr><td>{{TransactionNumber}}</td>"
                                  "<td>{{Amount}}</td></tr>{{/rows}}</table><p>Total {{rows_totals.Amount}}</p>")}}));
  Select(1);
  box.GenerateButton->click();
  // Generate hands exactly one report to the page.
  ASSERT_EQ(page.presented.size(), 1);
  const QString pdf = InHome(QStringLiteral("out/report.pdf"));
  QDir().mkpath(InHome(QStringLiteral("out")));
  PdfOutput(pdf).Present(page.presented[0]);

  // Joining pages with form feeds lets each check find its text on any page.
  const QString text = PdfPages(pdf).join(QLatin1Char('\f'));
  EXPECT_TRUE(text.contains(QStringLiteral("Hill Library"))) << text.toStdString();
  // The total is 12.5 + 7.25 = 19.75, which is Money::FromUnits(197500).
  EXPECT_TRUE(text.contains(Money::FromUnits(197500).ToCurrency())) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Wrong report")));
}

}  // namespace
