/*
 * Tests the run that turns a billing period's charges into invoices. Charges are grouped by
 * customer key and account, and the run numbers invoices after every earlier table, writes items,
 * tracking, headers and request links to the live or test-mode tables, and undoes all of it when
 * any statement fails. Further tests cover refusing a period another workstation generated first,
 * progress and status reporting, placeholder filling in print templates, and UpdateTransactions.
 * The fixture's ArrangeBorrowing data and the AllWrites snapshot are shared: comparing snapshots
 * from before and after a run shows whether it wrote anything.
 */
#include "generation/GenerationRun.h"
#include "requests/RequestWriters.h"

#include "GenerationFixture.h"
#include "data/Error.h"
#include "generation/BillingPeriod.h"
#include "generation/SessionsList.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

class GenerationRunTest : public GenerationTest {
 public:
  // Two patrons, one with two requests; a request of another process type; one outside the
  // period.
  void ArrangeBorrowing() {
    AddPatron(QStringLiteral("ann"), QStringLiteral("Archer"), QStringLiteral("Ann"));
    AddPatron(QStringLiteral("bob"), QStringLiteral("O'Brien"), QStringLiteral("Bob"));
    // Arguments run request, customer key, account, amount, and charge date, with an optional
    // process type. With the default 3/1–3/9 period, 101 to 103 fall inside, 104 falls a day
    // after, and 105 is Doc Del.
    AddPatronCharge(101, QStringLiteral("ann"), 1, QStringLiteral("12.5"), Day(3, 1));
    // A zero amount is still an item of ann's invoice, written as 0.
    AddPatronCharge(102, QStringLiteral("ann"), 1, QStringLiteral("0"), Day(3, 9));
    AddPatronCharge(103, QStringLiteral("bob"), 4, QStringLiteral("3.25"), Day(3, 5));
    AddPatronCharge(104, QStringLiteral("bob"), 4, QStringLiteral("99"), Day(3, 10));
    AddPatronCharge(105, QStringLiteral("ann"), 1, QStringLiteral("99"), Day(3, 5), QStringLiteral("Doc Del"));
  }

  // By default the period is 3/1 to 3/9, ending the day before the fixture's today.
  bool Generate(const QDate& begin = Day(3, 1), const QDate& end = Day(3, 9)) {
    return run.GenerateInvoices(begin, end);
  }

  QStringList TrackingOf(int invoice) {
    // Statuses come back in insertion order, from the tracking table the session currently names.
    return Rows(QStringLiteral("SELECT Status FROM %1 WHERE InvoiceNumber = %2 ORDER BY rowid")
                    .arg(session.Tables.InvoiceTrackingTable)
                    .arg(invoice));
  }

  // Everything a run may write, to show that a failed one left nothing.
  QString AllWrites() {
    QString text;
    for (const QString& table :
         {QStringLiteral("InvoiceSessions"), QStringLiteral("InvoiceDetails"), QStringLiteral("InvoiceTracking"),
          QStringLiteral("TestModeInvoiceSessions"), QStringLiteral("TestModeInvoiceDetails"),
          QStringLiteral("TestModeInvoiceTracking"), QStringLiteral("TestModeTransactions")})
      text += table + QLatin1Char(':') + QString::number(Count(table)) + QLatin1Char(' ');
    // Request links are compared as well, since a run writes them into the existing Transactions
    // rows rather than adding rows.
    text += Rows(QStringLiteral("SELECT TransactionNumber, InvoiceNumber FROM Transactions ORDER BY 1"))
                .join(QLatin1Char(','));
    return text;
  }

  GenerationRun run{session, ledger};
};

