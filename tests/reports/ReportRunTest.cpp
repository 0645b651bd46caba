/*
 * Tests ReportRunner::GenerateReport from start to finish on the fixture. It finds the catalogue
 * row by number, joins its statement pieces with blanks, asks for placeholders, refuses anything
 * but a single select, runs the query into the grid with a status text, then renders from the
 * project file named after the row's internal name and presents the result. Failure cases check
 * which step stops the run, which message box appears, and whether the grid and QGenReport keep
 * their rows.
 */
#include "data/Error.h"
#include "ReportFixture.h"

namespace {

// A bare \r separates the two sentences; the text is compared exactly.
const QString kNotAllowed = QStringLiteral(
    "Report not allowed.  Report queries must be select statements.\rCheck the BillingReports table to verify the "
    "query syntax.");

class ReportRun : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The site row ILL matches AddReport's default site, so reports can print its name and city.
    db.Exec(
        QStringLiteral("INSERT INTO LocalInfo (NVTGC, LibraryName, GeneralCity) VALUES (N'ILL', N'Hill & Dale "
                       "Library', N'Brookfield')"));
    // Three charges: 12.5 in January, 7.25 in February and 1 in March, which make 20.75.
    db.Exec(
        QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate) VALUES "
                       "(1, 1, 12.5, '2014-01-05'), (2, 1, 7.25, '2014-02-05'), (3, 1, 1, '2014-03-05')"));
  }
  QString BillingCount() { return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Billing")); }
};

TEST_F(ReportRun, RowsReachTheGridAndTheReportWithTheSitesInformation) {
  AddReport(5, QStringLiteral("Charges"),
            QStringLiteral("SELECT TransactionNumber, Amount FROM Billing WHERE BillingDate >= '<#Start,2014-01-01>' "
                           "AND BillingDate < '<#End>' ORDER BY TransactionNumber"));
  // The project also holds a report Other whose text must not be used.
  WriteProject(
      QStringLiteral("Charges"),
      {{QStringLiteral("Other"), QString(), QStringLiteral("not this one")},
       {QStringLiteral("Charges"), QStringLiteral("Charges of a period"),
        QStringLiteral(
            "<h1>{{LibraryName}}, {{GeneralCity}}</h1>{{#rows}}<p>{{TransactionNumber}}: {{Amount}}</p>{{/rows}}"
            "<p>Total {{rows_totals.Amount}} in {{rows_count}}</p>")}});
  // Cancelling Start keeps 2014-01-01 and End becomes 2014-03-01, so charges 1 and 2 are selected.
  ui.inputs = {std::nullopt, QStringLiteral("2014-03-01")};

  // The report is found by its number 5; the first argument makes no difference here.
  runner.GenerateReport(QStringLiteral("ignored"), QStringLiteral("5"));

  ASSERT_TRUE(page.showing);
  EXPECT_EQ(page.shown.RowCount(), 2);
  // Amount comes back typed as money, which is why the template prints it as currency.
  EXPECT_EQ(page.shown.kinds[1], FieldKind::Money);
  EXPECT_EQ(statusTexts.last(), QStringLiteral("2 rows returned."));
  ASSERT_EQ(page.presented.size(), 1);
  const RenderedReport& report = page.presented[0];
  EXPECT_EQ(report.title, QStringLiteral("Charges of a period"));
  // The ampersand in the library name is escaped for HTML.
  EXPECT_TRUE(report.html.contains(QStringLiteral("<h1>Hill &amp; Dale Library, Brookfield</h1>")))
      << report.html.toStdString();
  EXPECT_TRUE(report.html.contains(QStringLiteral("<p>1: %1</p>").arg(Money::FromUnits(125000).ToCurrency())));
  // 12.5 + 7.25 = 19.75 over 2 rows.
  EXPECT_TRUE(report.html.contains(QStringLiteral("Total %1 in 2").arg(Money::FromUnits(197500).ToCurrency())));
  EXPECT_TRUE(runner.QGenReport.Active());  // the rows stay for export
}

TEST_F(ReportRun, StatusTextsCountTheRows) {
  AddReport(1, QStringLiteral("One"), QStringLiteral("SELECT Amount FROM Billing WHERE TransactionNumber = 1"));
  AddReport(2, QStringLiteral("None"), QStringLiteral("SELECT Amount FROM Billing WHERE TransactionNumber = 9"));
  runner.GenerateReport({}, QStringLiteral("1"));
  // Exactly one row gets the singular with no full stop; zero rows and more than one row get
  // "rows" and a full stop.
  EXPECT_EQ(statusTexts.last(), QStringLiteral("1 row returned"));
  runner.GenerateReport({}, QStringLiteral("2"));
  EXPECT_EQ(statusTexts.last(), QStringLiteral("0 rows returned."));
  // Zero rows still reach the grid as an empty result.
  EXPECT_TRUE(page.showing);
  EXPECT_EQ(page.shown.RowCount(), 0);
}

