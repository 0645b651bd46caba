/*
 * Drives the invoice search window through its Qt widgets against the fixture's invoices. It
 * checks searching, the question asked when no criteria are given, opening results in the details
 * window, adding an item to every listed invoice, printing and column layouts. Each test builds
 * one details window and hands it to the search window, which opens it modally; WhenModal scripts
 * what happens while it is open. Message boxes take their answers from ui.answers in order, and an
 * unscripted question answers No.
 */
#include "invoices/widgets/SearchInvoices.h"

#include "InvoiceWindowsFixture.h"
#include "invoices/widgets/InvoiceDetail.h"
#include "invoices/widgets/ItemDetail.h"
#include "reports/widgets/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The search window in search mode over the invoices of every kind (see the fixture), with
// the details window the program creates once.
class SearchInvoicesFormTest : public InvoiceWindowTest {
 protected:
  // The details window is created first and passed to the search window by reference, so it must
  // outlive it; TearDown resets them in the reverse order.
  void SetUp() override {
    InvoiceWindowTest::SetUp();
    ArrangeInvoicesOfEveryKind();
    details = std::make_unique<TInvoiceDetailForm>(session, ledger, printer);
    form = std::make_unique<TSearchInvoicesForm>(session, ledger, *details, printer);
    form->SetProcessType(ProcessType::Borrowing());
    form->SetCaption(QStringLiteral("Search Borrowing Invoices"));
  }
  void TearDown() override {
    form.reset();
    details.reset();
    InvoiceWindowTest::TearDown();
  }

  // Pending events and a 20 ms wait run before returning, so whatever the window does on first
  // showing has happened before the test checks it.
  void Show() {
    form->show();
    ProcessEvents();
    QTest::qWait(20);
  }
  void Search() { form->SearchButton->click(); }
  // Invoice numbers of the grid's current dataset, in row order.
  QStringList Listed() { return ResultInvoices(form->ResultsGrid->Model()->Data()); }
  // Reads one cell by column name and formats it through Field with that column's kind, so an
  // amount comes back as the stored value "12.5", not the grid's display text "$12.50".
  QString Listed(int row, const char* column) {
    const Dataset& data = form->ResultsGrid->Model()->Data();
    const int c = data.ColumnIndex(QString::fromLatin1(column));
    return Field(data.kinds[c], data.rows[row][c], data.columns[c]).AsString();
  }
  // What the details window does while it is open; it closes afterwards.
  void InDetails(std::function<void(TInvoiceDetailForm*)> act) {
    // The callback runs while the details window is modal; if act left it open, rejecting it ends
    // the modal loop so the test's blocking call returns.
    WhenModal<TInvoiceDetailForm>([act](TInvoiceDetailForm* window) {
      act(window);
      if (window->isVisible()) window->reject();
    });
  }
  // Never cleared within a test, so later checks include earlier openings, as in {"2", "2"}.
  QStringList opened;
  void RecordOpening() {
    InDetails([this](TInvoiceDetailForm* window) { opened << window->InvNo; });
  }

  std::unique_ptr<TInvoiceDetailForm> details;
  std::unique_ptr<TSearchInvoicesForm> form;
};

// Include Cancelled alone does not count as a criterion, so the search asks first.
TEST_F(SearchInvoicesFormTest, OnlySearchesWithoutCriteriaAreConfirmed) {
  Show();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Search Borrowing Invoices"));
  EXPECT_TRUE(form->SearchButton->isDefault());
  form->IncludeCancelled->setChecked(true);
  Search();  // the unscripted question answers No
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_EQ(
      ui.MessageBoxes()[0].text,
      QStringLiteral("You have not specified any search criteria.  This could result in a large number of "
                     "results which could take some time to retrieve.\r\n\r\nAre you sure you wish to continue?"));
  EXPECT_EQ(ui.MessageBoxes()[0].caption, QStringLiteral("No Search Criteria Specified"));
  // With No, the search stops at the question: the total line stays hidden and the grid stays
  // empty.
  EXPECT_TRUE(form->InvoicesTotal->isHidden());
  EXPECT_TRUE(Listed().isEmpty());

  ui.answers = {MsgResult::Yes};
  Search();
  EXPECT_EQ(Listed(), QStringList({"1", "2", "3"}));
  // Invoice 1 makes $12.50 of the $16.50 and carries the $10.00 balance due, matching the Balance
  // Due of 10 read for row 0 in a later test.
  EXPECT_EQ(form->InvoicesTotal->text(),
            QStringLiteral(
                "3 invoices found totalling $16.50 (1 invoice outstanding with a remaining balance due of $10.00)"));
  EXPECT_FALSE(form->PrintButton->isHidden());
  EXPECT_EQ(Listed(0, "Total Amount"), QStringLiteral("12.5"));
  EXPECT_EQ(form->ResultsGrid->Model()->DisplayText(0, 4), QStringLiteral("$12.50"));

  form->OnlyUnpaid->setChecked(true);  // unchecks Include Cancelled
  EXPECT_FALSE(form->IncludeCancelled->isChecked());
  // Recording is set up before the search, because a single result opens the details window during
  // the click.
  RecordOpening();
  // Only Unpaid counts as a criterion, so no question is asked; the count of 2 comes from the two
  // earlier questions.
  Search();
  EXPECT_EQ(ui.MessageBoxes().size(), 2);  // no new question
  EXPECT_EQ(opened, QStringList{"1"});     // the single result opened at once
  // The two boxes exclude each other in both directions.
  form->IncludeCancelled->setChecked(true);
  EXPECT_FALSE(form->OnlyUnpaid->isChecked());
}