TEST_F(GenerationRunTest, WritesItemsTrackingLinksAndHeadersOfEachInvoice) {
  ArrangeBorrowing();
  // Ann's two charges make invoice 1 and bob's charge makes invoice 2, with patrons taken in
  // customer-key order.
  ASSERT_TRUE(Generate());

  EXPECT_EQ(Rows("SELECT InvoiceNumber, DetailType, DetailNumber, ItemAmount, Citation, ILLNumber FROM InvoiceDetails "
                 "ORDER BY InvoiceNumber, DetailNumber"),
            QStringList({"1|Transaction|101|12.5|Title 101 (ILL-101)|ILL-101",
                         "1|Transaction|102|0|Title 102 (ILL-102)|ILL-102",
                         "2|Transaction|103|3.25|Title 103 (ILL-103)|ILL-103"}));
  // Each item adds one tracking row as it is written, and the header's "Invoice Generated" row
  // comes last.
  EXPECT_EQ(TrackingOf(1), QStringList({"Transaction (101) for $12.50 added", "Transaction (102) for $0.00 added",
                                        "Invoice Generated"}));
  EXPECT_EQ(TrackingOf(2), QStringList({"Transaction (103) for $3.25 added", "Invoice Generated"}));
  // Only requests 101 to 103 are linked. 104 lies outside the period and 105 is of another process
  // type.
  EXPECT_EQ(Rows("SELECT TransactionNumber, InvoiceNumber FROM Transactions ORDER BY 1"),
            QStringList({"101|1", "102|1", "103|2", "104|", "105|"}));
  EXPECT_EQ(Rows("SELECT InvoiceNumber, NVTGC, ProcessType, InvoiceType, CustomerName, CustomerSymbol, CustomerNumber, "
                 "BeginDate, EndDate, TotalAmount, BalanceDue, Status FROM InvoiceSessions ORDER BY 1"),
            QStringList({"1|ILL|Borrowing|Varnel|Archer, Ann|ann|1|3/1/26|3/9/26|12.5|12.5|Invoice Generated",
                         "2|ILL|Borrowing|Varnel|O'Brien, Bob|bob|4|3/1/26|3/9/26|3.25|3.25|Invoice Generated"}));
  // Both headers carry the run's own day, the fixture's today, as generated and status date.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM InvoiceSessions WHERE DateGenerated LIKE '2026-03-10%' AND "
                      "StatusDate LIKE '2026-03-10%'"),
            "2");
  EXPECT_EQ(Count("TestModeTransactions"), 0);
  EXPECT_FALSE(session.IsGeneratingInvoices);
  EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(GenerationRunTest, TestModeLinksThroughTheTestTableAndLeavesRequestsAlone) {
  // TEST mode is set before the charges are added.
  session.SetBillingMode(QStringLiteral("TEST"));
  ArrangeBorrowing();
  ASSERT_TRUE(Generate());

  EXPECT_EQ(Rows("SELECT TransactionNumber, InvoiceNumber FROM TestModeTransactions ORDER BY 1"),
            QStringList({"101|1", "102|1", "103|2"}));
  // No live request is linked, and the live invoice tables stay empty.
  EXPECT_EQ(Count("Transactions", "InvoiceNumber IS NOT NULL"), 0);
  EXPECT_EQ(Rows("SELECT InvoiceNumber, TotalAmount, Status FROM TestModeInvoiceSessions ORDER BY 1"),
            QStringList({"1|12.5|Invoice Generated", "2|3.25|Invoice Generated"}));
  EXPECT_EQ(Count("TestModeInvoiceDetails"), 3);
  EXPECT_EQ(Count("InvoiceSessions") + Count("InvoiceDetails") + Count("InvoiceTracking"), 0);
}

