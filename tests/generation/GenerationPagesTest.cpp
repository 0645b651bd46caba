/*
 * Drives the generation pages widget as the main window would host it: two tab pages built in
 * SetUp, a printer writing under the test home, and search and detail windows sharing the
 * fixture's session and ledger. Most tests commit two monthly sessions through a run, then call
 * ProcessTypeChanged so the session frames and the current-period frame reread the database before
 * any button is clicked. Message boxes take their answers from the fixture's queued answers and
 * are recorded. Each test then checks both the dialogs shown and the headings, counts and
 * visibility that follow. The pages are destroyed in TearDown before the base fixture's own
 * tear-down.
 */
#include "generation/widgets/GenerationPages.h"

#include "GenerationFixture.h"
#include "reports/widgets/DataGrid.h"
#include "reports/widgets/GridLayouts.h"
#include "generation/widgets/EntryFrame.h"
#include "invoices/widgets/InvoiceDetail.h"
#include "invoices/widgets/SearchInvoices.h"
#include "printing/InvoicePrinter.h"
#include "support/ModalDialog.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two pages in a page control as the main window holds them.
class GenerationPagesTest : public GenerationTest {
 public:
  void SetUp() override {
    GenerationTest::SetUp();
    // Each page gets its vertical layout before GenerationPages is constructed with it.
    for (QWidget* page : {nonInvoiced, generated}) new QVBoxLayout(page);
    nonInvoiced->setObjectName(QStringLiteral("NonInvoicedTab"));
    generated->setObjectName(QStringLiteral("GeneratedTab"));
    tabs.addTab(nonInvoiced, QStringLiteral("&Non-Invoiced"));
    tabs.addTab(generated, QStringLiteral("&Previous Invoices"));
    // Starting on the generated tab lets a test switch to the non-invoiced tab and then see
    // whether a run returns to this one.
    tabs.setCurrentWidget(generated);
    // The tab widget stands where the main window would be as the session's owner window.
    session.OwnerWindow = &tabs;
    printer.FPrintDataPath = InHome(QStringLiteral("print/"));
    // The folder must exist because the print test expects the printer's data file to be written
    // there.
    QDir().mkpath(printer.FPrintDataPath);
    // The pages are built only after both tabs and the printer path are set up.
    pages = std::make_unique<GenerationPages>(session, ledger, printer, searchWindows, nonInvoiced, generated);
    tabs.resize(900, 700);
    // The window is shown because Qt's isVisible is false for any widget whose top-level window is
    // hidden, and the tests compare visibility.
    tabs.show();
  }

  void TearDown() override {
    // The pages are released first, while the session and ledger they were given by reference
    // still exist.
    pages.reset();
    GenerationTest::TearDown();
  }

  // Sessions for January (invoices 1 and 2, generated 1 February) and February (invoice 3,
  // generated 1 March); bob's charge of 3 March is pending.
  void ArrangeTwoSessions() {
    AddTwoMonthsOfCharges();
    // Each tuple is (today, begin, end). The clock is set to the day after the period so each run
    // is dated as it would be. For example, January's run is generated on 1 February.
    for (const auto& [today, begin, end] :
         {std::tuple{Day(2, 1), Day(1, 1), Day(1, 31)}, std::tuple{Day(3, 1), Day(2, 1), Day(2, 28)}}) {
      SetToday(today);
      ASSERT_TRUE(pages->Run().GenerateInvoices(begin, end));
    }
    // This puts back the fixture's own today. In these tests that is the day after 9 March,
    // because a period ending 3/9/26 is followed by one beginning 3/10/26.
    SetToday(Today());
  }

  // Each frame's heading is its header group box title, such as "Detail for invoices 2/1/26
  // -2/28/26".
  static QString Heading(TEntryDetail* frame) { return frame->HeaderGroupBox->title(); }
  // This is the frame for the period not yet invoiced, which the generate button and the end date
  // belong to.
  TEntryDetail* Current() { return pages->EntryDetailCurrent; }