TEST_F(ReportRun, AMissingProjectFileLeavesTheRowsInTheGrid) {
  AddReport(1, QStringLiteral("One"), QStringLiteral("SELECT Amount FROM Billing"));
  // No Charges project file exists yet, so the rows still reach the grid and a message box reports
  // the missing file.
  runner.GenerateReport({}, QStringLiteral("1"));
  EXPECT_EQ(page.shown.RowCount(), 3);
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  const ScriptedUi::Call box = ui.MessageBoxes()[0];
  EXPECT_EQ(box.text, QStringLiteral("Report file not found.\r\n%1").arg(runner.ReportFile(QStringLiteral("Charges"))));
  EXPECT_EQ(box.caption, QStringLiteral("Report Error"));
  EXPECT_EQ(box.owner, QStringLiteral("MainForm"));
  EXPECT_EQ(box.icon, MsgIcon::Error);
  EXPECT_TRUE(page.presented.isEmpty());

  // A project file of another engine: a message naming the report and the file; the rows stay.
  WriteBytes(runner.ReportFile(QStringLiteral("Charges")), QByteArray("RAV\x01 another engine's layout", 30));
  try {
    runner.GenerateReport({}, QStringLiteral("1"));
    FAIL() << "a foreign project must be refused";
  } catch (const AppError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("\"Charges\""))) << error.what();
    EXPECT_TRUE(error.Message().contains(runner.ReportFile(QStringLiteral("Charges")))) << error.what();
  }
  // The rows from the earlier run stay in the grid.
  EXPECT_EQ(page.shown.RowCount(), 3);
}

TEST_F(ReportRun, AnEmptyAnswerOrAnUnknownNumberChangesNothing) {
  AddReport(1, QStringLiteral("All"), QStringLiteral("SELECT Amount FROM Billing"));
  AddReport(2, QStringLiteral("Asks"),
            QStringLiteral("SELECT Amount FROM Billing WHERE TransactionNumber = <#Number>"));
  // Fills the grid with all three charges.
  runner.GenerateReport({}, QStringLiteral("1"));
  // The empty answer stops report 2 before any query, and unknown number 99 also leaves the grid
  // as it is.
  ui.inputs = {QStringLiteral("")};
  runner.GenerateReport({}, QStringLiteral("2"));
  runner.GenerateReport({}, QStringLiteral("99"));
  EXPECT_EQ(page.shown.RowCount(), 3);
  EXPECT_TRUE(runner.QGenReport.Active());
  // A number that is not a plain number raises an AppError instead of reaching the query.
  EXPECT_THROW(runner.GenerateReport({}, QStringLiteral("1 OR 1=1")), AppError);
}

TEST_F(ReportRun, OnlyASingleReadingSelectRunsAndTheDatabaseStaysUntouched) {
  // A leading blank, a WITH clause, a statement that is not a select, and a second statement after
  // a semicolon, even across a line break, are all refused.
  const char* const refused[] = {
      " select Amount FROM Billing",
      "WITH x AS (SELECT 1 AS a) SELECT a FROM x",
      "UPDATE Billing SET Amount = 0",
      "SELECT 1 AS a; DELETE FROM Billing",
      "SELECT 1 AS a;\r\nUPDATE Billing SET Amount = 0",
      "WITH x AS (SELECT 1 AS a) INSERT INTO Billing (TransactionNumber) SELECT a FROM x",
  };
  int number = 10;
  for (const char* statement : refused) {
    SCOPED_TRACE(statement);
    AddReport(++number, QStringLiteral("r"), QString::fromLatin1(statement));
    // Fills the grid first so the test sees the refusal clear it.
    page.ShowResult(db.Query(QStringLiteral("SELECT 1 AS x")));
    // Clears earlier calls so only this statement's messages are counted.
    ui.calls.clear();
    runner.GenerateReport({}, QString::number(number));
    ASSERT_EQ(ui.MessageTexts(), QStringList{kNotAllowed});
    EXPECT_EQ(ui.MessageBoxes()[0].icon, MsgIcon::Error);
    EXPECT_FALSE(page.showing);
    EXPECT_FALSE(runner.QGenReport.Active());
  }
  // Nothing was changed: three rows are left, still totalling 20.75.
  EXPECT_EQ(BillingCount(), QStringLiteral("3"));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT SUM(Amount) FROM Billing")), QStringLiteral("20.75"));
}

TEST_F(ReportRun, AFailingStatementLeavesTheGridEmptyAndReachesTheErrorHandler) {
  AddReport(1, QStringLiteral("Bad"), QStringLiteral("SELECT Nope FROM Billing"));
  page.ShowResult(db.Query(QStringLiteral("SELECT 1 AS x")));
  // The database error reaches the caller, and the grid has been cleared by then.
  EXPECT_THROW(runner.GenerateReport({}, QStringLiteral("1")), DatabaseError);
  EXPECT_FALSE(page.showing);
}

TEST_F(ReportRun, TheStatementIsTheFourPiecesJoinedWithBlanks) {
  // Piece 3 is NULL.
  db.Exec(QStringLiteral(
      "INSERT INTO ReportQueries (ReportNumber, ReportName, ReportCategory, ProcessType, NVTGC, ReportQuery1, "
      "ReportQuery2, ReportQuery3, ReportQuery4, InternalReportName) VALUES (1, N'Split', N'Billing', "
      "N'Borrowing', N'ILL', N'SELECT Amount', N'FROM Billing', NULL, N'ORDER BY Amount', N'Split')"));
  runner.GenerateReport({}, QStringLiteral("1"));
  // The pieces are joined with single blanks and NULL counts as an empty piece, which leaves two
  // blanks before ORDER BY.
  EXPECT_EQ(runner.QGenReport.SQL.Text(), QStringLiteral("SELECT Amount FROM Billing  ORDER BY Amount"));
  EXPECT_EQ(page.shown.RowCount(), 3);
}

}  // namespace
