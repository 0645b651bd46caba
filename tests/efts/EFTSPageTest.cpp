/*
 * Exercises EFTSPage as shown on screen: the month it selects when EFTS is chosen or a calendar
 * day is clicked, and whether the generate buttons allow that month. It also covers the grid of
 * earlier EFTS sessions, the report list and the report button. SetUp builds the page on the
 * fixture's session and a RecordedOutput that keeps each presented report, makes the page the
 * owner window and shows it so simulated clicks reach its buttons. Tests fill the page through
 * ProcessTypeChosen or LoadEFTSSessions and then read its widgets, the database and the scripted
 * ui.
 */
#include "efts/widgets/EFTSPage.h"

#include "EFTSFixture.h"
#include "reports/widgets/DataGrid.h"

#include <QCalendarWidget>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class EFTSPageTest : public EFTSTest {
 public:
  void SetUp() override {
    // The base SetUp runs first, so locale, clock, ui and customizations are in place before the
    // page is built.
    EFTSTest::SetUp();
    page = std::make_unique<EFTSPage>(session, output);
    session.OwnerWindow = page.get();
    page->resize(900, 600);
    page->show();
  }
  void TearDown() override {
    // The page is destroyed before the base TearDown clears the ui and resets the clock and locale
    // it was built with.
    page.reset();
    EFTSTest::TearDown();
  }

  // An EFTS file as an earlier run recorded it.
  void AddSessionRow(const QDate& begin, const QDate& end, const QDateTime& generated, const QString& site = "ILL") {
    // Every row carries 2 sites, 5 records and 61.5, which the grid shows as 2 and $61.50.
    db.Exec(
        QStringLiteral("INSERT INTO EFTSSessions (NVTGC, BeginDate, EndDate, GeneratedDate, SiteCount, RecordsCount, "
                       "TotalAmount) VALUES (N'%1', '%2', '%3', '%4', 2, 5, 61.5)")
            .arg(site, begin.toString(Qt::ISODate), end.toString(Qt::ISODate),
                 generated.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
  }

  QString Cell(int row, int column) const {
    // Reads the display text the grid's model gives for a cell.
    return page->EFTSSessionsGrid->model()->index(row, column).data().toString();
  }
  int GridRows() const { return page->EFTSSessionsGrid->model()->rowCount(); }

  // Declared before page, so it outlives the page that presents reports to it.
  RecordedOutput output;
  std::unique_ptr<EFTSPage> page;
};

TEST_F(EFTSPageTest, ChoosingEFTSSelectsThePreviousMonth) {
  const struct {
    QDate today;
    const char* begin;
    const char* end;
  } cases[] = {{Day(3, 15), "2/1/26", "2/28/26"},
               {Day(3, 15, 2024), "2/1/24", "2/29/24"},
               {Day(1, 10), "12/1/25", "12/31/25"},
               {Day(3, 1), "2/1/26", "2/28/26"}};  // February ended yesterday
  // Covers a leap February, a January that goes back to the previous year's December, and the
  // first day of a month.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
    // Each case moves the clock, and ProcessTypeChosen picks the month again from the new date.
    Clock::SetFixed(QDateTime(c.today, QTime(9, 0)));
    page->ProcessTypeChosen();
    EXPECT_EQ(page->EFTSBeginDate->text(), QString::fromLatin1(c.begin));
    EXPECT_EQ(page->EFTSEndDate->text(), QString::fromLatin1(c.end));
    // The calendar shows the selected month, not the month of today.
    EXPECT_EQ(page->EFTSDate->monthShown(), FirstOfPreviousMonth(c.today).month());
    // A month that is already over can be written and reported.
    EXPECT_TRUE(page->GenerateEFTSButton->isEnabled());
    EXPECT_TRUE(page->GenerateEFTSReportButton->isEnabled());
  }
}

TEST_F(EFTSPageTest, ADayClickedSelectsItsWholeMonth) {
  page->ProcessTypeChosen();

  // A day of the current month: the month is not over, so no file can be written for it.
  page->EFTSDate->setSelectedDate(Day(3, 10));
  EXPECT_EQ(page->EFTSBeginDate->text(), QStringLiteral("3/1/26"));
  EXPECT_EQ(page->EFTSEndDate->text(), QStringLiteral("3/31/26"));
  EXPECT_FALSE(page->GenerateEFTSButton->isEnabled());
  EXPECT_FALSE(page->GenerateEFTSReportButton->isEnabled());
  // Every day of the selected month gets the same background, and a day outside it gets another.
  EXPECT_EQ(page->EFTSDate->dateTextFormat(Day(3, 31)).background(),
            page->EFTSDate->dateTextFormat(Day(3, 1)).background());
  EXPECT_NE(page->EFTSDate->dateTextFormat(Day(2, 28)).background(),
            page->EFTSDate->dateTextFormat(Day(3, 1)).background());

  // A day of an earlier month.
  page->EFTSDate->setSelectedDate(Day(1, 20));
  EXPECT_EQ(page->EFTSBeginDate->text(), QStringLiteral("1/1/26"));
  EXPECT_EQ(page->EFTSEndDate->text(), QStringLiteral("1/31/26"));
  EXPECT_TRUE(page->GenerateEFTSButton->isEnabled());
  EXPECT_TRUE(page->GenerateEFTSReportButton->isEnabled());
  // SelectedMonth returns the same range the date fields show.
  EXPECT_EQ(page->SelectedMonth().BeginDate, Day(1, 1));
}