TEST_F(GenerationRunTest, NumbersAfterTheHighestOfTheSessionAndOlderTables) {
  struct Case {
    const char* name;
    QString arrange;
    int next;
  };
  const QList<Case> cases = {
      {"empty database", "", 1},
      {"sessions 1 to 7, older lending invoice 12",
       "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 7) "
       "INSERT INTO InvoiceSessions (InvoiceNumber) SELECT x FROM n; "
       "INSERT INTO LendingInvoices (InvoiceNumber) VALUES (12)",
       13},
      {"older borrowing invoice highest",
       "INSERT INTO InvoiceSessions (InvoiceNumber) VALUES (40); "
       "INSERT INTO BorrowingInvoices (InvoiceNumber) VALUES (41)",
       42},
      {"session table highest",
       "INSERT INTO InvoiceSessions (InvoiceNumber) VALUES (40); "
       "INSERT INTO BorrowingInvoices (InvoiceNumber) VALUES (30)",
       41},
      // In TEST mode the test session table counts instead of the live one.
      {"test mode",
       "INSERT INTO InvoiceSessions (InvoiceNumber) VALUES (40); "
       "INSERT INTO TestModeInvoiceSessions (InvoiceNumber) VALUES (5)",
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four tables are emptied first, so no earlier case's numbers carry into the next.
    db.Exec(
        "DELETE FROM InvoiceSessions; DELETE FROM TestModeInvoiceSessions; DELETE FROM BorrowingInvoices; "
        "DELETE FROM LendingInvoices");
    if (!c.arrange.isEmpty()) db.Exec(c.arrange);
    // Only the test-mode case runs in TEST mode; the live session 40 is then ignored and test
    // session 5 gives 6.
    session.SetBillingMode(QString::fromLatin1(c.name) == QLatin1String("test mode") ? "TEST" : "LIVE");
    EXPECT_EQ(run.GetNextInvoiceNumber(), c.next);
  }
}

TEST_F(GenerationRunTest, NewInvoicesAreNumberedAfterExistingOnes) {
  ArrangeBorrowing();
  // A lending session and an older lending invoice also count toward borrowing numbers, so the new
  // invoices start at 13.
  db.Exec(
      "INSERT INTO InvoiceSessions (InvoiceNumber, ProcessType) VALUES (7, N'Lending'); "
      "INSERT INTO LendingInvoices (InvoiceNumber) VALUES (12)");
  ASSERT_TRUE(Generate());
  EXPECT_EQ(
      Rows("SELECT InvoiceNumber, CustomerSymbol FROM InvoiceSessions WHERE ProcessType = N'Borrowing' ORDER BY 1"),
      QStringList({"13|ann", "14|bob"}));
}

TEST_F(GenerationRunTest, GroupsPatronKeysWhateverTheirLetterCase) {
  AddPatron(QStringLiteral("smith"), QStringLiteral("Smith"), QStringLiteral("Sam"));
  AddPatronCharge(201, QStringLiteral("smith"), 1, QStringLiteral("1"), Day(3, 2));
  // "smith" and "SMITH" under account 1 form one invoice with total 1 + 2 = 3. "Smith" under
  // account 2 gets its own invoice.
  AddPatronCharge(202, QStringLiteral("SMITH"), 1, QStringLiteral("2"), Day(3, 3));
  AddPatronCharge(203, QStringLiteral("Smith"), 2, QStringLiteral("4"), Day(3, 4));  // another account
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Rows("SELECT InvoiceNumber, CustomerNumber, TotalAmount FROM InvoiceSessions ORDER BY 1"),
            QStringList({"1|1|3", "2|2|4"}));
  EXPECT_EQ(Rows("SELECT TransactionNumber, InvoiceNumber FROM Transactions ORDER BY 1"),
            QStringList({"201|1", "202|1", "203|2"}));
}

TEST_F(GenerationRunTest, LendingInvoicesOnePerLibraryAddressWithItsExclusions) {
  session.CurrentProcessType = ProcessType::Lending();
  // With EFTS active, libraries marked as EFTS are left out. With shared server support, charges
  // of another site are left out.
  db.Exec("UPDATE Customization SET Value = N'Yes' WHERE CustKey IN (N'EFTSActive', N'SharedServerSupport')");
  AddLibrary(QStringLiteral("XYZ"), 1, QStringLiteral("Xylo Library"));
  AddLibrary(QStringLiteral("ABC"), 2, QStringLiteral("Abbey Library, Annex"));
  AddLibrary(QStringLiteral("ABC"), 1, QStringLiteral("Abbey Library"));
  AddLibrary(QStringLiteral("EFT"), 1, QStringLiteral("Electronic"), QStringLiteral("Yes"));
  AddLibrary(QStringLiteral("NOE"), 1, QStringLiteral("Not Electronic"), QString());
  AddLendingCharge(301, QStringLiteral("XYZ"), 1, QStringLiteral("8"), Day(3, 2));
  AddLendingCharge(302, QStringLiteral("ABC"), 2, QStringLiteral("5"), Day(3, 2));
  // The lower-case symbol groups with ABC account 1, so that invoice totals 10 + 20 = 30.
  AddLendingCharge(303, QStringLiteral("abc"), 1, QStringLiteral("10"), Day(3, 3));
  AddLendingCharge(304, QStringLiteral("ABC"), 1, QStringLiteral("20"), Day(3, 4));
  // The QSF charge, the EFTS library's charge 306 and charge 308 of the LAW site get no invoice.
  // The remaining invoices follow symbol and then account order: ABC 1, ABC 2, NOE, XYZ.
  AddLendingCharge(305, QStringLiteral("ABC"), 1, QStringLiteral("50"), Day(3, 4), QStringLiteral("QSF"));
  AddLendingCharge(306, QStringLiteral("EFT"), 1, QStringLiteral("7"), Day(3, 5));
  AddLendingCharge(307, QStringLiteral("NOE"), 1, QStringLiteral("6"), Day(3, 5));
  AddLendingCharge(308, QStringLiteral("XYZ"), 1, QStringLiteral("9"), Day(3, 5), QStringLiteral(""),
                   QStringLiteral("LAW"));

  ASSERT_TRUE(Generate());
  // The total covers every charge of a linked request (the QSF charge of 304's library went to
  // its own request 305, which is not linked).
  EXPECT_EQ(Rows("SELECT InvoiceNumber, CustomerSymbol, CustomerNumber, CustomerName, TotalAmount FROM InvoiceSessions "
                 "ORDER BY 1"),
            QStringList({"1|ABC|1|Abbey Library|30", "2|ABC|2|Abbey Library, Annex|5", "3|NOE|1|Not Electronic|6",
                         "4|XYZ|1|Xylo Library|8"}));
  EXPECT_EQ(Rows("SELECT TransactionNumber, InvoiceNumber FROM Transactions WHERE InvoiceNumber <> '' ORDER BY 1"),
            QStringList({"301|4", "302|2", "303|1", "304|1", "307|3"}));
  // Lending items take their description from the lending template, giving "Loan 303".
  EXPECT_EQ(Rows("SELECT DISTINCT Citation FROM InvoiceDetails WHERE DetailNumber = 303"), QStringList({"Loan 303"}));
}

