/*
 * Tests how the billing period chooses the begin and end dates and pending count of the first
 * "Current" entry, working from earlier sessions, older-format invoices and charges. It also
 * covers how a shared server limits sessions and requests to the session's site, and how pending
 * invoices are counted per patron account or per library address under the process type's filters.
 * The end-date validation messages are checked too. Table-driven cases clear the tables between
 * runs and reuse one period object built on the fixture session.
 */
#include "generation/BillingPeriod.h"

#include "GenerationFixture.h"

#include <functional>

namespace {

class BillingPeriodTest : public GenerationTest {
 public:
  // The entry the "Current" frame shows first for the session's process type.
  std::shared_ptr<TCurrentEntry> FirstEntry() { return period.FirstEntry(); }

  // Ann's charge of 9 March, already on the invoice of a session that covers that day.
  void AddInvoicedChargeOfYesterday() {
    AddPatron("ann", "Archer", "Ann");
    AddPatronCharge(10, "ann", 1, "5", Day(3, 9));
    // Setting InvoiceNumber marks the charge as already invoiced, so the cases that use it expect
    // nothing pending.
    db.Exec("UPDATE Transactions SET InvoiceNumber = N'1' WHERE TransactionNumber = 10");
  }

  void AddOlderBorrowingInvoice(int invoice, const QDate& end) {
    AddPatron(QStringLiteral("old"), QStringLiteral("Older"), QStringLiteral("Patron"));
    // The older format is a Borrowing request carrying the invoice number plus a BorrowingInvoices
    // row holding that invoice's end date, with no session row at all.
    db.Exec(QStringLiteral("INSERT INTO Transactions (TransactionNumber, ProcessType, Username, InvoiceNumber) "
                           "VALUES (900, N'Borrowing', N'old', N'%1')")
                .arg(invoice));
    db.Exec(QStringLiteral("INSERT INTO BorrowingInvoices (InvoiceNumber, EndDate) VALUES (%1, '%2')")
                .arg(invoice)
                .arg(end.toString(Qt::ISODate)));
  }