  // The declaration order is required: members are initialized in declaration order, and the
  // details window and search windows take the printer and details window by reference.
  InvoicePrinter printer{session};
  TInvoiceDetailForm details{session, ledger, printer};
  InvoiceSearchWindows searchWindows{session, ledger, details, printer};
  QTabWidget tabs;
  // Both pages are heap widgets; once they are added to the tab widget, Qt's parent ownership
  // deletes them with it.
  QWidget* nonInvoiced = new QWidget;
  QWidget* generated = new QWidget;
  std::unique_ptr<GenerationPages> pages;
};

TEST_F(GenerationPagesTest, GeneratingShowsTheNewSessionAmongTheFrames) {
  ArrangeTwoSessions();
  pages->ProcessTypeChanged();

  // The current frame shows begin 3/1, end 3/9 (yesterday), one pending invoice and bob's $4.00
  // charge.
  EXPECT_EQ(Current()->Info1->text(), QStringLiteral("3/1/26"));
  EXPECT_EQ(Current()->Info2->text(), QStringLiteral("3/9/26"));
  EXPECT_EQ(Current()->Info3->text(), QStringLiteral("1"));
  EXPECT_EQ(Current()->Info4->text(), QStringLiteral("$4.00"));
  EXPECT_EQ(Heading(pages->EntryDetail1), QStringLiteral("Detail for invoices 2/1/26 -2/28/26"));
  EXPECT_EQ(Heading(pages->EntryDetail2), QStringLiteral("Detail for invoices 1/1/26 -1/31/26"));
  // Only two sessions exist, so the third frame is hidden and the scroll bar has nothing to
  // scroll.
  EXPECT_FALSE(pages->EntryDetail3->isVisible());
  EXPECT_FALSE(pages->EntryScrollBar->isEnabled());
  // Only the newest session offers deletion.
  EXPECT_TRUE(pages->EntryDetail1->DeleteButton->isVisible());
  EXPECT_FALSE(pages->EntryDetail2->DeleteButton->isVisible());

  tabs.setCurrentWidget(nonInvoiced);
  // A stored arrangement of the grid: the run's new columns take it.
  {
    DataGrid arranged;
    Dataset columns;
    // The stored layout has the same five columns the run's grid will show, with Username (column
    // 2) hidden. The check at the end of the test sees that hidden state carried over.
    columns.columns = QStringList({"Invoice", "Last Name", "Username", "Number", "Total Amount"});
    columns.kinds = QList<FieldKind>(5, FieldKind::Text);
    arranged.SetDataset(columns);
    arranged.setColumnHidden(2, true);
    StoreGridLayout(QStringLiteral("Generated Invoices"), arranged);
  }
  // The first Yes confirms the run. The second answers the completion box's Yes/No question, and
  // that Yes is what brings the generated tab forward, as the later test answering No stays on the
  // non-invoiced tab.
  ui.answers = {MsgResult::Yes, MsgResult::Yes};
  ASSERT_TRUE(Current()->GenerateInvoicesButton->isEnabled());
  Current()->GenerateInvoicesButton->click();

  ASSERT_EQ(ui.MessageBoxes().size(), 2);
  EXPECT_EQ(
      ui.MessageBoxes()[0].text,
      QStringLiteral("This will generate invoices from 3/1/26 to 3/9/26.\r\n\r\nAre you sure you want to continue?"));
  EXPECT_EQ(ui.MessageBoxes()[0].caption, QStringLiteral("Confirm Invoice Generation"));
  EXPECT_EQ(ui.MessageBoxes()[1].caption, QStringLiteral("Invoice Generation Complete"));
  EXPECT_EQ(ui.MessageBoxes()[1].buttons, MsgButtons::YesNo);
  EXPECT_EQ(tabs.currentWidget(), generated);

  // The new session is first (newest period first), generated today, and the only deletable one.
  EXPECT_EQ(Heading(pages->EntryDetail1), QStringLiteral("Detail for invoices 3/1/26 -3/9/26"));
  EXPECT_EQ(pages->EntryDetail1->HeaderColor(), QColor(0, 0x80, 0));
  // The run made one invoice, numbered 4 through 4, after invoices 1 to 3 of the two earlier
  // sessions.
  EXPECT_EQ(pages->EntryDetail1->Info2->text(), QStringLiteral("1 (4 - 4)"));
  EXPECT_TRUE(pages->EntryDetail1->DeleteButton->isVisible());
  EXPECT_EQ(Heading(pages->EntryDetail2), QStringLiteral("Detail for invoices 2/1/26 -2/28/26"));
  EXPECT_FALSE(pages->EntryDetail2->DeleteButton->isVisible());
  // With three sessions, the third frame is now shown.
  EXPECT_TRUE(pages->EntryDetail3->isVisible());

  // The period moved on; the grid shows the run's invoice.
  EXPECT_EQ(Current()->Info1->text(), QStringLiteral("3/10/26"));
  // Nothing is left pending after the run, so the button turns off.
  EXPECT_FALSE(Current()->GenerateInvoicesButton->isEnabled());
  const DatasetModel* grid = pages->GeneratedInvoicesGrid->Model();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->Data().columns, QStringList({"Invoice", "Last Name", "Username", "Number", "Total Amount"}));
  EXPECT_EQ(grid->DisplayText(0, 1), QStringLiteral("Baker, Bob"));
  EXPECT_EQ(grid->DisplayText(0, 4), QStringLiteral("$4.00"));
  // The hidden Username column shows that the stored arrangement was applied to the new grid.
  EXPECT_TRUE(pages->GeneratedInvoicesGrid->isColumnHidden(2));
}

