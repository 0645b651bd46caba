/*
 * Tests the EFTS report run. With a project file present, the run renders the EFTS charges of a
 * date range into one presented page, grouped by lending library. With no project file, it shows
 * one error box and presents nothing. SetUp creates the reports folder under the test home before
 * each case. WriteProject writes a project whose template prints each master row's LendingLibrary
 * followed by the TransactionNumber of each of its detail rows.
 */
#include "efts/EFTSReport.h"

#include "EFTSFixture.h"
#include "reports/ReportProject.h"

#include <QDir>

namespace {

class EFTSReportTest : public EFTSTest {
 public:
  void SetUp() override {
    EFTSTest::SetUp();
    report.ReportsFolder = InHome(QStringLiteral("Reports"));
    // mkpath also creates any missing parent folders, so the project file written later has a
    // place to go.
    QDir().mkpath(report.ReportsFolder);
  }

  // An EFTS project whose report lists each library with its charges' request numbers.
  void WriteProject() {
    WriteBytes(
        report.ReportFile(),
        ReportProjectText({{QStringLiteral("EFTS"), QStringLiteral("EFTS charges"),
                            QStringLiteral("{{#RvQueryConnectionEFTSMaster}}[{{LendingLibrary}}:"
                                           "{{#RvQueryConnectionEFTSDetail}}{{TransactionNumber}} "
                                           "{{/RvQueryConnectionEFTSDetail}}]{{/RvQueryConnectionEFTSMaster}}")}}));
  }

  RecordedOutput output;
  // Members are initialised in declaration order, so output already exists when report is
  // constructed from it.
  EFTSReport report{session, output};
};

TEST_F(EFTSReportTest, ReportListsEachLibraryWithItsChargesOfTheMonth) {
  WriteProject();
  AddLibrary(QStringLiteral("NWMED"), 1);
  AddLibrary(QStringLiteral("HARBOR"), 1);
  AddLibrary(QStringLiteral("LAKECO"), 1, QStringLiteral("No"));
  AddCharged(101, QStringLiteral("NWMED"), 1, QStringLiteral("Article"), QStringLiteral("3"), Day(2, 3));
  AddCharged(102, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("0"), Day(2, 4));  // kept
  AddCharged(103, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("4"), Day(2, 5),
             QStringLiteral("QSF"));
  AddCharged(104, QStringLiteral("HARBOR"), 1, QStringLiteral("Loan"), QStringLiteral("5"), Day(2, 28));
  AddCharged(105, QStringLiteral("LAKECO"), 1, QStringLiteral("Loan"), QStringLiteral("6"), Day(2, 6));
  AddCharged(106, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("7"), Day(3, 1));

  // Of the six charges only 104, 101 and 102 appear, with HARBOR before NWMED. 103 (Processed
  // "QSF"), 105 (LAKECO) and 106 (1 March, after the 28 February end) are absent.
  report.GenerateEFTSReport(Day(2, 1), Day(2, 28));
  ASSERT_EQ(output.presented.size(), 1);
  EXPECT_TRUE(output.presented[0].html.contains(QStringLiteral("[HARBOR:104 ][NWMED:101 102 ]")))
      << output.presented[0].html.toStdString();
  EXPECT_TRUE(ui.MessageBoxes().isEmpty());
  // The queries stay open for the report's designer until the next run.
  EXPECT_EQ(report.RvQueryConnectionEFTSDetail.RecordCount(), 3);
}

// WriteProject is not called here, so the run finds no project file.
TEST_F(EFTSReportTest, MissingProjectIsReportedAndNothingIsShown) {
  report.GenerateEFTSReport(Day(2, 1), Day(2, 28));
  EXPECT_TRUE(output.presented.isEmpty());
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_EQ(ui.MessageBoxes()[0].text, QStringLiteral("EFTS report file not found."));
  EXPECT_EQ(ui.MessageBoxes()[0].caption, QStringLiteral("Report Error"));
  EXPECT_EQ(ui.MessageBoxes()[0].icon, MsgIcon::Error);
}

}  // namespace
