/*
 * Tests the list of generated invoice sessions: loading it, loading each entry's figures, sorting,
 * scroll planning, captions, and deleting the newest session. The fixture generates January's and
 * February's invoices through GenerationRun, then reads them back through a SessionsList built on
 * the same session. LoadGeneratedEntries fills MainEntryList with entries that are not yet loaded,
 * and LoadEntryDetails fills in the counts, balances and deletability of one entry. The deletion
 * tests snapshot the tables before DeleteEntry and compare them after, to show that a refused or
 * failed deletion changes nothing and leaves IsDeletingInvoices false. The scroll and caption
 * tests call static helpers and read no generated data.
 */
#include "generation/SessionsList.h"

#include "GenerationFixture.h"
#include "data/Error.h"
#include "generation/BillingPeriod.h"
#include "generation/GenerationRun.h"

#include <functional>

namespace {

class SessionsListTest : public GenerationTest {
 public:
  // January's charges invoiced on 1 February (invoices 1 for ann, 2 for bob), February's on
  // 1 March (invoice 3 for ann); bob's charge of 3 March is still pending.
  void ArrangeTwoSessions() {
    AddTwoMonthsOfCharges();
    GenerateOn(Day(2, 1), Day(1, 1), Day(1, 31));
    GenerateOn(Day(3, 1), Day(2, 1), Day(2, 28));
  }

  // Sets the fixture's clock to the run day so the session records that day as Generated, then
  // puts the clock back so later steps see the usual today.
  void GenerateOn(const QDate& today, const QDate& begin, const QDate& end) {
    SetToday(today);
    ASSERT_TRUE(GenerationRun(session, ledger).GenerateInvoices(begin, end));
    SetToday(Today());
  }

  // The list, loaded, with the session of that period.
  ListEntryPtr EntryEnding(const QDate& end) {
    // Returns the first entry whose EndDate matches, loading its details only if they are not
    // loaded yet. With two runs over one period, this is the first of them in list order.
    for (const ListEntryPtr& entry : list.MainEntryList)
      if (entry->EndDate == end) {
        if (!entry->Loaded) list.LoadEntryDetails(*entry);
        return entry;
      }
    // Records a failure but still returns a blank entry, so the caller's field checks fail instead
    // of dereferencing null.
    ADD_FAILURE() << "no session ending " << end.toString(Qt::ISODate).toStdString();
    return std::make_shared<TListEntry>();
  }