TEST_F(GenerationPagesTest, AfterARunThatEndsEarlyTheNextPeriodEndsYesterday) {
  ArrangeTwoSessions();
  // This adds ann's $6 charge dated 7 March, after the chosen end date, so it stays pending.
  AddPatronCharge(15, QStringLiteral("ann"), 1, QStringLiteral("6"), Day(3, 7));
  pages->ProcessTypeChanged();
  tabs.setCurrentWidget(nonInvoiced);
  // Ending the period on 5 March takes bob's 3 March charge into the run and leaves ann's charge
  // of the 7th out.
  Current()->DateEnd->setDate(Day(3, 5));
  // No to the completion question keeps the non-invoiced tab current, as the last check shows.
  ui.answers = {MsgResult::Yes, MsgResult::No};
  Current()->GenerateInvoicesButton->click();
  // There are now four sessions: the two arranged ones, plus the 3/1–3/5 run.
  ASSERT_EQ(Count("InvoiceSessions"), 4);

  // Today's charges must stay pending for a later period, so the next one ends yesterday.
  EXPECT_EQ(pages->CurrentEntry()->BeginDate, Day(3, 6));
  EXPECT_EQ(pages->CurrentEntry()->EndDate, Day(3, 9));
  EXPECT_EQ(Current()->DateEnd->date(), Day(3, 9));
  EXPECT_EQ(Current()->Info3->text(), QStringLiteral("1"));
  EXPECT_EQ(Current()->Info4->text(), QStringLiteral("$6.00"));
  EXPECT_EQ(tabs.currentWidget(), nonInvoiced);
}

TEST_F(GenerationPagesTest, DeletingTheNewestSessionPutsItsPeriodBack) {
  ArrangeTwoSessions();
  pages->ProcessTypeChanged();
  // The first attempt declines the confirmation, so nothing is deleted and the session count stays
  // at 3.
  ui.answers = {MsgResult::No};
  pages->EntryDetail1->DeleteButton->click();
  EXPECT_EQ(Count("InvoiceSessions"), 3);
  EXPECT_EQ(ui.MessageBoxes().last().caption, QStringLiteral("Confirm Generated Invoices Deletion"));

  ui.answers = {MsgResult::Yes};
  pages->EntryDetail1->DeleteButton->click();
  // Deleting February leaves January as the only and newest session, now deletable, with the
  // second frame hidden.
  EXPECT_EQ(Count("InvoiceSessions"), 2);
  EXPECT_EQ(Heading(pages->EntryDetail1), QStringLiteral("Detail for invoices 1/1/26 -1/31/26"));
  EXPECT_TRUE(pages->EntryDetail1->DeleteButton->isVisible());
  EXPECT_FALSE(pages->EntryDetail2->isVisible());
  // February's charges are pending again together with March's. The current period now runs 2/1 to
  // 3/9 and holds two pending invoices.
  EXPECT_EQ(Current()->Info1->text(), QStringLiteral("2/1/26"));
  EXPECT_EQ(Current()->Info2->text(), QStringLiteral("3/9/26"));
  EXPECT_EQ(Current()->Info3->text(), QStringLiteral("2"));
}