TEST_F(SearchInvoicesFormTest, ClearSearchEmptiesEverythingAndNothingFoundHidesPrint) {
  Show();
  form->Name->setText(QStringLiteral("Nobody"));
  form->OnlyUnpaid->setChecked(true);
  Search();
  // An empty result still shows the total line, with the count alone and no amounts, but hides
  // Print.
  EXPECT_EQ(form->InvoicesTotal->text(), QStringLiteral("0 invoices found"));
  EXPECT_FALSE(form->InvoicesTotal->isHidden());
  EXPECT_TRUE(form->PrintButton->isHidden());

  form->Name->setText(QStringLiteral("r"));  // O'Brien, Baker
  form->OnlyUnpaid->setChecked(false);
  Search();
  EXPECT_FALSE(form->PrintButton->isHidden());
  form->ClearSearchButton->click();
  EXPECT_TRUE(form->Name->text().isEmpty());
  EXPECT_FALSE(form->OnlyUnpaid->isChecked());
  EXPECT_FALSE(form->IncludeCancelled->isChecked());
  EXPECT_TRUE(form->InvoicesTotal->isHidden());
  EXPECT_TRUE(form->PrintButton->isHidden());
  EXPECT_EQ(form->ResultsGrid->Model()->rowCount(), 0);
}

TEST_F(SearchInvoicesFormTest, NamesAreTrimmedCitationsKeepTheirBlanksAndBadNumbersAreRefused) {
  Show();
  form->Name->setText(QStringLiteral("  Baker "));
  RecordOpening();
  // The trimmed name matches Baker's invoice 2 alone, which opens at once as the single result.
  Search();
  EXPECT_EQ(form->Name->text(), QStringLiteral("Baker"));
  EXPECT_EQ(opened, QStringList{"2"});

  form->ClearSearchButton->click();
  form->Citation->setText(QStringLiteral("Book "));  // "Book of Bob" holds "Book ", "Atlas" does not
  RecordOpening();
  Search();
  // Unlike the name, the citation keeps its trailing blank after the search.
  EXPECT_EQ(form->Citation->text(), QStringLiteral("Book "));
  EXPECT_EQ(opened, QStringList({"2", "2"}));
  form->Citation->setText(QStringLiteral("Things "));
  Search();
  EXPECT_EQ(form->InvoicesTotal->text(), QStringLiteral("0 invoices found"));

  form->Citation->clear();
  // A non-whole number is refused with a message; earlier searches here had criteria, so this is
  // the only box so far.
  form->InvoiceNumber->setText(QStringLiteral("1 OR 1=1"));
  Search();
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_EQ(ui.MessageBoxes()[0].text, QStringLiteral("The invoice number '1 OR 1=1' is not a whole number."));
  // Digits only in the ILL and Transaction fields.
  QTest::keyClicks(form->ILLNumber, QStringLiteral("73a-0"));
  // keyClicks types each character; the field drops the letter and the dash, leaving 730.
  EXPECT_EQ(form->ILLNumber->text(), QStringLiteral("730"));
}