  BillingPeriod period{session};
};

// Today is 10 March 2026 throughout.
TEST_F(BillingPeriodTest, FirstPeriodFollowsTheLastCoveredDay) {
  // name labels failures through SCOPED_TRACE, arrange inserts the case's rows, and begin, end and
  // pending are the expected values of the first entry.
  struct Case {
    const char* name;
    std::function<void(BillingPeriodTest&)> arrange;
    QDate begin;
    QDate end;
    int pending;
  };
  // Begin is normally the day after the last covered day and end is yesterday, 9 March. A last
  // session reaching yesterday or today holds begin at yesterday, and one running past today (to
  // 15 March) makes both dates today. An older-format invoice ending 1 March gives begin 1 March
  // itself.
  const QList<Case> cases = {
      {"last session ended 28 February",
       [](BillingPeriodTest& t) {
         // A session ending 28 February gives begin 1 March, and the 2 March charge makes the one
         // pending invoice.
         t.AddSessionRow(1, Day(2, 1), Day(2, 28), Day(3, 1));
         t.AddPatron("ann", "Archer", "Ann");
         t.AddPatronCharge(10, "ann", 1, "5", Day(3, 2));
       },
       Day(3, 1), Day(3, 9), 1},
      {"no session, no older invoice, first charge on 15 January",
       [](BillingPeriodTest& t) {
         // With nothing covered, begin is the first charge's day. Both charges belong to ann's
         // account 1, so they form a single invoice.
         t.AddPatron("ann", "Archer", "Ann");
         t.AddPatronCharge(10, "ann", 1, "5", Day(1, 15));
         t.AddPatronCharge(11, "ann", 1, "7", Day(2, 20));
       },
       Day(1, 15), Day(3, 9), 1},
      {"no charges at all", [](BillingPeriodTest&) {}, Day(3, 9), Day(3, 9), 0},
      // Yesterday is shown, but its charges are invoiced already and are not offered again.
      {"last session ended yesterday",
       [](BillingPeriodTest& t) {
         t.AddSessionRow(1, Day(3, 1), Day(3, 9), Day(3, 10));
         t.AddInvoicedChargeOfYesterday();
       },
       Day(3, 9), Day(3, 9), 0},
      {"last session ends today",
       [](BillingPeriodTest& t) {
         t.AddSessionRow(1, Day(3, 1), Day(3, 10), Day(3, 10));
         t.AddInvoicedChargeOfYesterday();
       },
       Day(3, 9), Day(3, 9), 0},
      {"last session ends after today",
       [](BillingPeriodTest& t) { t.AddSessionRow(1, Day(3, 1), Day(3, 15), Day(3, 10)); }, Day(3, 10), Day(3, 10), 0},
      {"only an invoice of the older format, ending 1 March",
       [](BillingPeriodTest& t) { t.AddOlderBorrowingInvoice(55, Day(3, 1)); }, Day(3, 1), Day(3, 9), 0},
      {"sessions of another process type do not count",
       [](BillingPeriodTest& t) {
         // The Lending session to 5 March is ignored, so the Borrowing session ending 31 January
         // sets begin to 1 February.
         t.AddSessionRow(1, Day(2, 1), Day(3, 5), Day(3, 6), "Lending");
         t.AddSessionRow(2, Day(1, 1), Day(1, 31), Day(2, 1));
       },
       Day(2, 1), Day(3, 9), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty tables.
    db.Exec(
        QStringLiteral("DELETE FROM InvoiceSessions; DELETE FROM Transactions; DELETE FROM Billing; "
                       "DELETE FROM Users; DELETE FROM BorrowingInvoices"));
    c.arrange(*this);
    // The entry is read after arrange, so it reflects only the rows of the current case.
    const auto entry = FirstEntry();
    EXPECT_EQ(entry->BeginDate, c.begin);
    EXPECT_EQ(entry->EndDate, c.end);
    EXPECT_EQ(entry->InvoicesPending, c.pending);
  }
}

TEST_F(BillingPeriodTest, SharedServerCountsOnlyTheSitesSessions) {
  // These session fields are set after period was constructed, and the expected result shows they
  // still take effect.
  session.SharedServer = true;
  session.SessionNVTGC = QStringLiteral("MED");
  AddSessionRow(1, Day(2, 1), Day(3, 5), Day(3, 6), QStringLiteral("Borrowing"), QStringLiteral("LAW"));
  AddSessionRow(2, Day(1, 1), Day(2, 20), Day(2, 21), QStringLiteral("Borrowing"), QStringLiteral("MED"));
  // Only sessions of site MED count: LAW's session ending 5 March is skipped, leaving MED's 20
  // February.
  EXPECT_EQ(period.GetLastEndDate(), Day(2, 20));
}

TEST_F(BillingPeriodTest, PendingPatronInvoicesAreOnePerAccount) {
  AddPatron(QStringLiteral("ann"), QStringLiteral("Archer"), QStringLiteral("Ann"));
  AddPatron(QStringLiteral("bob"), QStringLiteral("Baker"), QStringLiteral("Bob"));
  AddPatronCharge(10, QStringLiteral("ann"), 1, QStringLiteral("12.5"), Day(3, 1));
  AddPatronCharge(11, QStringLiteral("ann"), 1, QStringLiteral("2.25"), Day(3, 9));
  AddPatronCharge(12, QStringLiteral("ann"), 2, QStringLiteral("1"), Day(3, 4));     // second account
  AddPatronCharge(13, QStringLiteral("BOB"), 1, QStringLiteral("4"), Day(3, 3));     // letter case of the user
  AddPatronCharge(14, QStringLiteral("bob"), 1, QStringLiteral("100"), Day(2, 28));  // before the period
  AddPatronCharge(15, QStringLiteral("bob"), 1, QStringLiteral("100"), Day(3, 10));  // after it
  AddPatronCharge(16, QStringLiteral("bob"), 1, QStringLiteral("100"), Day(3, 5), QStringLiteral("Doc Del"));

  // Within 1–9 March the invoices are ann account 1 (12.5 + 2.25), ann account 2 (1) and bob
  // account 1 (4, from the row written "BOB"). That gives 3 invoices and 19.75. Charges 14 and 15
  // fall outside the dates, and 16 is a Doc Del request, so none of them count.
  const TCurrentEntry entry = period.GetPendingInvoices(Day(3, 1), Day(3, 9));
  EXPECT_EQ(entry.InvoicesPending, 3);
  EXPECT_EQ(entry.InvoicesPendingBalanceDue, *Money::Parse(u"19.75"));
  EXPECT_EQ(entry.InvoicesPendingSites, 0);
  EXPECT_EQ(entry.BeginDate, Day(3, 1));
  EXPECT_EQ(entry.EndDate, Day(3, 9));
}

TEST_F(BillingPeriodTest, PendingLendingInvoicesFollowTheRunsFilters) {
  session.CurrentProcessType = ProcessType::Lending();
  AddLibrary(QStringLiteral("ABC"), 1, QStringLiteral("Abbey Library"));
  AddLibrary(QStringLiteral("ABC"), 2, QStringLiteral("Abbey Library"));
  AddLibrary(QStringLiteral("EFT"), 1, QStringLiteral("Settles Electronically"), QStringLiteral("Yes"));
  // ABC address 1 (10), ABC address 2 (5) and EFT (7) give 3 invoices and 22. The 50 marked QSF is
  // excluded in all three settings, and EFT drops out only under "Yes", leaving 2 invoices and 15.
  AddLendingCharge(20, QStringLiteral("ABC"), 1, QStringLiteral("10"), Day(3, 2));
  AddLendingCharge(21, QStringLiteral("ABC"), 2, QStringLiteral("5"), Day(3, 2));  // second address: second invoice
  AddLendingCharge(22, QStringLiteral("ABC"), 1, QStringLiteral("50"), Day(3, 3), QStringLiteral("QSF"));
  AddLendingCharge(23, QStringLiteral("EFT"), 1, QStringLiteral("7"), Day(3, 4));

  // EFTS libraries are left out only when the key reads exactly "Yes".
  for (const auto& [efts, pending, balance] :
       {std::tuple{"No", 3, "22"}, std::tuple{"yes", 3, "22"}, std::tuple{"Yes", 2, "15"}}) {
    SCOPED_TRACE(efts);
    db.Exec(QStringLiteral("UPDATE Customization SET Value = N'%1' WHERE CustKey = N'EFTSActive'").arg(efts));
    Session fresh(db.Connection());  // a new key cache
    fresh.CurrentProcessType = ProcessType::Lending();
    // The period is built on fresh, so it reads the key value just written.
    const TCurrentEntry entry = BillingPeriod(fresh).GetPendingInvoices(Day(3, 1), Day(3, 9));
    EXPECT_EQ(entry.InvoicesPending, pending);
    EXPECT_EQ(entry.InvoicesPendingBalanceDue, *Money::Parse(QString::fromLatin1(balance)));
  }
}

TEST_F(BillingPeriodTest, PendingLendingOnASharedServerCountsTheSitesRequests) {
  session.CurrentProcessType = ProcessType::Lending();
  session.SessionNVTGC = QStringLiteral("MED");
  // Shared-server mode comes here from the SharedServerSupport key rather than the session field.
  db.Exec(QStringLiteral("UPDATE Customization SET Value = N'Yes' WHERE CustKey = N'SharedServerSupport'"));
  AddLibrary(QStringLiteral("ABC"), 1, QStringLiteral("Abbey Library"));
  AddLendingCharge(20, QStringLiteral("ABC"), 1, QStringLiteral("10"), Day(3, 2), QStringLiteral(""),
                   QStringLiteral("MED"));
  AddLendingCharge(21, QStringLiteral("ABC"), 1, QStringLiteral("5"), Day(3, 2), QStringLiteral(""),
                   QStringLiteral("LAW"));
  const TCurrentEntry entry = period.GetPendingInvoices(Day(3, 1), Day(3, 9));
  // Only the MED request counts, giving 1 invoice of 10.
  EXPECT_EQ(entry.InvoicesPending, 1);
  EXPECT_EQ(entry.InvoicesPendingBalanceDue, Money::FromWhole(10));
}

TEST_F(BillingPeriodTest, EndDateChecks) {
  const QString beforeToday = QStringLiteral("The end date must be before today's date.");
  const QString afterBegin = QStringLiteral("The end date must be the same as or after the begin date.");
  struct Case {
    QDate newEnd;
    QString refusal;
  };
  for (const Case& c : {Case{Today(), beforeToday}, Case{Day(3, 20), beforeToday}, Case{Day(2, 27), afterBegin},
                        Case{Day(3, 1), QString()}, Case{Day(3, 9), QString()}}) {
    SCOPED_TRACE(c.newEnd.toString(Qt::ISODate).toStdString());
    // With begin 1 March and today 10 March, an end of today or 20 March is refused as not before
    // today, and 27 February is refused as before the begin. Both 1 and 9 March return a null
    // QString, meaning accepted.
    EXPECT_EQ(BillingPeriod::EndDateRefusal(Day(3, 1), c.newEnd, Today()), c.refusal);
  }
}

}  // namespace