TEST_F(EFTSPageTest, AFileRunPutsItsSessionFirstInTheGrid) {
  AddSessionRow(Day(12, 1, 2025), Day(12, 31, 2025), QDateTime(Day(1, 5), QTime(8, 0)));
  AddSessionRow(Day(1, 1), Day(1, 31), QDateTime(Day(2, 3), QTime(8, 0)));
  page->ProcessTypeChosen();
  ASSERT_EQ(GridRows(), 2);
  EXPECT_EQ(page->EFTSSessionsGrid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Total"));
  // The January file was generated later than the December one and comes first, so the grid sorts
  // newest first.
  EXPECT_EQ(Cell(0, 1), QStringLiteral("1/1/26"));
  EXPECT_EQ(Cell(0, 3), QStringLiteral("2"));
  EXPECT_EQ(Cell(0, 5), QStringLiteral("$61.50"));
  // The total column is centred.
  EXPECT_EQ(page->EFTSSessionsGrid->model()->index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::Alignment(Qt::AlignCenter));

  AddLibrary(QStringLiteral("NWMED"), 1);
  AddCharged(101, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("3"), Day(2, 3));
  ui.fileNames.push_back(InHome(QStringLiteral("ILLDEMO2603.txt")));
  // While the file is written the panel takes no other command.
  bool enabledDuringRun = true;
  // Records whether the page was enabled when the progress text appeared; the empty clearing text
  // is ignored.
  session.ShowStatus = [&](const QString& text) {
    if (!text.isEmpty()) enabledDuringRun = page->isEnabled();
  };
  // The button writes the month the page selected, February, to the queued file name.
  QTest::mouseClick(page->GenerateEFTSButton, Qt::LeftButton);
  EXPECT_FALSE(enabledDuringRun);
  EXPECT_TRUE(page->isEnabled());
  ASSERT_EQ(GridRows(), 3);
  // The new row is stamped with the fixed clock's time in the locale's short format.
  EXPECT_EQ(Cell(0, 0), QLocale().toString(QDateTime(Day(3, 15), QTime(9, 30)), QLocale::ShortFormat));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("2/1/26"));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("2/28/26"));
  EXPECT_EQ(Cell(0, 4), QStringLiteral("1"));
  EXPECT_EQ(Cell(0, 5), QStringLiteral("$3.00"));
}

TEST_F(EFTSPageTest, SharedServerListsOnlyTheSitesFiles) {
  AddSessionRow(Day(1, 1), Day(1, 31), QDateTime(Day(2, 3), QTime(8, 0)));
  // The same month written by site MED.
  AddSessionRow(Day(1, 1), Day(1, 31), QDateTime(Day(2, 4), QTime(8, 0)), QStringLiteral("MED"));
  page->LoadEFTSSessions();
  EXPECT_EQ(GridRows(), 2);
  session.SharedServer = true;
  page->LoadEFTSSessions();
  // With a shared server, only the rows of the session's site ILL remain.
  EXPECT_EQ(GridRows(), 1);
}

// The month's EFTS report goes to the print preview; the report box lists the site's EFTS
// reports.
TEST_F(EFTSPageTest, ReportsOfTheMonthAndOfTheCatalogue) {
  // Report 7 has process type EFTS and report 8 Lending, so only report 7 belongs in the EFTS
  // list.
  db.Exec(
      QStringLiteral("INSERT INTO ReportQueries (ReportNumber, ReportName, ReportCategory, ProcessType, NVTGC, "
                     "ReportQuery1, InternalReportName) VALUES (7, N'EFTS charges by library', N'Billing', N'EFTS', "
                     "N'ILL', N'SELECT 1 AS One', N'EFTSChargesByLibrary'), (8, N'Lending charges', N'Billing', "
                     "N'Lending', N'ILL', N'SELECT 1 AS One', N'LendingCharges')"));
  AddLibrary(QStringLiteral("NWMED"), 1);
  AddCharged(101, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("3"), Day(2, 3));
  page->ProcessTypeChosen();
  auto* list = page->findChild<QTreeWidget*>(QStringLiteral("EFTSReportsListView"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("EFTS charges by library"));
  // Looked up by object name as it stands.
  EXPECT_NE(page->findChild<QPushButton*>(QStringLiteral("ETFSExportDataButton")), nullptr);

  // Without the site's EFTS project the user hears so.
  QTest::mouseClick(page->GenerateEFTSReportButton, Qt::LeftButton);
  // No project file exists yet, so the report button only shows this message.
  EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("EFTS report file not found.")});

  page->Report().ReportsFolder = InHome(QStringLiteral("Reports"));
  // The template repeats its section for each detail row and prints ILLNumber.
  WriteBytes(page->Report().ReportFile(),
             ReportProjectText({{QStringLiteral("EFTS"), QStringLiteral("EFTS charges"),
                                 QStringLiteral("{{#RvQueryConnectionEFTSDetail}}{{ILLNumber}}"
                                                "{{/RvQueryConnectionEFTSDetail}}")}}));
  QTest::mouseClick(page->GenerateEFTSReportButton, Qt::LeftButton);
  ASSERT_EQ(output.presented.size(), 1);
  // ILL-101 in the HTML shows that February's charged request reached the report.
  EXPECT_TRUE(output.presented[0].html.contains(QStringLiteral("ILL-101")));
}

}  // namespace