  // Built on the fixture's own session, so a billing mode set on the session later also applies to
  // the list.
  SessionsList list{session};
};

TEST_F(SessionsListTest, LoadsTheSessionsNewestPeriodFirstWithTheirFigures) {
  ArrangeTwoSessions();
  // A January session of another process type must not appear in this Borrowing list, so the size
  // stays 2.
  AddSessionRow(90, Day(1, 1), Day(1, 31), Day(2, 1), QStringLiteral("Lending"));  // another process type
  list.LoadGeneratedEntries();

  // Entries come newest period first: index 0 is February.
  ASSERT_EQ(list.MainEntryList.size(), 2);
  const TListEntry& february = *list.MainEntryList[0];
  const TListEntry& january = *list.MainEntryList[1];
  EXPECT_EQ(february.BeginDate, Day(2, 1));
  EXPECT_EQ(february.Generated, Day(3, 1));
  EXPECT_EQ(january.EndDate, Day(1, 31));
  EXPECT_EQ(january.Generated, Day(2, 1));
  // LoadGeneratedEntries reads only the session rows; the figures wait for LoadEntryDetails.
  EXPECT_FALSE(january.Loaded);
  // -999 marks a list that has just been built, the same value PlanShowEntries treats as "list
  // just built".
  EXPECT_EQ(list.LastScrollPosition, -999);

  const ListEntryPtr jan = EntryEnding(Day(1, 31));
  EXPECT_EQ(jan->InvoicesGenerated, 2);
  EXPECT_EQ(jan->BeginInvoiceNumber, 1);
  EXPECT_EQ(jan->EndInvoiceNumber, 2);
  // Both January invoices are unpaid, so all 2 are outstanding and the balance is their full total
  // of 12.
  EXPECT_EQ(jan->InvoicesOutstanding, 2);
  EXPECT_EQ(jan->InvoicesBalanceDue, Money::FromWhole(12));
  // Only the newest session may be deleted, so January is locked while February exists.
  EXPECT_FALSE(jan->CanBeDeleted);  // a later session exists
  EXPECT_TRUE(jan->Query.contains(QStringLiteral("\r\n")));

  const ListEntryPtr feb = EntryEnding(Day(2, 28));
  EXPECT_EQ(feb->InvoicesGenerated, 1);
  EXPECT_EQ(feb->BeginInvoiceNumber, 3);
  EXPECT_TRUE(feb->CanBeDeleted);
}

// Runs once per billing mode. Each pass empties the live and TestMode tables, then turns on
// shared-server support so that the site code filters what the list sees.
TEST_F(SessionsListTest, LendingSessionsListTheSitesLibraryInvoicesInEitherMode) {
  for (const char* mode : {"LIVE", "TEST"}) {
    SCOPED_TRACE(mode);
    db.Exec(
        "DELETE FROM InvoiceSessions; DELETE FROM InvoiceDetails; DELETE FROM InvoiceTracking; "
        "DELETE FROM TestModeInvoiceSessions; DELETE FROM TestModeInvoiceDetails; "
        "DELETE FROM TestModeInvoiceTracking; DELETE FROM TestModeTransactions; DELETE FROM Transactions; "
        "DELETE FROM Billing; DELETE FROM LenderAddresses; "
        "UPDATE Customization SET Value = N'Yes' WHERE CustKey = N'SharedServerSupport'");
    Session site(db.Connection());
    site.CurrentProcessType = ProcessType::Lending();
    site.SetBillingMode(QString::fromLatin1(mode));
    InvoiceLedger siteLedger(site);
    // Two libraries share the symbol ABC and differ only by number. Each gets one charge, 8 and 5,
    // so the run makes invoices 1 and 2 with a balance of 8 + 5 = 13.
    AddLibrary(QStringLiteral("ABC"), 1, QStringLiteral("Abbey Library"));
    AddLibrary(QStringLiteral("ABC"), 2, QStringLiteral("Abbey Annex"));
    AddLendingCharge(301, QStringLiteral("ABC"), 1, QStringLiteral("8"), Day(2, 2));
    AddLendingCharge(302, QStringLiteral("ABC"), 2, QStringLiteral("5"), Day(2, 3));
    SetToday(Day(3, 1));
    ASSERT_TRUE(GenerationRun(site, siteLedger).GenerateInvoices(Day(2, 1), Day(2, 28)));
    SetToday(Today());

    SessionsList lending(site);
    lending.LoadGeneratedEntries();
    ASSERT_EQ(lending.MainEntryList.size(), 1);
    TListEntry& entry = *lending.MainEntryList[0];
    lending.LoadEntryDetails(entry);
    EXPECT_EQ(entry.InvoicesGenerated, 2);
    EXPECT_EQ(entry.BeginInvoiceNumber, 1);
    EXPECT_EQ(entry.EndInvoiceNumber, 2);
    EXPECT_EQ(entry.InvoicesBalanceDue, Money::FromWhole(13));
    EXPECT_TRUE(entry.CanBeDeleted);

    // The grid of generated invoices for the same period must agree with the entry's count of 2.
    const Dataset grid = GenerationRun(site, siteLedger).LoadGeneratedInvoices(Day(2, 1), Day(2, 28));
    EXPECT_EQ(grid.columns, QStringList({"Invoice", "Institution", "Symbol", "Number", "Total Amount"}));
    EXPECT_EQ(grid.RowCount(), 2);

    // Another site's requests on a shared server are not this site's invoices.
    site.SessionNVTGC = QStringLiteral("LAW");
    lending.LoadEntryDetails(entry);
    EXPECT_EQ(entry.InvoicesGenerated, 0);
    EXPECT_EQ(GenerationRun(site, siteLedger).LoadGeneratedInvoices(Day(2, 1), Day(2, 28)).RowCount(), 0);
  }
}

// The figures show the invoice amounts: cancelling invoice 2 leaves January at 1 outstanding and 5
// due, so invoice 2 carried 7 of the 12. Paying 3 on invoice 3 clears February completely.
TEST_F(SessionsListTest, TouchedInvoicesChangeTheFiguresAndForbidDeletion) {
  ArrangeTwoSessions();
  ledger.AddInvoicePayment(QStringLiteral("3"), Money::FromWhole(3), QStringLiteral("Cash"), QString(), QString());
  ledger.UpdateInvoiceTracking(QStringLiteral("2"), QStringLiteral("Cancelled"), QString());
  list.LoadGeneratedEntries();

  const ListEntryPtr feb = EntryEnding(Day(2, 28));
  // A payment makes February's invoice active, and an active invoice blocks deletion.
  EXPECT_TRUE(feb->HasActiveInvoices);
  EXPECT_FALSE(feb->CanBeDeleted);
  EXPECT_EQ(feb->InvoicesOutstanding, 0);
  EXPECT_EQ(feb->InvoicesBalanceDue, Money());

  const ListEntryPtr jan = EntryEnding(Day(1, 31));
  EXPECT_EQ(jan->InvoicesGenerated, 2);  // the cancelled one counts here
  EXPECT_EQ(jan->InvoicesOutstanding, 1);
  EXPECT_EQ(jan->InvoicesBalanceDue, Money::FromWhole(5));
}

TEST_F(SessionsListTest, TwoRunsOverOnePeriodAreTwoSessionsListingTheInvoicesOfBoth) {
  // In TEST mode both runs keep their request links (a live run moves the request's link).
  session.SetBillingMode(QStringLiteral("TEST"));
  ArrangeTwoSessions();
  // February once more, four days later, as a database written before runs checked their
  // period again may hold it: the run sees no February session while it is hidden.
  db.Exec("UPDATE TestModeInvoiceSessions SET ProcessType = N'Hidden' WHERE EndDate >= '2026-02-01'");
  GenerateOn(Day(3, 5), Day(2, 1), Day(2, 28));
  db.Exec("UPDATE TestModeInvoiceSessions SET ProcessType = N'Borrowing' WHERE ProcessType = N'Hidden'");
  list.LoadGeneratedEntries();
  // Two February entries plus January; the February run generated later is listed first.
  ASSERT_EQ(list.MainEntryList.size(), 3);
  QList<QDate> generated;
  for (int i = 0; i < 2; ++i) {
    const ListEntryPtr& entry = list.MainEntryList[i];
    list.LoadEntryDetails(*entry);
    EXPECT_EQ(entry->EndDate, Day(2, 28));
    // Each February entry counts the invoices of both runs, 3 and 4, because the details are
    // looked up by period.
    EXPECT_EQ(entry->InvoicesGenerated, 2);
    EXPECT_EQ(entry->BeginInvoiceNumber, 3);
    EXPECT_EQ(entry->EndInvoiceNumber, 4);
    generated << entry->Generated;
  }
  EXPECT_EQ(generated, QList<QDate>({Day(3, 5), Day(3, 1)}));
}

// Checks each sort type in both directions against fixed expected orders. Query is used only as a
// one-letter name for each entry.
TEST_F(SessionsListTest, SortsByEveryBoxItemInBothDirections) {
  list.LoadGeneratedEntries();  // the list exists, empty
  // Marks each entry Loaded so that sorting does not query the database for figures.
  auto entry = [](const char* name, QDate begin, QDate end, QDate generated, int count, int outstanding, int balance) {
    auto e = std::make_shared<TListEntry>();
    e->Query = QString::fromLatin1(name);  // names the entry in this test
    e->BeginDate = begin;
    e->EndDate = end;
    e->Generated = generated;
    e->InvoicesGenerated = count;
    e->InvoicesOutstanding = outstanding;
    e->InvoicesBalanceDue = Money::FromWhole(balance);
    e->Loaded = true;
    return e;
  };
  const QList<ListEntryPtr> entries = {
      entry("A", Day(1, 1), Day(1, 31), Day(2, 1), 2, 1, 12), entry("B", Day(2, 1), Day(2, 28), Day(3, 1), 1, 1, 3),
      entry("C", Day(2, 1), Day(2, 28), Day(3, 5), 1, 0, 0), entry("D", Day(1, 15), Day(3, 3), Day(3, 4), 2, 2, 12)};
  // The expected orders match sorting by begin date, end date, generation date, invoice count,
  // outstanding count and balance due. For example, balances C 0, B 3, A 12, D 12 give "CBAD".
  // Ties such as A and D at 12 must come out in a fixed order, because the descending expectation
  // is exactly the reverse.
  const QStringList ascending = {"ADBC", "ABCD", "ABDC", "BCAD", "CABD", "CBAD"};
  ASSERT_EQ(SessionsList::SortOrderItems().size(), ascending.size());

  auto order = [&] {
    QString names;
    for (const ListEntryPtr& e : list.MainEntryList) names += e->Query;
    return names;
  };
  for (int type = 0; type < ascending.size(); ++type) {
    for (int direction : {1, -1}) {
      SCOPED_TRACE(SessionsList::SortOrderItems()[type].toStdString() + (direction > 0 ? " ascending" : " descending"));
      // Every pass starts from the same scrambled order, C A D B, so a sort that did nothing would
      // fail.
      list.MainEntryList = {entries[2], entries[0], entries[3], entries[1]};
      list.EntrySortType = type;
      list.EntrySortDirection = direction;
      list.SortEntries();
      QString expected = ascending[type];
      if (direction < 0) std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(order(), expected);
    }
  }
  // Any other sort type leaves the order alone.
  list.MainEntryList = {entries[2], entries[0], entries[3], entries[1]};
  // Index 6 is past the six sort items, so the list is left as C A D B.
  list.EntrySortType = 6;
  list.SortEntries();
  EXPECT_EQ(order(), QStringLiteral("CADB"));
}

// Sorting by a count loads every unloaded entry first. February's single invoice then sorts before
// January's two.
TEST_F(SessionsListTest, SortingByACountLoadsEverySessionFirst) {
  ArrangeTwoSessions();
  list.LoadGeneratedEntries();
  list.EntrySortType = 3;  // "Invoices Generated"
  list.EntrySortDirection = 1;
  list.SortEntries();
  ASSERT_EQ(list.MainEntryList.size(), 2);
  EXPECT_TRUE(list.MainEntryList[0]->Loaded && list.MainEntryList[1]->Loaded);
  EXPECT_EQ(list.MainEntryList[0]->InvoicesGenerated, 1);
  EXPECT_EQ(list.MainEntryList[1]->InvoicesGenerated, 2);
}

// Up to three entries need no scroll bar, and the visible frames equal the count. Beyond three,
// the maximum is count minus 3: 5 entries give a maximum of 2.
TEST(SessionsListScroll, RangeAndVisibleFramesFollowTheListSize) {
  struct Case {
    int count;
    bool enabled;
    int maximum;
    int frames;
  };
  for (const Case& c : {Case{0, false, 0, 0}, Case{1, false, 0, 1}, Case{2, false, 0, 2}, Case{3, false, 0, 3},
                        Case{4, true, 1, 3}, Case{5, true, 2, 3}}) {
    SCOPED_TRACE(c.count);
    DatabaseConnection unused;
    Session session(unused);
    SessionsList list(session);
    for (int i = 0; i < c.count; ++i) list.MainEntryList.append(std::make_shared<TListEntry>());
    const EntryScrollRange range = list.ScrollRange();
    EXPECT_EQ(range.Enabled, c.enabled);
    EXPECT_EQ(range.Maximum, c.maximum);
    EXPECT_EQ(range.VisibleFrames, c.frames);
  }
}

TEST(SessionsListScroll, FramesShiftAfterAScrollByOneOrTwo) {
  // take copies a frame's content from another frame; load reads the entry at a list position into
  // a frame.
  auto take = [](int frame, int source) { return FrameStep{frame, true, source, 0}; };
  auto load = [](int frame, int position) { return FrameStep{frame, false, 0, position}; };
  struct Case {
    const char* name;
    int p;
    int last;
    bool scrolled;
    QList<FrameStep> steps;
  };
  // Reuse happens only for a scroll of one or two. For "up one" from 5 to 4, frame 2 takes frame
  // 1, then frame 1 takes frame 0, and only frame 0 loads entry 4. The copies run from the far end
  // so no source is overwritten before it is read. A scroll of three or more, a new list, or a
  // changed list reloads all three frames.
  const QList<Case> cases = {
      {"up one", 4, 5, true, {take(2, 1), take(1, 0), load(0, 4)}},
      {"up two", 4, 6, true, {take(2, 0), load(0, 4), load(1, 5)}},
      {"down one", 5, 4, true, {take(0, 1), take(1, 2), load(2, 7)}},
      {"down two", 6, 4, true, {take(0, 2), load(1, 7), load(2, 8)}},
      {"down three", 7, 4, true, {load(0, 7), load(1, 8), load(2, 9)}},
      {"list just built", 0, -999, true, {load(0, 0), load(1, 1), load(2, 2)}},
      {"list changed", 5, 4, false, {load(0, 5), load(1, 6), load(2, 7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SessionsList::PlanShowEntries(c.p, c.last, c.scrolled), c.steps);
  }
}

TEST_F(SessionsListTest, TheSearchWindowsCaptionNamesTheProcessAndTheInvoices) {
  TListEntry entry;
  entry.BeginDate = Day(2, 1);
  entry.EndDate = Day(2, 28);
  entry.BeginInvoiceNumber = 3;
  entry.EndInvoiceNumber = 9;
  // The "Doc Del" process word is spelled out in the caption. Dates appear as M/d/yy, followed by
  // the invoice range.
  for (const auto& [processType, caption] :
       {std::pair{"Borrowing", "Generated Borrowing Invoices 2/1/26 - 2/28/26 (3 - 9)"},
        std::pair{"Doc Del", "Generated Document Delivery Invoices 2/1/26 - 2/28/26 (3 - 9)"},
        std::pair{"Lending", "Generated Lending Invoices 2/1/26 - 2/28/26 (3 - 9)"}})
    EXPECT_EQ(SessionsList::ViewCaption(entry, ProcessType::FromWord(QString::fromLatin1(processType))),
              QString::fromLatin1(caption));
}

TEST(SessionsListScroll, TheNewSessionIsKeptAmongTheVisibleThree) {
  EXPECT_EQ(SessionsList::PositionShowing(0, 2), 0);
  EXPECT_EQ(SessionsList::PositionShowing(3, 2), 2);
  EXPECT_EQ(SessionsList::PositionShowing(4, 2), 2);
  EXPECT_EQ(SessionsList::PositionShowing(7, 2), 5);
}

// Deletes February's session and checks that invoice 3 is gone, that January's rows are untouched,
// and that February's period becomes pending again.
TEST_F(SessionsListTest, DeletingTheNewestSessionMakesItsPeriodPendingAgain) {
  ArrangeTwoSessions();
  list.LoadGeneratedEntries();
  const ListEntryPtr feb = EntryEnding(Day(2, 28));
  const ListEntryPtr jan = EntryEnding(Day(1, 31));
  ASSERT_TRUE(feb->CanBeDeleted);

  list.DeleteEntry(*feb);
  EXPECT_FALSE(session.IsDeletingInvoices);
  for (const char* table : {"InvoiceSessions", "InvoiceDetails", "InvoiceTracking", "InvoicePayments"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(Count(QString::fromLatin1(table), "InvoiceNumber = 3"), 0);
  }
  // January keeps its 2 sessions, 2 details and 4 tracking rows, two for each invoice.
  EXPECT_EQ(Count("InvoiceSessions", "InvoiceNumber IN (1, 2)"), 2);
  EXPECT_EQ(Count("InvoiceDetails", "InvoiceNumber IN (1, 2)"), 2);
  EXPECT_EQ(Count("InvoiceTracking", "InvoiceNumber IN (1, 2)"), 4);
  // Requests 11 and 12 keep their links to invoices 1 and 2. Request 13, unlinked from invoice 3,
  // is pending again, like request 14, which was never invoiced.
  EXPECT_EQ(Rows("SELECT TransactionNumber, InvoiceNumber FROM Transactions ORDER BY 1"),
            QStringList({"11|1", "12|2", "13|", "14|"}));

  EXPECT_TRUE(list.RemoveDeletedEntry(feb));
  EXPECT_EQ(list.MainEntryList, QList<ListEntryPtr>({jan}));
  // With February removed, January is now the newest session and becomes deletable.
  EXPECT_TRUE(jan->CanBeDeleted);

  BillingPeriod period(session);
  // The pending period runs from the day after January's end to yesterday. It holds February's
  // charge and the March charge, 7 in all.
  const auto pending = period.CurrentEntryFor(period.GetLastEndDate().addDays(1), Today().addDays(-1));
  EXPECT_EQ(pending->BeginDate, Day(2, 1));
  EXPECT_EQ(pending->EndDate, Day(3, 9));
  EXPECT_EQ(pending->InvoicesPending, 2);
  EXPECT_EQ(pending->InvoicesPendingBalanceDue, Money::FromWhole(7));
}

// Workstation B loaded its list; then workstation A changed the newest session or generated
// a newer one. B's Delete must see that inside its transaction: nothing is deleted, so no
// payment or added item is lost and no charge is left outside every period.
TEST_F(SessionsListTest, ADeletionRefusesASessionChangedOrOvertakenMeanwhile) {
  struct Case {
    const char* name;
    std::function<void(Workstation&)> actOnA;
    QString reason;
  };
  const QList<Case> cases = {
      {"a payment recorded",
       [](Workstation& a) { a.ledger.AddInvoicePayment("3", Money::FromWhole(1), "Cheque", "1042", ""); },
       "invoice 3 has a payment"},
      {"a payment recorded, status put back",
       [&](Workstation& a) {
         a.ledger.AddInvoicePayment("3", Money::FromWhole(1), "Cheque", "1042", "");
         db.Exec("UPDATE InvoiceSessions SET Status = N'Invoice Generated' WHERE InvoiceNumber = 3");
       },
       "invoice 3 has a payment"},
      {"an item added", [](Workstation& a) { a.ledger.AddInvoiceDetail("3", "Copy fee", Money::FromWhole(2), "", ""); },
       "invoice 3 has an added item"},
      {"cancelled", [](Workstation& a) { a.ledger.UpdateInvoiceTracking("3", "Cancelled", ""); },
       "invoice 3 is now \"Cancelled\""},
      {"a newer session generated",
       [](Workstation& a) { ASSERT_TRUE(GenerationRun(a.session, a.ledger).GenerateInvoices(Day(3, 1), Day(3, 9))); },
       "another workstation has generated newer invoices since this list was read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass starts from empty tables so the cases do not affect one another.
    db.Exec(
        "DELETE FROM InvoiceSessions; DELETE FROM InvoiceDetails; DELETE FROM InvoiceTracking; "
        "DELETE FROM InvoicePayments; DELETE FROM Users; DELETE FROM Transactions; DELETE FROM Billing");
    ArrangeTwoSessions();
    Workstation a(db), b(db);
    SessionsList listOfB(b.session);
    listOfB.LoadGeneratedEntries();
    // The list is newest first, so the first entry is February.
    const ListEntryPtr feb = listOfB.MainEntryList.first();
    listOfB.LoadEntryDetails(*feb);
    ASSERT_TRUE(feb->CanBeDeleted);

    c.actOnA(a);
    // Taken after A's change, so the comparison covers only what B's refused deletion might have
    // done.
    const QStringList before =
        Rows("SELECT InvoiceNumber, TotalAmount, BalanceDue, Status FROM InvoiceSessions ORDER BY 1") +
        Rows("SELECT COUNT(*) FROM InvoicePayments") + Rows("SELECT COUNT(*) FROM InvoiceDetails") +
        Rows("SELECT TransactionNumber, InvoiceNumber FROM Transactions ORDER BY 1");
    try {
      listOfB.DeleteEntry(*feb);
      ADD_FAILURE() << "the deletion was not refused";
    } catch (const ChangedMeanwhileError& error) {
      EXPECT_EQ(error.Message(), QStringLiteral("The generated invoices were not deleted: %1.\r\n\r\n"
                                                "The list now shows the generated sessions as they are.")
                                     .arg(c.reason));
    }
    // The deleting flag must be cleared even though DeleteEntry threw.
    EXPECT_FALSE(b.session.IsDeletingInvoices);
    EXPECT_EQ(Rows("SELECT InvoiceNumber, TotalAmount, BalanceDue, Status FROM InvoiceSessions ORDER BY 1") +
                  Rows("SELECT COUNT(*) FROM InvoicePayments") + Rows("SELECT COUNT(*) FROM InvoiceDetails") +
                  Rows("SELECT TransactionNumber, InvoiceNumber FROM Transactions ORDER BY 1"),
              before);
  }
}

// In TEST mode, deletion removes February's session but leaves the live request links alone.
// TestModeTransactions keeps only the links to invoices 1 and 2, and the live Transactions rows
// never gained any links.
TEST_F(SessionsListTest, TestModeDeletionLeavesTheRequestsAlone) {
  session.SetBillingMode(QStringLiteral("TEST"));
  ArrangeTwoSessions();
  list.LoadGeneratedEntries();
  const ListEntryPtr feb = EntryEnding(Day(2, 28));
  ASSERT_TRUE(feb->CanBeDeleted);
  list.DeleteEntry(*feb);
  EXPECT_EQ(Rows("SELECT TransactionNumber, InvoiceNumber FROM TestModeTransactions ORDER BY 1"),
            QStringList({"11|1", "12|2"}));
  EXPECT_EQ(Count("Transactions", "InvoiceNumber IS NOT NULL"), 0);
  EXPECT_EQ(Count("TestModeInvoiceSessions"), 2);
  EXPECT_EQ(Count("TestModeInvoiceDetails", "InvoiceNumber = 3"), 0);
}

TEST_F(SessionsListTest, AFailedDeletionDeletesNothing) {
  ArrangeTwoSessions();
  list.LoadGeneratedEntries();
  const ListEntryPtr feb = EntryEnding(Day(2, 28));
  // The trigger aborts any delete on InvoiceTracking, so the deletion fails partway through. The
  // comparison then shows that its earlier steps were undone too.
  db.Exec("CREATE TRIGGER keep BEFORE DELETE ON InvoiceTracking BEGIN SELECT RAISE(ABORT, 'tracking is kept'); END");
  const QStringList before = Rows("SELECT InvoiceNumber, Status FROM InvoiceSessions ORDER BY 1") +
                             Rows("SELECT InvoiceNumber, DetailNumber FROM InvoiceDetails ORDER BY 1, 2") +
                             Rows("SELECT TransactionNumber, InvoiceNumber FROM Transactions ORDER BY 1");
  try {
    list.DeleteEntry(*feb);
    ADD_FAILURE() << "the deletion did not fail";
  } catch (const DatabaseError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("tracking is kept"))) << error.what();
  }
  EXPECT_EQ(Rows("SELECT InvoiceNumber, Status FROM InvoiceSessions ORDER BY 1") +
                Rows("SELECT InvoiceNumber, DetailNumber FROM InvoiceDetails ORDER BY 1, 2") +
                Rows("SELECT TransactionNumber, InvoiceNumber FROM Transactions ORDER BY 1"),
            before);
  EXPECT_FALSE(session.IsDeletingInvoices);
}

// A run made while the list is loaded is added with AddGeneratedSession instead of a reload. After
// sorting it is first, it is dated today, and it takes over deletability from February.
TEST_F(SessionsListTest, AGeneratedSessionJoinsTheListAsTheOnlyDeletableOne) {
  ArrangeTwoSessions();
  list.LoadGeneratedEntries();
  const ListEntryPtr feb = EntryEnding(Day(2, 28));
  ASSERT_TRUE(feb->CanBeDeleted);
  ASSERT_TRUE(GenerationRun(session, ledger).GenerateInvoices(Day(3, 1), Day(3, 9)));
  const ListEntryPtr march = list.AddGeneratedSession(Day(3, 1), Day(3, 9));
  list.SortEntries();
  EXPECT_EQ(list.IndexOf(march), 0);
  EXPECT_EQ(march->Generated, Today());
  EXPECT_EQ(march->InvoicesGenerated, 1);
  EXPECT_TRUE(march->CanBeDeleted);
  EXPECT_FALSE(feb->CanBeDeleted);
}

}  // namespace