TEST_F(SearchInvoicesFormTest, ResultsReloadWhenTheStatusChangedOrTheInvoiceWasCancelled) {
  Show();
  form->IncludeCancelled->setChecked(true);
  form->Name->setText(QStringLiteral("r"));  // O'Brien, Baker
  Search();
  ASSERT_EQ(Listed(), QStringList({"1", "2"}));

  // A second partial payment leaves the status word: the listed amounts stay.
  InDetails([](TInvoiceDetailForm* window) {
    window->PaymentAmount->setText(QStringLiteral("1"));
    window->AddPaymentButton->click();
  });
  // The InDetails callback is set before OpenSelectedInvoice, since that call blocks while the
  // details window is modal.
  form->ResultsGrid->selectRow(0);
  form->OpenSelectedInvoice();
  EXPECT_EQ(Invoice(1).BalanceDue, Amount("9"));
  // The ledger now holds 9 due, but the grid still shows 10 because the status word did not change
  // and nothing was reloaded.
  EXPECT_EQ(Listed(0, "Balance Due"), QStringLiteral("10"));
  EXPECT_TRUE(details->CancelButton->isEnabled());

  // Paying the rest changes the word: reloaded, and the invoice stays selected.
  InDetails([](TInvoiceDetailForm* window) {
    window->PaymentAmount->setText(QStringLiteral("9"));
    window->AddPaymentButton->click();
  });
  form->ResultsGrid->selectRow(0);
  form->OpenSelectedInvoice();
  EXPECT_EQ(Listed(0, "Status"), QStringLiteral("Paid"));
  // Reloading keeps row 0 current, so the same invoice stays selected.
  EXPECT_EQ(form->ResultsGrid->currentIndex().row(), 0);

  // Cancelling: reloaded; without cancelled invoices it drops out.
  form->IncludeCancelled->setChecked(false);
  Search();
  // This Yes answers the details window's question confirming the cancellation.
  ui.answers = {MsgResult::Yes};
  InDetails([](TInvoiceDetailForm* window) { window->CancelButton->click(); });
  // Row 1 is invoice 2; after cancelling, the reload without cancelled invoices leaves invoice 1
  // alone.
  form->ResultsGrid->selectRow(1);
  form->OpenSelectedInvoice();
  EXPECT_TRUE(details->Cancelled);
  EXPECT_EQ(Listed(), QStringList{"1"});
  // A cancelled invoice opens with "Cancel Invoice" disabled.
  form->IncludeCancelled->setChecked(true);
  Search();
  form->ResultsGrid->selectRow(1);
  // An empty callback still closes the window opened below, so OpenSelectedInvoice returns before
  // the check.
  InDetails([](TInvoiceDetailForm*) {});
  form->OpenSelectedInvoice();
  EXPECT_FALSE(details->CancelButton->isEnabled());
}

TEST_F(SearchInvoicesFormTest, ResultsOnlyModeListsTheStatementAndOpensASingleInvoiceAtOnce) {
  // Mode 1 lists only the statement given below and hides the criteria, search button and total
  // line.
  form->Mode = 1;
  form->SetCaption(QStringLiteral("Generated Borrowing Invoices"));
  // The statement and recording are set before Show, because the results load and the single
  // invoice opens when the window is shown; the extra 50 ms lets that finish.
  form->SetSearchQuery(
      QStringLiteral("SELECT InvoiceNumber AS Invoice, Status FROM InvoiceSessions WHERE InvoiceNumber = 2"));
  RecordOpening();
  Show();
  QTest::qWait(50);
  EXPECT_EQ(opened, QStringList{"2"});
  EXPECT_EQ(Listed(), QStringList{"2"});
  EXPECT_TRUE(form->CriteriaGroup->isHidden());
  EXPECT_TRUE(form->SearchButton->isHidden());
  EXPECT_TRUE(form->InvoicesTotal->isHidden());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Generated Borrowing Invoices"));
  // Activating the window again does not reopen it.
  form->hide();
  Show();
  QTest::qWait(50);
  // opened still holds one entry, so the second showing did not open the invoice again.
  EXPECT_EQ(opened, QStringList{"2"});
}