TEST_F(GenerationPagesTest, AFailedDeletionKeepsTheSessionAndSaysWhy) {
  ArrangeTwoSessions();
  pages->ProcessTypeChanged();
  // The trigger makes any delete of invoice details abort with its own message, so the deletion
  // fails partway.
  db.Exec("CREATE TRIGGER keep BEFORE DELETE ON InvoiceDetails BEGIN SELECT RAISE(ABORT, 'details are kept'); END");
  ui.answers = {MsgResult::Yes};
  pages->EntryDetail1->DeleteButton->click();
  ASSERT_EQ(ui.MessageBoxes().size(), 2);
  // The second box shows the database's message as an error, and all three sessions remain.
  EXPECT_TRUE(ui.MessageBoxes()[1].text.contains(QStringLiteral("details are kept")));
  EXPECT_EQ(ui.MessageBoxes()[1].icon, MsgIcon::Error);
  EXPECT_EQ(ui.MessageBoxes()[1].caption, QStringLiteral("Varnel Tallyvex"));
  EXPECT_EQ(Count("InvoiceSessions"), 3);
  EXPECT_EQ(Heading(pages->EntryDetail1), QStringLiteral("Detail for invoices 2/1/26 -2/28/26"));
  EXPECT_TRUE(pages->EntryDetail1->DeleteButton->isVisible());
}

// Another workstation generated the period, or changed the newest session, after these pages
// were read: the command writes nothing, says why, and the pages show the sessions as they are.
TEST_F(GenerationPagesTest, WorkOvertakenByAnotherWorkstationIsRefusedAndThePagesReloaded) {
  ArrangeTwoSessions();
  pages->ProcessTypeChanged();
  tabs.setCurrentWidget(nonInvoiced);
  // This second workstation shares the database but holds its own session and ledger. It generates
  // March after the pages have read the period as pending.
  Workstation other(db);
  ASSERT_TRUE(GenerationRun(other.session, other.ledger).GenerateInvoices(Day(3, 1), Day(3, 9)));

  ui.answers = {MsgResult::Yes};
  Current()->GenerateInvoicesButton->click();
  // Only the other workstation's session was written; this click added none.
  EXPECT_EQ(Count("InvoiceSessions"), 4);
  ASSERT_EQ(ui.MessageBoxes().size(), 2);
  EXPECT_EQ(ui.MessageBoxes()[1].caption, QStringLiteral("Invoice Generation"));
  EXPECT_EQ(ui.MessageBoxes()[1].icon, MsgIcon::Warning);
  EXPECT_TRUE(
      ui.MessageBoxes()[1].text.startsWith(QStringLiteral("The invoices from 3/1/26 to 3/9/26 were not generated")));
  EXPECT_EQ(Heading(pages->EntryDetail1), QStringLiteral("Detail for invoices 3/1/26 -3/9/26"));
  // The pages reloaded after the refusal, so the other workstation's session is first and nothing
  // remains pending.
  EXPECT_EQ(Current()->Info3->text(), QStringLiteral("0"));  // nothing left pending
  EXPECT_FALSE(session.IsGeneratingInvoices);

  // The frames still offer the deletion of February's session, which is no longer the newest.
  other.ledger.AddInvoicePayment(QStringLiteral("4"), Money::FromWhole(1), QStringLiteral("Cash"), QString(),
                                 QString());
  ui.calls.clear();
  pages->ProcessTypeChanged();
  // This marks the entry deletable again, as a list read before the payment would show it.
  pages->EntryDetail1->ListEntry->CanBeDeleted = true;  // as a list read before the payment shows it
  ui.answers = {MsgResult::Yes};
  // The handler is called directly rather than through the button, with the stale entry.
  pages->DeleteButtonClick(pages->EntryDetail1);
  // The refusal writes nothing. It names the paid invoice, hides the delete button and clears the
  // deleting flag.
  EXPECT_EQ(Count("InvoiceSessions"), 4);
  ASSERT_EQ(ui.MessageBoxes().size(), 2);
  EXPECT_EQ(ui.MessageBoxes()[1].caption, QStringLiteral("Generated Invoices Not Deleted"));
  EXPECT_TRUE(ui.MessageBoxes()[1].text.contains(QStringLiteral("invoice 4 has a payment")));
  EXPECT_FALSE(pages->EntryDetail1->DeleteButton->isVisible());
  EXPECT_FALSE(session.IsDeletingInvoices);
}