TEST_F(GenerationRunTest, DocumentDeliveryItemsTakeTheirOwnTemplateAndAMissingOneWarnsPerItem) {
  ArrangeBorrowing();  // request 105 is Doc Del
  session.CurrentProcessType = ProcessType::DocDel();
  ASSERT_TRUE(Generate());
  // Only the Doc Del request is invoiced, described with the Doc Del template.
  EXPECT_EQ(Rows("SELECT DetailNumber, Citation FROM InvoiceDetails"), QStringList({"105|Copy of Title 105"}));
  EXPECT_TRUE(ui.calls.isEmpty());

  // Without the key the items get empty descriptions and the run goes on.
  db.Exec("DELETE FROM Customization WHERE CustKey = N'BillingItemPrintDetailsDocDel'");
  AddPatronCharge(106, QStringLiteral("bob"), 4, QStringLiteral("1"), Day(3, 10), QStringLiteral("Doc Del"));
  AddPatronCharge(107, QStringLiteral("bob"), 4, QStringLiteral("2"), Day(3, 10), QStringLiteral("Doc Del"));
  // A new session is needed because the first one has already read and kept the Doc Del key. The
  // new session finds it missing.
  Session fresh(db.Connection());  // a new key cache
  fresh.CurrentProcessType = ProcessType::DocDel();
  InvoiceLedger freshLedger(fresh);
  ASSERT_TRUE(GenerationRun(fresh, freshLedger).GenerateInvoices(Day(3, 10), Day(3, 10)));
  EXPECT_EQ(Rows("SELECT DetailNumber, Citation FROM InvoiceDetails WHERE DetailNumber > 105 ORDER BY 1"),
            QStringList({"106|", "107|"}));
  // Each of the two items raises its own warning while the run still commits.
  EXPECT_EQ(ui.MessageTexts(), QStringList(2, QStringLiteral("Key value not found for BillingItemPrintDetailsDocDel")));
}

TEST_F(GenerationRunTest, EftsLibrariesAreInvoicedUnlessTheKeyReadsExactlyYes) {
  session.CurrentProcessType = ProcessType::Lending();
  // "yes" differs from "Yes" in letter case, so EFTS exclusion stays off and the EFTS library is
  // invoiced.
  db.Exec("UPDATE Customization SET Value = N'yes' WHERE CustKey = N'EFTSActive'");
  AddLibrary(QStringLiteral("EFT"), 1, QStringLiteral("Electronic"), QStringLiteral("Yes"));
  AddLendingCharge(306, QStringLiteral("EFT"), 1, QStringLiteral("7"), Day(3, 5));
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Rows("SELECT CustomerSymbol, TotalAmount FROM InvoiceSessions"), QStringList({"EFT|7"}));
}

TEST_F(GenerationRunTest, LendingChargesWithoutAmountGiveAnInvoiceOfZero) {
  session.CurrentProcessType = ProcessType::Lending();
  AddLibrary(QStringLiteral("ABC"), 1, QStringLiteral("Abbey Library"));
  // Lending charges with no amount become items of 0. A borrowing charge with no amount instead
  // fails the run, as a case below shows.
  AddLendingCharge(301, QStringLiteral("ABC"), 1, QString(), Day(3, 2));
  AddLendingCharge(302, QStringLiteral("ABC"), 1, QString(), Day(3, 3));
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Rows("SELECT InvoiceNumber, TotalAmount, BalanceDue, Status FROM InvoiceSessions"),
            QStringList({"1|0|0|Invoice Generated"}));
  EXPECT_EQ(Rows("SELECT DetailNumber, ItemAmount FROM InvoiceDetails ORDER BY 1"), QStringList({"301|0", "302|0"}));
}