TEST_F(SearchInvoicesFormTest, AddingAnItemToAllAsksTwiceAndSaysHowFarItGotOnAFailure) {
  Show();
  form->IncludeCancelled->setChecked(true);
  ui.answers = {MsgResult::Yes};
  Search();
  ASSERT_EQ(Listed(), QStringList({"1", "2", "3"}));
  // Invoice 2 gets a Postage item beforehand, so the second question about existing items is asked
  // and invoice 2 ends with two.
  ledger.AddInvoiceDetail(QStringLiteral("2"), QStringLiteral("Postage"), Amount("1"), QString(), QString());

  // Scripts the Add Item Detail dialog with the same type and note each time; only the amount
  // differs.
  auto fillDialog = [](const char* amount) {
    WhenModal<TItemDetailForm>([amount](TItemDetailForm* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Item Detail"));
      dialog->DetailAmount->setText(QString::fromLatin1(amount));
      dialog->DetailType->setEditText(QStringLiteral("Postage"));
      dialog->DetailNote->setText(QStringLiteral("May post"));
      dialog->DetailButton->click();
    });
  };
  // The first question answered No: nothing.
  fillDialog("1.5");
  // No to the first question writes nothing, so the single Postage row added above remains.
  ui.answers = {MsgResult::No};
  form->AddInvoiceItemToAll->trigger();
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceDetails WHERE DetailType = N'Postage'")),
            QStringLiteral("1"));

  // Both questions Yes: every invoice listed gets the item, cancelled ones too, and a second
  // one where it had one already.
  fillDialog("1.505");
  ui.answers = {MsgResult::Yes, MsgResult::Yes};
  form->AddInvoiceItemToAll->trigger();
  const QStringList boxes = ui.MessageTexts();
  EXPECT_EQ(
      boxes.mid(boxes.size() - 2),
      QStringList(
          {"The invoice item will be added to all of the displayed items.\r\n\r\nAre you sure you want to continue?",
           "Some of the item(s) displayed already have an invoice item of this type.\r\n\r\nAre you sure you "
           "want to continue?"}));
  // group_concat lists every Postage row as invoice:amount ordered by invoice and detail number,
  // so 2:1 is the earlier item and 2:1.51 the new one.
  EXPECT_EQ(
      db.Scalar(QStringLiteral("SELECT group_concat(InvoiceNumber || ':' || ItemAmount, ' ') FROM (SELECT * FROM "
                               "InvoiceDetails WHERE DetailType = N'Postage' ORDER BY InvoiceNumber, DetailNumber)")),
      QStringLiteral("1:1.51 2:1 2:1.51 3:1.51"));
  // Invoice 1's total of 12.5 plus its new 1.51 item gives 14.01 after the reload.
  EXPECT_EQ(Listed(0, "Total Amount"), QStringLiteral("14.01"));  // reloaded
  EXPECT_TRUE(form->SearchProgress->isHidden());

  // A failure on the way (invoice 2's row went missing): the first keeps its item, and the
  // message says how many got it.
  db.Exec(QStringLiteral("DELETE FROM InvoiceSessions WHERE InvoiceNumber = 2"));
  // The trigger aborts any insert for invoice 2, so the run fails at the second of three invoices
  // after invoice 1 has its item.
  db.Exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON InvoiceDetails WHEN NEW.InvoiceNumber = 2 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  fillDialog("1");
  ui.answers = {MsgResult::Yes, MsgResult::Yes};
  form->AddInvoiceItemToAll->trigger();
  EXPECT_TRUE(ui.MessageTexts().last().contains(QStringLiteral("The item was added to 1 of 3 invoices")))
      << ui.MessageTexts().last().toStdString();
  // Five rows: the four from before plus the one added to invoice 1.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceDetails WHERE DetailType = N'Postage'")),
            QStringLiteral("5"));
}

TEST_F(SearchInvoicesFormTest, PrintingTheResultsAndTheirArrangement) {
  Show();
  form->Name->setText(QStringLiteral("r"));
  Search();
  form->PrintButton->click();
  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QLatin1Char('|')).toStdString();
  QStringList printed;
  // The printed table is reduced to distinct invoice numbers, so the check compares invoices
  // rather than rows.
  const PrintTable& table = printer.PrintInvoicesMemData();
  for (int row = 0; row < table.RowCount(); ++row)
    printed << table.Value(row, QStringLiteral("InvoiceNumber")).toString();
  printed.removeDuplicates();
  EXPECT_EQ(printed, QStringList({"1", "2"}));
  EXPECT_TRUE(form->SearchProgress->isHidden());

  // A hidden column stays hidden in the next search window; "Reset To Default View" shows
  // every column again and keeps that for the next one.
  auto nextWindowHidesName = [&] {
    // Each call builds a fresh Borrowing search window, searches "r" and reports whether column 1
    // is hidden, which shows the layout it started with.
    TSearchInvoicesForm next(session, ledger, *details, printer);
    next.SetProcessType(ProcessType::Borrowing());
    next.show();
    next.Name->setText(QStringLiteral("r"));
    next.SearchButton->click();
    return next.ResultsGrid->horizontalHeader()->isSectionHidden(1);
  };
  form->ResultsGrid->horizontalHeader()->hideSection(1);
  // Closing the window with column 1 hidden makes the next window start with it hidden.
  form->reject();
  EXPECT_TRUE(nextWindowHidesName());
  form->show();
  form->ResultsGrid->horizontalHeader()->hideSection(1);
  EXPECT_EQ(form->FMenuItem->text(), QStringLiteral("Reset To Default View"));
  // The reset shows every column and keeps that layout, so the next window shows column 1 even
  // though this window was not closed again.
  form->FMenuItem->trigger();
  EXPECT_FALSE(form->ResultsGrid->horizontalHeader()->isSectionHidden(1));
  EXPECT_FALSE(nextWindowHidesName());

  // A Lending window relabels the name and symbol fields while the Borrowing window keeps Last
  // &Name; the & marks each label's mnemonic letter.
  TSearchInvoicesForm lending(session, ledger, *details, printer);
  lending.SetProcessType(ProcessType::Lending());
  lending.show();
  EXPECT_EQ(lending.NameLabel->text(), QStringLiteral("Institutio&n"));
  EXPECT_EQ(lending.SymbolLabel->text(), QStringLiteral("Sy&mbol"));
  EXPECT_EQ(form->NameLabel->text(), QStringLiteral("Last &Name"));
}

}  // namespace