TEST_F(GenerationPagesTest, RefusedEndDatesArePutBack) {
  ArrangeTwoSessions();
  pages->ProcessTypeChanged();
  // Today's date is refused as an end date: one box appears, and both the editor and the entry
  // return to 3/9.
  Current()->DateEnd->setDate(Today());
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_EQ(ui.MessageBoxes()[0].text, QStringLiteral("The end date must be before today's date."));
  EXPECT_EQ(ui.MessageBoxes()[0].caption, QStringLiteral("Invalid Date Selection"));
  EXPECT_EQ(Current()->DateEnd->date(), Day(3, 9));
  EXPECT_EQ(pages->CurrentEntry()->EndDate, Day(3, 9));

  // An earlier end date within the period is accepted without a message. It leaves no pending
  // invoices, so the generate button turns off.
  Current()->DateEnd->setDate(Day(3, 2));  // before bob's charge of 3 March
  EXPECT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_EQ(pages->CurrentEntry()->EndDate, Day(3, 2));
  EXPECT_EQ(Current()->Info2->text(), QStringLiteral("3/2/26"));
  EXPECT_EQ(Current()->Info3->text(), QStringLiteral("0"));
  EXPECT_FALSE(Current()->GenerateInvoicesButton->isEnabled());
}

TEST_F(GenerationPagesTest, ScrollingAndSortingShowTheRightSessions) {
  // Five sessions of one month each, January to May 2025.
  for (int month = 1; month <= 5; ++month)
    AddSessionRow(month, Day(month, 1, 2025), Day(month, 1, 2025).addMonths(1).addDays(-1),
                  Day(month, 1, 2025).addMonths(1));
  pages->ProcessTypeChanged();
  // Each heading is reduced to its month number, so the three frames read like "5 4 3".
  auto headings = [&] {
    QStringList months;
    for (TEntryDetail* frame : {pages->EntryDetail1, pages->EntryDetail2, pages->EntryDetail3})
      months << Heading(frame).mid(QStringLiteral("Detail for invoices ").size()).section(QLatin1Char('/'), 0, 0);
    return months.join(QLatin1Char(' '));
  };
  EXPECT_TRUE(pages->EntryScrollBar->isEnabled());
  // Five sessions over three frames give scroll positions 0 to 2. Position p shows the sessions
  // starting p places after the first in sort order.
  EXPECT_EQ(pages->EntryScrollBar->maximum(), 2);
  EXPECT_EQ(headings(), QStringLiteral("5 4 3"));

  // Positions are visited out of order, including going back to ones already shown, so each frame
  // must refill from the position alone.
  for (const auto& [position, expected] : {std::pair{1, "4 3 2"}, std::pair{2, "3 2 1"}, std::pair{0, "5 4 3"},
                                           std::pair{2, "3 2 1"}, std::pair{1, "4 3 2"}}) {
    SCOPED_TRACE(position);
    pages->EntryScrollBar->setValue(position);
    EXPECT_EQ(headings(), QString::fromLatin1(expected));
  }

  // Switching to ascending keeps scroll position 1, so the frames show the second to fourth oldest
  // sessions.
  pages->SortOrderDownButton->click();  // ascending
  EXPECT_TRUE(pages->SortOrderUpButton->isVisibleTo(generated));
  EXPECT_FALSE(pages->SortOrderDownButton->isVisibleTo(generated));
  EXPECT_EQ(headings(), QStringLiteral("2 3 4"));  // the position stays 1
  pages->SortOrderUpButton->click();
  EXPECT_EQ(headings(), QStringLiteral("4 3 2"));
  // Generated dates follow the periods' order here, so sorting by them in descending order gives
  // the same frames as before.
  pages->SortOrderComboBox->setCurrentIndex(2);  // "Generated Date"
  EXPECT_EQ(pages->Sessions().EntrySortType, 2);
  EXPECT_EQ(headings(), QStringLiteral("4 3 2"));
}