TEST_F(GenerationRunTest, AnEmptyPeriodCommitsNothing) {
  ArrangeBorrowing();
  // A February period with no charges still returns true, writes nothing and shows no message.
  ASSERT_TRUE(Generate(Day(2, 1), Day(2, 27)));
  EXPECT_EQ(Count("InvoiceSessions") + Count("InvoiceDetails") + Count("InvoiceTracking"), 0);
  EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(GenerationRunTest, AFailingStatementRollsTheWholeRunBack) {
  struct Case {
    const char* name;
    QString arrange;
    QString mode;
    QString reason;  // what the message says beyond its first sentence
  };
  const QList<Case> cases = {
      {"second header refused",
       "CREATE TRIGGER refuse AFTER INSERT ON InvoiceSessions WHEN NEW.InvoiceNumber = 2 "
       "BEGIN SELECT RAISE(ABORT, 'header refused'); END",
       "LIVE", "header refused"},
      {"a request link refused",
       "CREATE TRIGGER refuse BEFORE UPDATE OF InvoiceNumber ON Transactions WHEN NEW.TransactionNumber = 103 "
       "BEGIN SELECT RAISE(ABORT, 'link refused'); END",
       "LIVE", "link refused"},
      {"a test-mode link refused",
       "CREATE TRIGGER refuse BEFORE INSERT ON TestModeTransactions WHEN NEW.TransactionNumber = 103 "
       "BEGIN SELECT RAISE(ABORT, 'link refused'); END",
       "TEST", "link refused"},
      {"a placeholder naming no column",
       "UPDATE Customization SET Value = N'<#LoanTitle> <#NoSuchColumn>' WHERE CustKey = "
       "N'BillingItemPrintDetailsBorrowing'",
       "LIVE", "NoSuchColumn"},
      {"a placeholder without its closing >",
       "UPDATE Customization SET Value = N'<#LoanTitle> <#ILLNumber' WHERE CustKey = "
       "N'BillingItemPrintDetailsBorrowing'",
       "LIVE", "<#ILLNumber"},
      {"a borrowing charge without amount", "UPDATE Billing SET Amount = NULL WHERE TransactionNumber = 103", "LIVE",
       "The charge of request 103 has no amount."},
      {"the older invoice table missing", "DROP TABLE LendingInvoices", "LIVE", "LendingInvoices"},
  };
  ArrangeBorrowing();
  // The snapshot is taken after the charges are arranged; every failing case must leave the tables
  // exactly like this.
  const QString before = AllWrites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Any leftover trigger is dropped so the case's CREATE TRIGGER cannot collide with its name.
    db.Exec("DROP TRIGGER IF EXISTS refuse");
    db.Exec(c.arrange);
    // Each case gets a new session and ledger, so changed template keys and the billing mode are
    // read afresh.
    Session caseSession(db.Connection());
    caseSession.CurrentProcessType = ProcessType::Borrowing();
    caseSession.SetBillingMode(c.mode);
    InvoiceLedger caseLedger(caseSession);
    ui.calls.clear();

    EXPECT_FALSE(GenerationRun(caseSession, caseLedger).GenerateInvoices(Day(3, 1), Day(3, 9)));
    EXPECT_EQ(AllWrites(), before);
    EXPECT_FALSE(caseSession.IsGeneratingInvoices);
    ASSERT_EQ(ui.MessageBoxes().size(), 1);
    const QString text = ui.MessageBoxes()[0].text;
    // Every failure shows one error box: a fixed first sentence, a blank line, then the failure's
    // own reason.
    EXPECT_TRUE(text.startsWith(QStringLiteral("There was an error generating invoices. Please try again.\r\n\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
    EXPECT_EQ(ui.MessageBoxes()[0].caption, QStringLiteral("Invoice Generation Error"));
    EXPECT_EQ(ui.MessageBoxes()[0].icon, MsgIcon::Error);
    // Undo the case's own change for the next one.
    db.Exec("DROP TRIGGER IF EXISTS refuse");
    // This restores the borrowing template and request 103's amount, and recreates the older
    // lending table, empty, for the next case.
    db.Exec(
        "UPDATE Customization SET Value = N'<#LoanTitle> (<#ILLNumber>)' WHERE CustKey = "
        "N'BillingItemPrintDetailsBorrowing'");
    db.Exec("UPDATE Billing SET Amount = 3.25 WHERE TransactionNumber = 103");
    db.Exec("CREATE TABLE IF NOT EXISTS LendingInvoices (InvoiceNumber INTEGER)");
  }
  // After the failures a run still works.
  EXPECT_TRUE(Generate());
  EXPECT_EQ(Count("InvoiceSessions"), 2);
}

// The run reads the columns a template names for the whole period at once, so the names go
// into a statement: a placeholder that could end the quoted name is refused as naming no
// column, and anything else inside the brackets is a name the database does not know.
TEST_F(GenerationRunTest, PlaceholdersCannotAddStatementsToTheColumnsRead) {
  ArrangeBorrowing();
  const QString before = AllWrites();
  // The first placeholder closes the quoted name early and the second puts a statement inside the
  // brackets; both must fail before anything is written.
  for (const char* placeholder : {"<#LoanTitle]; DELETE FROM Billing; -->", "<#LoanTitle; DELETE FROM Billing>"}) {
    SCOPED_TRACE(placeholder);
    db.Exec(QStringLiteral("UPDATE Customization SET Value = N'%1 (<#ILLNumber>)' "
                           "WHERE CustKey = N'BillingItemPrintDetailsBorrowing'")
                .arg(QString::fromLatin1(placeholder)));
    ui.calls.clear();
    EXPECT_FALSE(Generate());
    EXPECT_EQ(AllWrites(), before);
    // The billing rows are all still there, and the message names the placeholder's column.
    EXPECT_EQ(Count("Billing"), 5);
    ASSERT_EQ(ui.MessageBoxes().size(), 1);
    EXPECT_TRUE(ui.MessageBoxes()[0].text.contains(QStringLiteral("LoanTitle")))
        << ui.MessageBoxes()[0].text.toStdString();
  }
}

// A site code with an apostrophe (from the logon settings file) goes into every statement
// quoted like any other value: the site's keys, period, run and sessions list all work.
TEST_F(GenerationRunTest, ASiteCodeWithAnApostropheIsQuoted) {
  session.CurrentProcessType = ProcessType::Lending();
  session.SharedServer = true;
  session.SessionNVTGC = QStringLiteral("ST'MARY");
  // The Customization value is written in SQL-literal form, with the apostrophe doubled, so the
  // stored site code is ST'MARY.
  db.Exec("UPDATE Customization SET NVTGC = N'ST''MARY'");
  db.Exec("UPDATE Customization SET Value = N'Yes' WHERE CustKey = N'SharedServerSupport'");
  AddLibrary(QStringLiteral("ABC"), 1, QStringLiteral("Abbey Library"));
  // One charge belongs to this site and one to LAW. With shared server support on, only the first
  // counts, as the pending count of 1 and the total of 8 show.
  AddLendingCharge(301, QStringLiteral("ABC"), 1, QStringLiteral("8"), Day(3, 2), QString(""), "ST''MARY");
  AddLendingCharge(302, QStringLiteral("ABC"), 1, QStringLiteral("9"), Day(3, 2), QString(""), "LAW");

  BillingPeriod period(session);
  EXPECT_EQ(period.GetPendingInvoices(Day(3, 1), Day(3, 9)).InvoicesPending, 1);
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Rows("SELECT NVTGC, TotalAmount FROM InvoiceSessions"), QStringList({"ST'MARY|8"}));
  // The sessions list and the period's last end date also read back the session written under the
  // quoted site code.
  SessionsList list(session);
  list.LoadGeneratedEntries();
  ASSERT_EQ(list.MainEntryList.size(), 1);
  list.LoadEntryDetails(*list.MainEntryList[0]);
  EXPECT_EQ(list.MainEntryList[0]->InvoicesGenerated, 1);
  EXPECT_EQ(period.GetLastEndDate(), Day(3, 9));
  EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(GenerationRunTest, CustomerNamesAreWrittenAsStored) {
  // Key and names hold quotes and backticks; the header stores them unchanged, as "Last, First".
  AddPatron(QStringLiteral("o\"neil"), QStringLiteral("O'Neil \"Jr\""), QStringLiteral("`Pat`"));
  AddPatronCharge(101, QStringLiteral("o\"neil"), 1, QStringLiteral("5"), Day(3, 1));
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Rows("SELECT CustomerName, CustomerSymbol FROM InvoiceSessions"),
            QStringList({"O'Neil \"Jr\", `Pat`|o\"neil"}));
}

// An invoice's total is the sum of the items the run wrote for it: a charge of the request
// billed outside the period, and a lending charge settled through QSF, are no items and no
// part of the total.
TEST_F(GenerationRunTest, TheTotalIsTheSumOfTheInvoicesItems) {
  ArrangeBorrowing();
  // A February charge on request 101 is outside the period, so it adds neither an item nor
  // anything to invoice 1's 12.5.
  AddCharge(101, 1, QStringLiteral("40"), Day(2, 1));  // the same request billed in February
  ASSERT_TRUE(Generate());
  session.CurrentProcessType = ProcessType::Lending();
  AddLibrary(QStringLiteral("ABC"), 1, QStringLiteral("Abbey Library"));
  AddLendingCharge(301, QStringLiteral("ABC"), 1, QStringLiteral("6"), Day(3, 2));
  // A QSF charge on lending request 301 is left out, so invoice 3 totals 6 rather than 14.
  AddCharge(301, 0, QStringLiteral("8"), Day(3, 3), QStringLiteral("QSF"));
  // The same dates succeed a second time because this run is for lending, which has no session for
  // them yet.
  ASSERT_TRUE(Generate());

  EXPECT_EQ(Rows("SELECT s.InvoiceNumber, s.TotalAmount, s.BalanceDue, SUM(d.ItemAmount) FROM InvoiceSessions s "
                 "JOIN InvoiceDetails d ON d.InvoiceNumber = s.InvoiceNumber GROUP BY s.InvoiceNumber ORDER BY 1"),
            QStringList({"1|12.5|12.5|12.5", "2|3.25|3.25|3.25", "3|6|6|6"}));
}

// Workstation B still shows the period as pending after workstation A has generated it; B's
// run must not invoice the same charges a second time, whether it starts after A's run or at
// the same moment.
TEST_F(GenerationRunTest, APeriodGeneratedMeanwhileIsRefusedWithoutWriting) {
  ArrangeBorrowing();
  Workstation a(db), b(db);
  // B reads March as its first pending period before A's run exists.
  ASSERT_EQ(BillingPeriod(b.session).FirstPeriod().Begin, Day(3, 1));  // B reads the period
  ASSERT_TRUE(GenerationRun(a.session, a.ledger).GenerateInvoices(Day(3, 1), Day(3, 9)));
  const QString afterA = AllWrites();

  try {
    // B's run throws instead of returning false, and leaves A's writes exactly as they were.
    GenerationRun(b.session, b.ledger).GenerateInvoices(Day(3, 1), Day(3, 9));
    ADD_FAILURE() << "the second run was not refused";
  } catch (const ChangedMeanwhileError& error) {
    EXPECT_TRUE(error.Message().startsWith(QStringLiteral("The invoices from 3/1/26 to 3/9/26 were not generated")));
  }
  EXPECT_EQ(AllWrites(), afterA);
  EXPECT_FALSE(b.session.IsGeneratingInvoices);
  // A later period that starts after A's one is still generated.
  EXPECT_TRUE(GenerationRun(b.session, b.ledger).GenerateInvoices(Day(3, 10), Day(3, 10)));
}

TEST_F(GenerationRunTest, TwoRunsStartedTogetherInvoiceEachChargeOnce) {
  ArrangeBorrowing();
  std::atomic<int> committed = 0, refused = 0;
  QString failure;
  std::mutex failureLock;
  // Each thread builds its own workstation on the shared database. A refusal is counted, and any
  // other exception's text is kept under the lock for the check after both threads join.
  auto workstation = [&] {
    try {
      Workstation own(db);
      if (GenerationRun(own.session, own.ledger).GenerateInvoices(Day(3, 1), Day(3, 9))) ++committed;
    } catch (const ChangedMeanwhileError&) {
      ++refused;
    } catch (const std::exception& error) {
      const std::lock_guard lock(failureLock);
      failure = QString::fromUtf8(error.what());
    }
  };
  std::thread first(workstation), second(workstation);
  first.join();
  second.join();
  ASSERT_EQ(failure, QString());
  // Exactly one run commits and the other is refused, so each of requests 101 to 103 appears in
  // one item.
  EXPECT_EQ(committed, 1);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(Count("InvoiceSessions"), 2);
  EXPECT_EQ(Rows("SELECT DetailNumber, COUNT(*) FROM InvoiceDetails GROUP BY DetailNumber ORDER BY 1"),
            QStringList({"101|1", "102|1", "103|1"}));
}

TEST_F(GenerationRunTest, AFailingSelectionIsThrownAfterTheRunsResets) {
  std::vector<std::pair<int, int>> progress;
  QStringList statuses;
  session.ShowProgress = [&](int position, int maximum) { progress.emplace_back(position, maximum); };
  session.ShowStatus = [&](const QString& text) { statuses << text; };
  // Without the Users table the run's first selection fails.
  db.Exec("DROP TABLE Users");
  // A failing selection reaches the caller as a DatabaseError rather than a message box. The
  // generating flag and status line are reset before it leaves.
  EXPECT_THROW(Generate(), DatabaseError);
  EXPECT_FALSE(session.IsGeneratingInvoices);
  EXPECT_EQ(statuses, QStringList({"Generating invoices...", ""}));
  EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(GenerationRunTest, ReportsProgressAndClearsTheStatusLine) {
  ArrangeBorrowing();
  std::vector<std::pair<int, int>> progress;
  QStringList statuses;
  bool generatingDuringRun = false;
  session.ShowProgress = [&](int position, int maximum) {
    progress.emplace_back(position, maximum);
    generatingDuringRun = generatingDuringRun || session.IsGeneratingInvoices;
  };
  session.ShowStatus = [&](const QString& text) { statuses << text; };
  ASSERT_TRUE(Generate());
  // Progress goes 33, 66 and 100 out of 100, then (0, 0) clears the bar. The generating flag is
  // set during every report.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{33, 100}, {66, 100}, {100, 100}, {0, 0}}));
  EXPECT_TRUE(generatingDuringRun);
  EXPECT_EQ(statuses.first(), QStringLiteral("Generating invoices..."));
  EXPECT_EQ(statuses.last(), QString());
}

TEST(PrintTemplate, FillsEachPlaceholderOnceAndNeverLoops) {
  // LoanTitle's value itself contains a placeholder, to show that inserted text is not scanned
  // again.
  const auto value = [](const QString& column) {
    if (column == QLatin1String("LoanTitle")) return QStringLiteral("Loops <#LoanTitle> forever?");
    if (column == QLatin1String("Pages")) return QStringLiteral("12");
    return QStringLiteral("[%1]").arg(column);
  };
  // Each occurrence is filled, including the repeated Pages. "<b>" is not a placeholder and is
  // kept.
  EXPECT_EQ(FillPrintTemplate(QStringLiteral("<#LoanTitle>, <#Pages> p. (<#Pages>) <b>"), value),
            QStringLiteral("Loops <#LoanTitle> forever?, 12 p. (12) <b>"));
  EXPECT_EQ(FillPrintTemplate(QStringLiteral("no placeholders > here"), value),
            QStringLiteral("no placeholders > here"));
  EXPECT_EQ(FillPrintTemplate(QString(), value), QString());
  // A placeholder without its closing ">" throws AppError.
  EXPECT_THROW(FillPrintTemplate(QStringLiteral("<#Pages> and <#Pag"), value), AppError);
}

TEST_F(GenerationRunTest, UpdateTransactionsWritesTextAndNumbers) {
  AddPatron(QStringLiteral("ann"), QStringLiteral("Archer"), QStringLiteral("Ann"));
  AddPatronCharge(101, QStringLiteral("ann"), 1, QStringLiteral("1"), Day(3, 1));
  // Text columns take the value as given, quotes included.
  UpdateTransactions(session, QStringLiteral("101"), QStringLiteral("LoanTitle"), QStringLiteral("Ann's \"book\""));
  UpdateTransactions(session, QStringLiteral("101"), QStringLiteral("Pages"), QStringLiteral("42"));
  EXPECT_EQ(Rows("SELECT LoanTitle, Pages FROM Transactions"), QStringList({"Ann's \"book\"|42"}));

  // The fee columns take bare numbers: empty is 0, anything but a number is refused.
  for (const auto& [value, stored] : {std::pair{"2.5", "2.5"}, std::pair{"", "0"}, std::pair{"-1", "-1"}}) {
    UpdateTransactions(session, QStringLiteral("101"), QStringLiteral("BaseFee"), QString::fromLatin1(value));
    EXPECT_EQ(db.Scalar("SELECT BaseFee FROM Transactions"), QString::fromLatin1(stored)) << value;
  }
  // A decimal comma, a trailing statement and exponent notation are each refused with AppError,
  // and the single billing row remains.
  for (const char* bad : {"2,5", "0; DELETE FROM Billing", "1e3"})
    EXPECT_THROW(
        UpdateTransactions(session, QStringLiteral("101"), QStringLiteral("PerPage"), QString::fromLatin1(bad)),
        AppError)
        << bad;
  EXPECT_EQ(Count("Billing"), 1);
}

}  // namespace