TEST_F(GenerationPagesTest, ViewAndPrintCallTheirOperations) {
  ArrangeTwoSessions();
  pages->ProcessTypeChanged();
  QStringList viewed;
  // The session's one invoice opens at once in the details window, over the search window.
  WhenModal<TInvoiceDetailForm>([&](TInvoiceDetailForm* window) {
    EXPECT_EQ(window->InvNo, QStringLiteral("3"));
    // Paying $3 on invoice 3 changes the session, which the frame shows after the windows close.
    window->PaymentAmount->setText(QStringLiteral("3"));
    window->AddPaymentButton->click();
    window->accept();
    WhenModal<TSearchInvoicesForm>([&](TSearchInvoicesForm* search) {
      viewed << search->windowTitle();
      EXPECT_EQ(search->Mode, 1);
      EXPECT_EQ(ResultInvoices(search->Results()), QStringList{"3"});
      search->accept();
    });
  });
  QStringList statuses;
  session.ShowStatus = [&](const QString& text) { statuses << text; };

  pages->EntryDetail1->ViewButton->click();
  // The search window's title carries the session's period and its invoice range, here 3 to 3.
  EXPECT_EQ(viewed, QStringList({"Generated Borrowing Invoices 2/1/26 - 2/28/26 (3 - 3)"}));
  // After the payment the frame reloads: Info3 reads 0 and the session can no longer be deleted.
  EXPECT_EQ(pages->EntryDetail1->Info3->text(), QStringLiteral("0"));
  EXPECT_FALSE(pages->EntryDetail1->DeleteButton->isVisible());

  // The January session's invoices 1 and 2 go into the data file, each from its marker row
  // to its closing row.
  db.Exec(QStringLiteral("INSERT INTO LocalInfo (NVTGC, InstitutionName) VALUES (N'ILL', N'Hill University')"));
  db.Exec(QStringLiteral("INSERT INTO UserAccounts (InternalNo, AccountName) VALUES (1, N'Main')"));
  db.AddCustomization(QStringLiteral("PrintDocumentsPath"), InHome(QStringLiteral("docs/")));
  db.AddCustomization(QStringLiteral("BillingMonthlyInvoiceBorrowing"), QString());
  statuses.clear();
  pages->EntryDetail2->PrintButton->click();
  // Any message box here means the print failed, so its texts are printed with the failure.
  EXPECT_TRUE(ui.MessageTexts().isEmpty()) << ui.MessageTexts().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(QFile::exists(printer.DataFileName()));
  QStringList rows;
  const PrintTable& table = printer.PrintInvoicesMemData();
  for (int row = 0; row < table.RowCount(); ++row)
    rows << table.Value(row, QStringLiteral("InvoiceNumber")).toString() + QLatin1Char('|') +
                table.Value(row, QStringLiteral("Note")).toString();
  // Each invoice spans three rows of its own number, the last noted "Calculated Total".
  EXPECT_EQ(rows.join(QLatin1Char(',')).toStdString(), "1|,1|,1|Calculated Total,2|,2|,2|Calculated Total");
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_EQ(statuses.first(), QStringLiteral("Preparing invoices..."));
  // The status line starts with the preparing notice and is cleared at the end.
  EXPECT_EQ(statuses.last(), QString());
}

}  // namespace
